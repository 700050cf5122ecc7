// The letter-charge invoice's number range, the enquiry start date and the
// letter currency check.
#include "src/cheques/letters/letter_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/number_ranges.h"
#include "src/salesledger/tables/number_range_tables.h"

namespace {

// The first day of the month after the day's month.
long next_month_start(long day) {
  int d, m, y;
  datetodmy(day, &d, &m, &y);
  // December is handled apart because its following month lies in the next year: 15/12/24 gives
  // 01/01/25, while 15/11/24 gives 01/12/24. Without it month 13 would be passed on.
  return m == 12 ? day_from_dmy(1, 1, y + 1) : day_from_dmy(1, m + 1, y);
}

// The start date of a sales-ledger period; false when the calendar lacks it.
bool enquiry_period_start(int period, int year, char* date) {
  char period_text[3], year_text[3];
  // Both texts are two digits with leading zeros, so period 3 of 2025 is looked up as "03" and
  // "25".
  fill_fixed_field(period_text, sizeof period_text, "%02d", period);
  fill_fixed_field(year_text, sizeof year_text, "%02d", year % 100);
  return calendar_period_of_date(period_text, year_text, date) == -1;
}

}  // namespace

// Walks the rows of one series in key order until a range code starting with "SOP" turns up.
// *series is filled even when 0 is returned, but *code only on success.
int charge_invoice_range_code(const char* series_value, std::string* series, std::string* code) {
  *series = trimmed_left(std::string(series_value).substr(0, 11));
  char wanted[11];
  // The series is padded with blanks to ten characters so that the whole field can be compared;
  // "10" must not match a row of series "101".
  std::snprintf(wanted, sizeof wanted, "%-10.10s", series->c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted);
  cestype_rec row{};
  const char* mode = "D";
  for (;;) {
    if (FileRead(cestype_file, 1, mode, 1, key, lockflag::none, &row, 0)) {
      // Rows are read in key order, so the first row of another series ends the search.
      if (std::memcmp(row.range_type, wanted, 10) != 0) return 0;
      if (std::strncmp(row.range_code, "SOP", 3) == 0) break;
      mode = "N";
      continue;
    }
    const int status = *Geterrcode();
    if (status == dbstatus::locked) {
      // After a lock the key is put back to the bare series and the walk starts over, since the
      // reads may have moved the key on.
      fpopmsg("file_locked_err", "cestype.m", 0);
      std::snprintf(key, sizeof key, "%s", wanted);
      mode = "D";
      continue;
    }
    // No row under the bare series key is no failure: the search goes on with the next row after
    // it. The same status on a "N" read means there are no more rows, and the result is 0.
    if (status == dbstatus::missing && mode[0] == 'D') {
      mode = "N";
      continue;
    }
    return 0;
  }
  char range_code[11];
  std::snprintf(range_code, sizeof range_code, "%.10s", row.range_code);
  *code = range_code;
  return -1;
}

int charge_invoice_range_ok() {
  std::string series;
  std::string code;
  if (!charge_invoice_range_code(SysKeyValue("OPLASTINV", "10"), &series, &code)) return 0;
  // Only a result of exactly 1 from the range check becomes -1; every other result is 0.
  return check_range_numbers(series.c_str(), code.c_str(), Getsysdate(), 1) == 1 ? -1 : 0;
}

int enquiry_start_date(char* date) {
  const long today = datchk(Getsysdate());
  // Today is written first, so every later return leaves a usable date, also for an unknown rule
  // or a period the calendar lacks.
  std::snprintf(date, 9, "%s", date_text(today).c_str());
  if (!SysKeyExists("SLENQDATE")) return 0;
  const std::string rule = trimmed_right(SysKeyValue("SLENQDATE", "10"));
  if (rule == "TODAY") return -1;
  int d, m, y;
  datetodmy(today, &d, &m, &y);
  if (rule == "BEGINCAL") {
    std::snprintf(date, 9, "%s", date_text(day_from_dmy(1, m, y)).c_str());
    return -1;
  }
  if (rule == "ENDCAL") {
    // The last day of the month is the day before the next month's first, which takes care of
    // month lengths and leap years: 14/02/24 gives 01/03/24 less one, 29/02/24.
    std::snprintf(date, 9, "%s", date_text(next_month_start(today) - 1).c_str());
    return -1;
  }
  if (rule != "BEGINFIN" && rule != "ENDFIN") return 0;
  int period = SysKeyInt("SLPERIOD", "10");
  int year = SysKeyInt("SLYEAR", "10");
  // A period's end is found from the start of the period after it, so period 12 of 2024 looks up
  // period 1 of 2025. The increment runs for "ENDFIN" only, as the comparison before it fails for
  // "BEGINFIN".
  if (rule == "ENDFIN" && ++period > 12) {
    period = 1;
    ++year;
  }
  char start[9] = {};
  // For "ENDFIN" it is the following period that must be in the calendar; when it isn't, today
  // stays in place and the result is still -1.
  if (enquiry_period_start(period, year, start)) {
    const long day = datchk(start);
    std::snprintf(date, 9, "%s", date_text(rule == "ENDFIN" ? day - 1 : day).c_str());
  }
  return -1;
}

int letter_currency_check(const char* currency) {
  if (blank(currency)) {
    // The whole shared record is cleared first so that nothing from an earlier conversion remains;
    // source and target then both carry the base currency's decimals.
    current_conversion = currency_conversion{};
    current_conversion.target_decimals = currency_decimals(BaseCurr());
    current_conversion.source_decimals = current_conversion.target_decimals;
    std::snprintf(current_conversion.source_currency, sizeof current_conversion.source_currency, "%.3s",
                  BaseCurr());
    current_conversion.exchange_rate1 = 1.0;
    std::strcpy(current_conversion.operator1, "*");
    return -1;
  }
  char period[3];
  fill_fixed_field(period, sizeof period, "%02d", SysKeyInt("SLPERIOD", "10"));
  char year[3];
  fill_fixed_field(year, sizeof year, "%02d", SysKeyInt("SLYEAR", "10") % 100);
  const int found = exchange_rate_read(BaseCurr(), year, currency, SLCurrType(), period, Getsysdate(), "");
  // Set after the lookup, whatever its result, so that the rate is 1.0 even if the lookup stored
  // another one.
  current_conversion.exchange_rate1 = 1.0;
  return found == 0 || found == -2 ? -1 : 0;
}

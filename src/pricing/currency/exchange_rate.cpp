// The exchange rate between a base currency and a currency from the rate
// table cerate.m, with the backward search through earlier rows.
#include "src/pricing/currency/exchange_rate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/storage/table_handle.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/periods/periods.h"

using currency_text::padded;

exchange_rate_block current_rate{};

CurrencyTables::CurrencyTables(const char* company) {
  const bool own = !blank(company);
  const bool separate = CurrencyCodeTables();
  auto open = [&](int file, const char* name, TableHandle& table) {
    table = CompanyTableForRead(own, company, name, file);
  };
  if (separate) {
    open(kCecucodFile, "cecucod.m", cecucod_);
    open(kCecutypFile, "cecutyp.m", cecutyp_);
    open(kCecuopFile, "cecuop.m", cecuop_);
    open(kCecupaiFile, "cecupai.m", cecupai_);
  } else {
    open(kCencurFile, "cencur.m", cencur_);
    if (UsingDA0659()) open(kCencureFile, "cencure.m", cencure_);
  }
  open(kCerateFile, "cerate.m", cerate_);
}

// A company without a currency table (cencur.m, or a table of the currency
// codes) keeps its amounts in its base currency: a read of a table it lacks
// finds no currency (optional_row_or_stop); one that fails ends the run.
namespace {

int year_of(const char* key) { return fixyear(std::atoi(std::string(key + 3, 2).c_str())); }

// Positions at the key and reads the row before it; false when there is none.
bool row_before(int handle, const char* key, cerate_rec& row) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key);
  // The key sought ends past every row's (a "~" or a date): the read places the table after the rows before it.
  row_or_stop(dbi_read(handle, 1, static_cast<const char*>(buffer), 1, 0, nullptr, 0), "cerate.m");
  return row_or_stop(dbi_read(handle, 3, buffer, 1, 0, &row, sizeof row), "cerate.m");
}

}  // namespace

// Steps back through the rows before the key. Each new start lies before the
// last one in key order, and the search passes the turn of year 99 at most
// once, so the walk ends: the year of a row of another pair is compared with
// the year the search last started at, not the year first sought.
int rate_history_find(const char* key, const char* frequency, int handle, double* rate, char* year_out) {
  const std::string from = padded(key, 3);
  const std::string pair = padded(key + 5, 5);
  const int wanted = year_of(key);
  int started_at = wanted;
  bool turned = false;
  std::string position = padded(key, 20);
  auto start_again = [&](int two_digit_year) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", two_digit_year);
    position = from + text + pair + "~";
    started_at = fixyear(two_digit_year);
  };
  for (;;) {
    cerate_rec row{};
    if (!row_before(handle, position.c_str(), row)) {
      if (fixyear(99) >= wanted || turned) return -1;
      turned = true;
      start_again(99);
      continue;
    }
    const int row_year = year_of(row.key);
    if (padded(row.key, 3) != from || row_year > wanted) return -1;
    if (padded(row.key + 5, 5) == pair) {
      store_unaligned(rate, row.rate);
      std::snprintf(year_out, 3, "%-2.2s", row.key + 3);
      return frequency[0] == 'P' ? -2 : 0;
    }
    const int two_digit_year = std::atoi(std::string(row.key + 3, 2).c_str());
    if (row_year < started_at) {
      start_again(two_digit_year);
      continue;
    }
    const int previous = two_digit_year == 0 ? 99 : two_digit_year - 1;
    if (fixyear(previous) > wanted) return -1;
    if (previous == 99) {
      if (turned) return -1;
      turned = true;
    }
    start_again(previous);
  }
}

namespace {

// The rate row of (base, currency, type) in the cencur.m layout; false when
// none. A table that cannot be read ends the run naming it.
bool rate_row(const CurrencyTables& t, const char* base, int year, const char* currency, const char* type,
              cencur_rec& row) {
  const bool same = padded(base, 3) == padded(currency, 3);
  char key[121] = {};
  if (CurrencyCodeTables()) {
    std::snprintf(key, sizeof key, "%-3.3s", currency);
    cecucod_rec code{};
    if (!row_or_stop(ARead(t.cecucod(), 1, key, 1, 0, &code, sizeof code), "cecucod.m")) return false;
    std::snprintf(key, sizeof key, "%-2.2s", type);
    cecutyp_rec kind{};
    if (!row_or_stop(ARead(t.cecutyp(), 1, key, 1, 0, &kind, sizeof kind), "cecutyp.m")) return false;
    char op[2] = "*";
    if (!same) {
      cecuop_rec rel{};
      if (!file_row_or_stop(code_pair_read(kCecuopFile, t.cecuop(), base, currency, &rel, sizeof rel), "cecuop.m"))
        return false;
      op[0] = rel.currency_operator[0];
    }
    currency_row_from_code(code, row);
    std::memcpy(row.frequency, kind.frequency, sizeof row.frequency);
    std::memcpy(row.type_description, kind.description, sizeof row.type_description);
    std::memcpy(row.currency_operator, op, 2);
    return true;
  }
  std::snprintf(key, sizeof key, "%-3.3s%02d%-3.3s%-2.2s", base, year, currency, type);
  if (optional_row_or_stop(ARead(t.cencur(), 1, key, 1, 0, &row, sizeof row), t.cencur(), "cencur.m")) return true;
  if (!same) return false;
  std::snprintf(key, sizeof key, "%-3.3s", currency);
  if (!optional_row_or_stop(ARead(t.cencur(), 1, key, 2, 0, &row, sizeof row), t.cencur(), "cencur.m")) return false;
  cencur_rec kind{};
  std::snprintf(key, sizeof key, "%-2.2s", type);
  if (!optional_row_or_stop(ARead(t.cencur(), 1, key, 3, 0, &kind, sizeof kind), t.cencur(), "cencur.m")) return false;
  std::memcpy(row.type_description, kind.type_description, sizeof row.type_description);
  std::memcpy(row.frequency, kind.frequency, sizeof row.frequency);
  std::strcpy(row.currency_operator, "*");
  return true;
}

}  // namespace

int exchange_rate_read(const char* base, const char* year_text, const char* currency, const char* type,
                       const char* period, const char* date, const char* company) {
  if (blank(base) || blank(year_text) || blank(currency) || blank(type) || blank(period) || blank(date)) return -3;
  int year = std::atoi(year_text);
  char cal_period[3] = {}, cal_year[3] = {};
  const std::string frequency = currency_type_frequency(type);
  if (frequency == "S" && period_of_date(date, cal_period, cal_year)) {
    year = std::atoi(cal_year);
  } else if (padded(period, 2) == "20" && UsingDA0829() &&
             std::string(SysKeyValue("NLPERIOD", "00")) != std::string(SysKeyValue("LASTPERIOD", "00")) &&
             SysKeyYes("NLADJOPEN", "00")) {
    year = year == 0 ? 99 : year - 1;
  }
  CurrencyTables tables(company);
  cencur_rec row{};
  if (!rate_row(tables, base, year, currency, type, row)) return -1;

  exchange_rate_block& r = current_rate;
  std::snprintf(r.currency_code, sizeof r.currency_code, "%-3.3s", currency);
  currency_text::put(r.currency_name, sizeof r.currency_name, field_text(row.description, 31));
  std::snprintf(r.currency_operator, sizeof r.currency_operator, "%c", row.currency_operator[0]);
  std::snprintf(r.frequency, sizeof r.frequency, "%c", row.frequency[0]);
  std::memcpy(r.cheque_language, row.cheque_language, sizeof r.cheque_language);
  r.decimals = row.decimals;
  std::snprintf(r.amount_format, sizeof r.amount_format, "%%20.%df", row.decimals);
  std::snprintf(r.screen_format, sizeof r.screen_format, "N20.%d", row.decimals);
  if (padded(base, 3) == padded(currency, 3)) {
    r.rate = 1;
    return 0;
  }
  const char freq = row.frequency[0];
  char date_part[16] = "", period_part[8] = "";
  if (freq == 'S') std::snprintf(date_part, sizeof date_part, "%8ld", datchk(date));
  if (freq == 'P') std::snprintf(period_part, sizeof period_part, "%-2.2s", period);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-3.3s%02d%-3.3s%-2.2s%-8.8s%-2.2s", base, year, currency, type, date_part,
                period_part);
  int answer = -1;
  cerate_rec found{};
  if (row_or_stop(ARead(tables.cerate(), 1, key, 1, 0, &found, sizeof found), "cerate.m")) {
    r.rate = found.rate;
    answer = 0;
  } else if (freq == 'S' || freq == 'P') {
    double rate = 0;
    char found_year[3] = {};
    answer = rate_history_find(key, row.frequency, tables.cerate(), &rate, found_year);
    if (answer != -1) r.rate = rate;
  }
  if (r.rate == 0) r.rate = 1;
  return answer;
}

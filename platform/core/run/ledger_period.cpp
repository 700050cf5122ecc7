// The current period of a ledger taken as a month of its year.
#include "platform/core/run/ledger_period.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"

namespace {

// The value of a system key without trailing blanks; false when missing.
bool read_key(int handle, const char* name, std::string& value) {
  // Starts zeroed. When the read fails, value keeps what the caller had in it.
  char text[32] = {};
  if (t_rdsys(handle, name, text, 0, syskey_quiet) < 0) return false;
  value = trimmed_right(text);
  return true;
}

bool all_digits(const std::string& text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!std::isdigit(c)) return false;
  return true;
}

// The ledger code as the two characters the key names start with.
std::string ledger_code(const char* ledger) {
  // Cuts or pads to exactly two characters: "NLX" gives "NL", "N" gives "N " and null gives two
  // blanks.
  char code[3];
  std::snprintf(code, sizeof code, "%-2.2s", ledger ? ledger : "");
  return code;
}

}  // namespace

int getper(int sysdir_handle, const char* ledger, char* period, char* start_date, char* end_date, long* start_day,
           long* end_day) {
  const std::string code = ledger_code(ledger);
  std::string period_text, year_text;
  // The result is not tested here: a missing key leaves period_text empty, which the digit test
  // below turns into the run's end.
  read_key(sysdir_handle, (code + "PERIOD").c_str(), period_text);
  std::snprintf(period, 3, "%-2.2s", period_text.c_str());
  if (!read_key(sysdir_handle, (code + "YEAR").c_str(), year_text)) {
    const char* fallback = code == "PO" ? "PLYEAR" : (code == "OP" ? "SLYEAR" : "NLYEAR");
    if (!read_key(sysdir_handle, fallback, year_text)) aborterr(fmsg("no_year", 0));
  }
  if (!all_digits(period_text) || std::atoi(period_text.c_str()) < 1 || !all_digits(year_text))
    aborterr(fmsg("per_start_error", 0));
  // Counted from 0 so that division finds the year. Period 14 of 2023 gives months 13, so year
  // 2024 and month 2: 1 to 29 February 2024.
  const int months = std::atoi(period_text.c_str()) - 1;
  const int year = fixyear(std::atoi(year_text.c_str())) + months / 12;
  const int month = months % 12 + 1;
  *start_day = day_from_dmy(1, month, year);
  // The period ends the day before the next month starts, so month lengths and leap years need no
  // table here. December's next month is January of the following year.
  const long next_start = month == 12 ? day_from_dmy(1, 1, year + 1) : day_from_dmy(1, month + 1, year);
  if (*start_day < 1) aborterr(fmsg("period_start_invalid", 0));
  if (next_start < 1) aborterr(fmsg("period_end_invalid", 0));
  *end_day = next_start - 1;
  datconv(start_date, *start_day);
  datconv(end_date, *end_day);
  return 0;
}

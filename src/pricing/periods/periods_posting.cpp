// A ledger's current period with its dates, and the check of a posting
// period against the range of periods an operator may post into.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/ledger_period.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_text.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/upper_calls.h"

namespace {

// Finds a ledger's current period with its first and last day, and decides whether a posting
// period lies in the range an operator may use. The dates come from getper or from the calendar
// table, as intphase_check decides; on the calendar path the end follows from the start of the
// next period. The posting check turns both limits and the posting period into YYPP texts and
// compares those. A failed lookup on the calendar path goes to aborterr, while the posting check
// refuses with 0.
std::string system_value(int sysdir_handle, const std::string& name) {
  char value[32] = {};
  if (t_rdsys(sysdir_handle, name.c_str(), value, 0, syskey_quiet) < 0) return "";
  return trimmed_right(value);
}

// Tells a key that is present but blank from one that is missing, which system_value cannot do. On
// a missing key value keeps what it held.
bool system_exists(int sysdir_handle, const std::string& name, std::string& value) {
  char text[32] = {};
  if (t_rdsys(sysdir_handle, name.c_str(), text, 0, syskey_quiet) < 0) return false;
  value = trimmed_right(text);
  return true;
}

// Year 25 and period 3 give "2503"; both limits and the posting period must take this form before
// they are compared.
std::string yypp(int year, int period) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", year, period);
  return text;
}

}  // namespace

int ledger_period_dates(int sysdir_handle, const char* ledger, char* period, char* start_date, char* end_date,
                        long* start_day, long* end_day) {
  // With 0 here getper fills all the outputs and the calendar table is not touched.
  if (pricing_upper_calls().intphase_check() == 0)
    return getper(sysdir_handle, ledger, period, start_date, end_date, start_day, end_day);
  char name[16];
  std::snprintf(name, sizeof name, "%-2.2sPERIOD", ledger);
  // The caller's period buffer needs 3 bytes: two characters, blank-padded, and the end zero.
  std::snprintf(period, 3, "%-2.2s", system_value(sysdir_handle, name).c_str());
  std::string year;
  std::snprintf(name, sizeof name, "%-2.2sYEAR", ledger);
  if (!system_exists(sysdir_handle, name, year)) {
    const std::string code = currency_text::padded(ledger, 2);
    // The fallback is used only when the ledger has no year key of its own: PO borrows PLYEAR, OP
    // borrows SLYEAR and the rest take NLYEAR.
    const char* fallback = code == "PO" ? "PLYEAR" : (code == "OP" ? "SLYEAR" : "NLYEAR");
    if (!system_exists(sysdir_handle, fallback, year)) aborterr(fmsg("no_year", 0));
  }
  char directory[128] = {}, calendar[64] = {};
  if (!calendar_settings_read(directory, calendar)) aborterr(fmsg("calendar_file_error", 0));
  const int handle = dbi_open((std::string(directory) + "/cecaldr.m").c_str(), 0, 0, 0);
  if (handle < 0) aborterr(fmsg("calendar_file_error", 0));
  char next_year[3] = {}, next_per[3] = {}, next_start[9] = {};
  if (!period_start_date(period, year.c_str(), start_date, calendar, handle)) aborterr(fmsg("per_start_error", 0));
  // The table holds start dates only, so the period after this one is looked up to find where this
  // one ends. It may fall in another year, hence next_year in the call below.
  if (!next_period_lookup(period, year.c_str(), next_year, next_per, calendar, handle))
    aborterr(fmsg("next_per_year_error", 0));
  if (!period_start_date(next_per, next_year, next_start, calendar, handle))
    aborterr(fmsg("next_per_start_error", 0));
  dbi_close(handle, 0);
  *start_day = datchk(start_date);
  if (*start_day < 0) aborterr(fmsg("period_start_invalid", 0));
  const long next_day = datchk(next_start);
  // A negative day number means the text was not a valid date; it must be caught before it is used
  // in the subtraction below.
  if (next_day < 0) aborterr(fmsg("period_end_invalid", 0));
  *end_day = next_day - 1;
  // No day number of 0 or less is turned into a date; the caller gets an empty end date instead.
  if (*end_day <= 0)
    end_date[0] = '\0';
  else
    datconv(end_date, *end_day);
  return 0;
}

int posting_period_check(int nominal_flag, const char* allowed_range, const char* current_period,
                         const char* current_year, const char* posting_period, const char* posting_year) {
  const int cur_p = std::atoi(current_period);
  const int cur_y = std::atoi(current_year);
  if (SysKeyYes("NLPERWARN", "00") && nominal_flag &&
      full_year(std::atoi(SysKeyValue("NLYEAR", "00"))) >= full_year(std::atoi(posting_year)) &&
      std::atoi(posting_period) < std::atoi(SysKeyValue("NLPERIOD", "00"))) {
    const std::string text = fmsg("prev_nl_period", 0);
    const std::string keys = fmsg("f1_reenter_f9_nxtyr", 0);
    allowkey(fkey::abandon, fkey::accept, 0);
    // Only the abandon key refuses here. After the other key the posting period must still pass
    // the range check below.
    if (poplist(text.c_str(), keys.c_str(), nullptr) == fkey::abandon) return 0;
  }
  // Both limits start at the current period, so with a blank allowed_range that period alone is
  // accepted.
  std::string lower = yypp(cur_y, cur_p);
  std::string upper = lower;
  if (!blank(allowed_range)) {
    std::vector<std::string> words;
    std::istringstream split(allowed_range);
    for (std::string w; words.size() < 3 && split >> w;) words.push_back(w.substr(0, 31));
    // The first word sets the lower limit and the third the upper; the second is not read. A
    // missing word counts as "0", which leaves its limit at the current period.
    words.resize(3, "0");
    char count[3] = {};
    if (!periods_in_year(current_year, count)) {
      fpopmsg("no_lastperiod", 0);
      return 0;
    }
    const int n = std::atoi(count);
    if (words[2] != "CURRENT") {
      const int nl_next = add_mod_100(std::atoi(SysKeyValue("NLYEAR", "00")), 1);
      int y = cur_y, p = cur_p;
      // Steps forward one period at a time. From period 11 of year 24 with 12 periods and a third
      // word of "3", it passes 2412 and 2501 and ends at 2502.
      for (int steps = std::atoi(words[2].c_str()); steps > 0; --steps) {
        if (++p <= n) continue;
        // The limit cannot go beyond the last period of the year after the current one, nor, for
        // nominal postings, of the year after NLYEAR. p has already passed n here, so it is set
        // back.
        if (y == add_mod_100(cur_y, 1) || (nominal_flag && y == nl_next)) {
          p = n;
          break;
        }
        p = 1;
        y = add_mod_100(y, 1);
      }
      upper = yypp(y, p);
    }
    if (words[0] != "CURRENT") {
      // The sign of the word does not matter: "2" and "-2" both go back two periods. The lower
      // limit stays within the current year, so period 2 less 3 becomes period 1.
      int p = cur_p - std::abs(std::atoi(words[0].c_str()));
      if (p < 1) p = 1;
      lower = yypp(cur_y, p);
    }
  }
  if (year_period_compare(lower.c_str(), upper.c_str()) > 0) {
    fpopmsg("invalid_xxPOSTyy", 0);
    return 0;
  }
  const std::string posting = yypp(std::atoi(posting_year), std::atoi(posting_period));
  // Both limits are themselves allowed.
  if (year_period_compare(posting.c_str(), upper.c_str()) > 0 ||
      year_period_compare(posting.c_str(), lower.c_str()) < 0) {
    fpopmsg("allowed_range", lower.c_str(), upper.c_str(), 0);
    return 0;
  }
  return -1;
}

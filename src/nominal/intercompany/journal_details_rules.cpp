// Inter-company journal detail rules.
#include "src/nominal/intercompany/journal_details_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/times/time_texts.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/intercompany/route_mapping.h"
#include "src/nominal/intercompany/intercompany_companies.h"
#include "src/pricing/periods/periods.h"

namespace {

// Limit in days, either way, on the window that ie_period_window_ok reads from the settings.
constexpr int details_window_bound = 25;

ie_tsn_settings_rec details_settings(const nljrn_ext_rec& ext) {
  ie_tsn_settings_rec settings{};
  char name[4], source[4], target[4];
  std::snprintf(name, sizeof name, "%.3s", ext.short_name);
  std::snprintf(source, sizeof source, "%.3s", ext.orig_source_co);
  std::snprintf(target, sizeof target, "%.3s", ext.orig_target_co);
  // The return code is not looked at: when trans.ini cannot be opened the settings from it are
  // blank, and the callers below then read them as not set.
  ie_tsn_settings(&settings, name, source, target);
  return settings;
}

// The day before the first day of the period after the one given (two
// digits each), or 0 when the calendar does not have it.
long details_period_last_day(int period, const std::string& year) {
  char next[8], date[9] = "";
  // The end of a period is found from the start of the next one in the same year: for period 6 the
  // calendar is asked for "07" and the day before is returned, for period 19 it is asked for "20".
  std::snprintf(next, sizeof next, "%02d", (period + 1) % 100);
  if (calendar_period_lookup(next, year.c_str(), date, "") != -1) return 0;
  const long first = datchk(date);
  return first > 0 ? first - 1 : 0;
}

}  // namespace

long ie_period_end_day(char year_indicator, const char* journal_period) {
  const std::string year_text = trimmed_right(field_text(SysKeyValue("NLYEAR", "10"), 4));
  // ie_year_of_indicator reads the first two characters of its text, so a four-digit year is cut
  // to its last two first: "2025" must go in as "25", not as "20".
  const std::string year = year_text.size() > 2 ? year_text.substr(year_text.size() - 2) : year_text;
  const std::string current = trimmed_right(field_text(SysKeyValue("NLPERIOD", "10"), 2));
  const int nominal_year = (std::atoi(year.c_str()) % 100 + 100) % 100;
  char journal_year[8];
  // B is handled here because ie_year_of_indicator would move it, like other letters, one year on.
  if (year_indicator == 'B')
    std::snprintf(journal_year, sizeof journal_year, "%02d", nominal_year);
  else
    ie_year_of_indicator(year_indicator, year.c_str(), journal_year);
  const std::string own = trimmed_right(field_text(journal_period ? journal_period : "", 2));
  const int period = year_indicator == 'A'   ? 19
                     : year_indicator == 'O' ? 0
                                             : std::atoi((own.empty() ? current : own).c_str());
  char current_year[8];
  std::snprintf(current_year, sizeof current_year, "%02d", nominal_year);
  const long journal_end = details_period_last_day(period, journal_year);
  const long current_end = details_period_last_day(std::atoi(current.c_str()), current_year);
  if (journal_end == 0 || current_end == 0) return 0;
  // With current period 06, a journal of period 07 in the same year gives 0, and
  // ie_details_validate then leaves out the window test.
  return journal_end <= current_end ? journal_end : 0;
}

const char* ie_year_of_indicator(char indicator, const char* year, char* out) {
  static char text[3];
  int value = std::atoi(std::string(year ? year : "").substr(0, 2).c_str());
  if (indicator == 'A')
    value = add_mod_100(value, -1);
  else if (indicator != ' ' && indicator != '\0' && indicator != 'O')
    value = add_mod_100(value, 1);
  // The added 100 keeps a negative value in range: -1 becomes 99.
  std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
  if (out) std::snprintf(out, 3, "%s", text);
  return text;
}

int ie_period_window_ok(const char* source, const char* target, const char* short_name, char status, long end_day) {
  ie_tsn_settings_rec settings{};
  ie_tsn_settings(&settings, short_name, source, target);
  const bool target_journal = status == 'T';
  std::string window = trimmed_right(target_journal ? settings.target_window : settings.source_window);
  if (window.empty()) window = trimmed_right(SysKeyValue(target_journal ? "NLTWINDOW" : "NLSWINDOW", "10"));
  if (window.empty()) return -1;  // no window: any period
  const long days = std::clamp(std::atol(window.c_str()), -long{details_window_bound}, long{details_window_bound});
  const long today = datchk(Getsysdate());
  // With end day 1000 and a window of 5, day 1004 is open, day 1005 depends on the cut-off time
  // and day 1006 is closed. A negative window closes before the period ends: with -3 the last day
  // is 997.
  if (end_day + days < today) return 0;
  if (end_day + days > today) return -1;
  const std::string cutoff = trimmed_right(target_journal ? settings.target_cutoff : settings.source_cutoff);
  int cutoff_minutes = -1, now_minutes = -1;
  // A missing or unreadable cut-off leaves the whole last day open.
  if (cutoff.empty() || !parse_time_minutes(cutoff.c_str(), &cutoff_minutes) || cutoff_minutes < 0) return -1;
  const std::string now = std::string(Getsystime()).substr(0, 5);
  if (!parse_time_minutes(now.c_str(), &now_minutes)) return -1;
  // The cut-off minute itself still counts as open: with 17:30 the window closes at 17:31.
  return cutoff_minutes < now_minutes ? 0 : -1;
}

int ie_default_source_company(char* out) {
  if (FileOpen(iecodet_file, 1, 0) < 0) return 0;
  const std::string current = trimmed_right(Get_wdname());
  char key[121] = "";
  iecodet_rec row{};
  // The key buffer is passed to every read so that "N" carries on from the row before. The first
  // match ends the loop, and out is not written when there is none.
  for (bool found = file_row_or_stop(FileRead(iecodet_file, 1, "F", 1, key, 0, &row, 0), "iecodet.m"); found;
       found = file_row_or_stop(FileRead(iecodet_file, 1, "N", 1, key, 0, &row, 0), "iecodet.m")) {
    if (trimmed_right(field_text(row.wd_co, 8)) != current) continue;
    std::snprintf(out, 4, "%.3s", row.company_code);
    return 1;
  }
  return 0;
}

int ie_journal_amend_barred(const nljrn_ext_rec& ext) {
  if (ext.ie_status[0] != 'T' || blank(ext.short_name, 3)) return 0;
  // Only a lower-case n bars the change; a blank setting allows it. The setting is read from
  // trans.ini under DA0582 alone, so without that feature nothing is barred.
  return details_settings(ext).journal_amend[0] == 'n' ? 1 : 0;
}

int ie_target_project_wanted(const nljrn_ext_rec& ext) {
  if (blank(ext.short_name, 3)) return 0;
  // A row for the company pair and short name takes precedence over trans.ini for this setting, so
  // the answer can differ between routes that share a short name.
  return details_settings(ext).target_project[0] == 'y' ? 1 : 0;
}

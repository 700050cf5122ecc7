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

constexpr int details_window_bound = 25;

ie_tsn_settings_rec details_settings(const nljrn_ext_rec& ext) {
  ie_tsn_settings_rec settings{};
  char name[4], source[4], target[4];
  std::snprintf(name, sizeof name, "%.3s", ext.short_name);
  std::snprintf(source, sizeof source, "%.3s", ext.orig_source_co);
  std::snprintf(target, sizeof target, "%.3s", ext.orig_target_co);
  ie_tsn_settings(&settings, name, source, target);
  return settings;
}

}  // namespace

const char* ie_year_of_indicator(char indicator, const char* year, char* out) {
  static char text[3];
  int value = std::atoi(std::string(year ? year : "").substr(0, 2).c_str());
  if (indicator == 'A')
    value = add_mod_100(value, -1);
  else if (indicator != ' ' && indicator != '\0' && indicator != 'O')
    value = add_mod_100(value, 1);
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
  if (end_day + days < today) return 0;
  if (end_day + days > today) return -1;
  const std::string cutoff = trimmed_right(target_journal ? settings.target_cutoff : settings.source_cutoff);
  int cutoff_minutes = -1, now_minutes = -1;
  if (cutoff.empty() || !parse_time_minutes(cutoff.c_str(), &cutoff_minutes) || cutoff_minutes < 0) return -1;
  const std::string now = std::string(Getsystime()).substr(0, 5);
  if (!parse_time_minutes(now.c_str(), &now_minutes)) return -1;
  return cutoff_minutes < now_minutes ? 0 : -1;
}

int ie_default_source_company(char* out) {
  if (FileOpen(iecodet_file, 1, 0) < 0) return 0;
  const std::string current = trimmed_right(Get_wdname());
  char key[121] = "";
  iecodet_rec row{};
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
  return details_settings(ext).journal_amend[0] == 'n' ? 1 : 0;
}

int ie_target_project_wanted(const nljrn_ext_rec& ext) {
  if (blank(ext.short_name, 3)) return 0;
  return details_settings(ext).target_project[0] == 'y' ? 1 : 0;
}

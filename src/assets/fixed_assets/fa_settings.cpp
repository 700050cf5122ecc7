// The fixed-asset integration settings.
#include "src/assets/fixed_assets/fa_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// The key's value into the field (at most its size less one), the field
// left as it was when the key is missing.
template <std::size_t N>
void read_key(const char* name, char (&field)[N]) {
  char value[32] = {};
  // The precision leaves room for the terminator: a field of 12 bytes takes at most 11 characters.
  if (SysKeyCopy(name, value)) std::snprintf(field, N, "%.*s", int(N - 1), value);
}

int yes_flag(const char* name) {
  char value[32] = {};
  SysKeyCopy(name, value);
  // Only the exact capitals "YES" count. The answer for yes is -1, so callers should test for
  // nonzero.
  return std::strcmp(value, "YES") == 0 ? -1 : 0;
}

template <std::size_t N>
void fa_settings_cut(char (&field)[N], std::size_t width) {
  // A width that is not inside the array is ignored, which keeps the write within the field.
  if (width < N) field[width] = '\0';
}

}  // namespace

int load_fa_settings(fa_context* c) {
  read_key("FAFILESDD", c->fa_dir);
  read_key("PLFILESDD", c->pl_dir);
  read_key("WORKDD", c->work_dir);
  read_key("FAIPLINV", c->pl_integration);
  // Without this option the field keeps its earlier content. Three characters and the terminator
  // fill its 4 bytes.
  if (UsingDA0476()) std::snprintf(c->sl_integration, sizeof c->sl_integration, "%.3s", SysKeyValue("FAISLINV", "00"));
  read_key("SLFILESDD", c->sl_dir);
  read_key("OPFILESDD", c->op_dir);
  c->fardg = yes_flag("FARDG");
  c->nl_installed = yes_flag("NL_INSTAL");
  c->take_on = yes_flag("FATAKEON");
  c->auto_numbers = yes_flag("FANUMBERS");
  c->history = yes_flag("FAHISTORY");
  c->value_decimals = SysKeyInt("FAVALDEC", "10");
  // Needs value_decimals from the line above. The doubled percent sign leaves one in the result,
  // so 2 decimals give "%20.2f".
  std::snprintf(c->money_format, sizeof c->money_format, "%%20.%df", c->value_decimals);
  std::snprintf(c->money_field_type, sizeof c->money_field_type, "N20.%d", c->value_decimals);
  for (int i = 0; i < 9; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "FAANAL%-d", i + 1);
    // Emptied for each heading, so that a missing key gives blanks and not the heading before it.
    char heading[32] = {};
    read_key(name, heading);
    std::snprintf(c->analysis_headings[i], sizeof c->analysis_headings[i], "%-13.12s", heading);
  }
  read_key("FADEPCAT", c->dep_category);
  fa_settings_cut(c->dep_category, 3);
  read_key("FANLCAT", c->nl_category);
  fa_settings_cut(c->nl_category, 4);
  c->periods_per_year = static_cast<int>(SysKeyFloat("FAPERIODS", "10"));
  read_key("FALASTRUN", c->last_run);
  read_key("FASTATUS", c->fa_status);
  // Turned from -1 into 1, unlike the other flags.
  c->gl_entries = yes_flag("FAIGLENT") ? 1 : 0;
  read_key("FAPERIOD", c->period_text);
  // Cut to the five characters of pp/yy before the parts are taken out below.
  fa_settings_cut(c->period_text, 5);
  const std::string period(c->period_text);
  c->current_period = std::atof(period.substr(0, 2).c_str());
  // The length test keeps substr from starting past the end, which would throw. "03/24" gives 24,
  // while "03" gives 0.
  c->current_year = period.size() > 3 ? std::atof(period.substr(3, 2).c_str()) : 0;
  const std::string year = period.size() > 3 ? period.substr(3, 2) : "";
  // The year goes first, so "03/24" becomes "24/03" and keys of one century sort by time.
  std::snprintf(c->period_key, sizeof c->period_key, "%.11s", (year + "/" + period.substr(0, 2)).c_str());
  return 1;
}

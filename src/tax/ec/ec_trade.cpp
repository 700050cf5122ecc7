// The EC trade switch, the EC settings and the decimals of EC weights.
#include "src/tax/ec/ec_trade.h"

#include <cstdio>
#include <string>

#include "platform/core/run/sysrec.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"

ec_settings_rec ec_settings{};

namespace {

constexpr int not_asked = 1;
int cached_answer = not_asked;

// The value of a system key without surrounding blanks; empty when missing.
std::string key_value(int sysdir_handle, const char* name) {
  char value[64] = {};
  if (sysdir_handle < 0 || t_rdsys(sysdir_handle, name, value, 0, 0) < 0) return "";
  return trimmed_left(trimmed_right(value));
}

}  // namespace

void ec_settings_load(int sysdir_handle) {
  ec_settings = ec_settings_rec{};
  const std::pair<char*, const char*> directories[] = {
      {ec_settings.sl_dir, "SLFILESDD"}, {ec_settings.pl_dir, "PLFILESDD"}, {ec_settings.st_dir, "STFILESDD"},
      {ec_settings.is_dir, "ISFILESDD"}, {ec_settings.po_dir, "POFILESDD"}, {ec_settings.op_dir, "OPFILESDD"}};
  for (const auto& [field, key] : directories)
    std::snprintf(field, sizeof ec_settings.sl_dir, "%s", key_value(sysdir_handle, key).c_str());
  ec_set(ec_settings.nonec_state, key_value(sysdir_handle, "NONECSTATE"));
  ec_set(ec_settings.own_state, key_value(sysdir_handle, "ECSTATE"));
}

int ec_trade_active() {
  if (cached_answer != not_asked) return cached_answer;
  cached_answer = 0;
  const int sysdir = FileHandle(0, 2);
  ec_settings_load(sysdir);
  const std::pair<const char*, int> modules[] = {
      {"SL_INSTAL", slcuste_file}, {"ST_INSTAL", stocke_file}, {"PL_INSTAL", plsuppe_file}};
  // A module whose EC table the company lacks trades without it; one that
  // is there but cannot be opened ends the run rather than turn EC trade off.
  for (const auto& [switch_key, extension_file] : modules)
    if (key_value(sysdir, switch_key) == "YES" &&
        opened_or_stop(FileOpen(extension_file, 2, 0), FileName(extension_file))) {
      cached_answer = -1;
      break;
    }
  return cached_answer;
}

bool ec_in_use() { return ec_trade_active() == -1; }

const char* ec_state() {
  static char copy[sizeof ec_settings.own_state];
  ec_set(copy, ec_settings.own_state);
  return copy;
}

const char* ec_nonec_state() {
  static char copy[sizeof ec_settings.nonec_state];
  ec_set(copy, ec_settings.nonec_state);
  return copy;
}

// These keys may be missing (0 or "NO"): they are read quietly.
int ec_kg_decimals() { return SysKeyInt("STECKGDEC", "10"); }
int ec_su_decimals() { return SysKeyInt("STECSUDEC", "10"); }
int ec_weight_from_stock() { return SysKeyYes("STECWEIGHT", "10"); }
int ec_st_installed() { return SysKeyYes("ST_INSTAL", "10"); }

int ec_decimals(int* kg_decimals, int* su_decimals, int* weight_from_stock, char* weight_format,
                char* units_format) {
  *kg_decimals = ec_kg_decimals();
  *su_decimals = ec_su_decimals();
  *weight_from_stock = ec_weight_from_stock();
  if (weight_format) std::snprintf(weight_format, 8, "N13.%1d", *kg_decimals);
  if (units_format) std::snprintf(units_format, 8, "N13.%1d", *su_decimals);
  return *kg_decimals;
}

int ec_extra_value_kind() {
  static const int kind = std::string(SysKeyValue("ISEXTRAVAL", "10")) == "STATISTICAL" ? 2 : 1;
  return kind;
}

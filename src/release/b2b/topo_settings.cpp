// The settings of back-to-back purchase ordering.
#include "src/release/b2b/topo_settings.h"

#include <cstdlib>

#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Gathers the system keys of back-to-back ordering into one topo_settings, an absent key counting
// as empty text. Each of the two accessors keeps its own static copy, filled at its first call, so
// a key changed later in the run is not seen. The copies are read alike except for the comment
// codes, which only newtopo_settings fills.
std::string key_text(const char* name) { return SysKeyExists(name) ? GetSysKeyQuiet(name) : ""; }

// Gives a blank for an absent or empty key, the same as the struct's own default.
char first_character(const char* name) {
  const std::string value = key_text(name);
  return value.empty() ? ' ' : value[0];
}

// The unit mode of a multiple-unit key: 0 without stock control or the key,
// -1 for the word of the key's own side, 1 for MULTIPLE or YES.
int unit_mode(const char* name, const char* own_side) {
  // Without stock control the key's value is not looked at.
  if (!SysKeyYes("ST_INSTAL", "10") || !SysKeyExists(name)) return 0;
  const std::string value = trimmed_right(key_text(name));
  // Only the own side's word gives -1: "SELL" in POMULTUNIT gives 0.
  if (value == own_side) return -1;
  return value == "MULTIPLE" || value == "YES" ? 1 : 0;
}

topo_settings read_settings(bool with_comments) {
  topo_settings s;
  s.stock_directory = key_text("STFILESDD");
  s.po_directory = key_text("POFILESDD");
  s.pl_directory = key_text("PLFILESDD");
  s.order_directory = key_text("OPFILESDD");
  s.supplier_selection = key_text("STSUPPSEL");
  s.qty_decimals = key_text("STQTYDEC");
  if (with_comments && !trimmed_right(key_text("OPPODCOPY")).empty()) s.copied_comment_codes = key_text("OPPODCOPY");
  s.po_cost_type = first_character("POCOSTTYPE");
  s.stock_cost_type = first_character("STCOSTTYPE");
  s.buyer_authorisation = first_character("POBUYAUTH");
  s.purchase_unit_mode = unit_mode("POMULTUNIT", "BUY");
  s.sales_unit_mode = unit_mode("OPMULTUNIT", "SELL");
  // Searching back from position 0 tests the first character alone: "PX" gives 1, "XP" gives 0.
  s.purchase_pricing = key_text("POPRICING").rfind('P', 0) == 0 ? 1 : 0;
  s.nominal_category = SysKeyYes("PONLCAT", "10") ? 1 : 0;
  // Empty or non-numeric text gives 0.
  s.value_decimals = std::atoi(key_text("STVALDEC").c_str());
  s.order_address = SysKeyYes("OPPOADDR", "10") ? 1 : 0;
  return s;
}

}  // namespace

const topo_settings& newtopo_settings() {
  static const topo_settings settings = read_settings(true);
  return settings;
}

const topo_settings& optopo_settings() {
  static const topo_settings settings = read_settings(false);
  return settings;
}

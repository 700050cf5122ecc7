// The modes of order entry and the settings it holds for the run.
#include "src/orderentry/frame/order_entry_run.h"

#include <cstdio>
#include <cstring>

#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// Turns the command's parameter and the system keys into the mode and settings of an order entry
// run. order_entry_mode_of finds the row for the parameter, and order_entry_settings fills in the
// settings, passing the numeric keys through functions that bound them.
const order_entry_mode order_entry_run_modes[] = {
    {"", "order_entry", order_mode_word::order_entry | order_mode_word::sales_order, 'O', "order_number", "list_1"},
    {"S", "order_entry", order_mode_word::order_entry | order_mode_word::standard_order, 'S', "std_order_no",
     "list_1s"},
    {"Q", "order_entry", order_mode_word::order_entry | order_mode_word::quotation, 'Q', "quotation_no", "list_1q"},
    {"P", "pick_confirmation",
     order_mode_word::order_entry | order_mode_word::sales_order | order_mode_word::pick_confirmation, 'Z',
     "order_number", "list_1p"},
};

// A null value matches nothing, so without a value OPBACKORD reads as off, while OPAMENDORD,
// tested against "NO", leaves amendment allowed.
bool value_is(const char* name, const char* wanted) {
  const char* value = SysKeyValue(name, "10");
  return value && std::strcmp(value, wanted) == 0;
}

}  // namespace

const order_entry_mode* order_entry_mode_of(const char* parameter) {
  // A null parameter counts as the empty one and so selects sales orders.
  const char* given = parameter ? parameter : "";
  for (const order_entry_mode& mode : order_entry_run_modes)
    if (std::strcmp(mode.parameter, given) == 0) return &mode;
  return nullptr;
}

int back_order_suffix_width(int limit) {
  if (limit < 0) limit = 9;
  if (limit > 99) limit = 99;
  if (limit == 0) return 0;
  return limit <= 9 ? 2 : 3;
}

// Out of range means 10 and not the nearest bound: a setting of 0 gives 10, not 1.
int max_order_number_length(int setting) { return setting >= 1 && setting <= 10 ? setting : 10; }

void order_entry_settings(order_entry_run* run) {
  run->back_orders = value_is("OPBACKORD", "YES");
  run->back_order_override = value_is("OPBCKOVRDE", "YES");
  run->suffix_width = back_order_suffix_width(SysKeyInt("OPBKORDLIM", "10"));
  // Unless both features are on, the length keeps its default of 10.
  if (UsingProject("DA0746") && UsingProject("DA0820"))
    run->max_number_length = max_order_number_length(SysKeyInt("OPMAXORDLN", "10"));
  const char* prefix = SysKeyValue("OPPREFIX", "10");
  std::snprintf(run->prefix, sizeof run->prefix, "%.2s", prefix ? prefix : "");
  run->original_orders = UsingProject("DA0282") != 0;
  run->amend_despatched = !value_is("OPAMENDORD", "NO");
}

// The process-wide values of line entry and the price-entry switch.
#include "src/orderlines/line_steps/line_entry_state.h"

#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/line_steps/line_entry_small.h"

// Holds one zero-initialised set of switches shared by all callers, and works out whether prices
// may be entered.
line_entry_switches& line_entry_state() {
  static line_entry_switches state{};
  return state;
}

int price_entry_allowed(unsigned mode) {
  const char* fixed = SysKeyValue("OPFIXPRICE", "10");
  if (!fixed || !*fixed) return 1;
  // A mode bit that is not set contributes false: with "OI", a mode of only allocates gives 0,
  // only credit_note gives 1.
  return order_mode_letter_absent(mode & order_mode::allocates, fixed, 'O') ||
                 order_mode_letter_absent(mode & order_mode::credit_note, fixed, 'C') ||
                 order_mode_letter_absent(mode & order_mode::invoice, fixed, 'I')
             ? 1
             : 0;
}

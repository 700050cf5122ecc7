// The process-wide values of line entry: the price-entry switch, the
// fixed-asset link switch and the entered-from-behind marks of three steps.
#pragma once

struct line_entry_switches {
  int price_entry;             // 1: prices may be entered in this mode
  int fa_links;                // the fixed-asset link feature (DA0476)
  // 1 when the step was reached by moving back or by a jump, 0 when by one
  // step forward; set under the order table only.
  int service_details_behind;
  int price_entry_behind;
  int value_entry_behind;
};

line_entry_switches& line_entry_state();

// 1 when "OPFIXPRICE" is missing or empty, or the letter of the program's
// mode is missing from it ("O" sales order, "C" credit note, "I" invoice);
// 0 when the line's price is fixed in this mode.
int price_entry_allowed(unsigned mode);

// The order and the lines of the page shown in an alternative currency (the
// customer's, else "SLALTCURR") until F14, leaving nothing changed.
#pragma once

#include "src/pricing/currency/currency_conversion.h"

struct order_ctx;
struct line_ctx;

// Sets up the conversion from the order's currency (the base currency when
// it has none) to the alternative currency at today's date; its code into
// code (4 bytes). 0 done; -1 with "alt_curr_not_avail" when there is no
// usable alternative currency, or when the conversion fails.
int alt_currency_select(const order_ctx* order, char* code);

// The alternative currency set up for a display that leaves no trace: the
// conversion in force is kept and put back, and the function-key value
// cleared, when the view goes.
class alt_currency_view {
 public:
  explicit alt_currency_view(const order_ctx* order);
  ~alt_currency_view();
  alt_currency_view(const alt_currency_view&) = delete;
  alt_currency_view& operator=(const alt_currency_view&) = delete;
  // False when there is no usable alternative currency (after its message).
  bool ready() const { return ready_; }
  const char* code() const { return code_; }
  currency_conversion* conversion() { return &conversion_; }

 private:
  currency_conversion saved_;
  currency_conversion conversion_{};
  char code_[4] = {};
  bool ready_ = false;
};

// Shows the totals, the order discount, the credit figures and the value of
// the page's lines in the alternative currency on form "main" and the line
// array until F14, then the order's own figures again; the conversion in
// force before is put back.
void line_currency_toggle(order_ctx* order, line_ctx* line);

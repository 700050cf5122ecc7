// Line units and quantity formats of the order-input library.
#include "src/cyclor/oi_line_units.h"

#include <cctype>

#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"

// Prepares how quantities are shown: one function rebuilds the print and field formats from the
// currency context's decimals, the other opens the multi-unit form and chooses its prompt. The
// form's opening status is stored only at the end, after the prompts are written.
void oi_value_formats(currency_ctx* currency) {
  oi_print_format(currency->qty_format, currency->qty_decimals);
  oi_field_format(currency->qty_field, currency->qty_decimals);
  oi_print_format(currency->qty2_format, currency->qty2_decimals);
  oi_field_format(currency->qty2_field, currency->qty2_decimals);
}

void oi_mult_unit_screen(order_ctx* order, line_ctx* line) {
  static const char* const form = "mult_unit_screen";
  const int status = openform(form);
  const char back_to_back = static_cast<char>(std::tolower(static_cast<unsigned char>(order->header->back_to_back[0])));
  // Both back-to-back codes, 'y' and 'c', rule out the allocated prompt in either case, because
  // the letter was lowercased above.
  if (order->back_orders == -1 && (order->mode & order_mode::allocates) && back_to_back != 'y' && back_to_back != 'c')
    putfield(form, "qty_prompt", fmsg("st_allocated_qty", 0), 0);
  // Tested last, so when both conditions hold the required-quantity prompt replaces the allocated
  // one.
  if (line->ordered_qty_kept == -1) putfield(form, "qty_prompt", fmsg("st_required_qty", 0), 0);
  line->mult_unit_names[0] = Get_useform();
  line->mult_unit_names[1] = form;
  *Geterrcode() = status;
}

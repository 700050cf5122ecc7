// The stock-quantity window and the alternative selling-unit window of an
// order line's quantity.
#include "src/discounts/units/unit_windows.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/discounts/units/unit_window_fields.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stock_table.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Both windows open this one form. The stock-quantity window types into "stock_qty" and shows
// "sell_qty" as the result; the selling-unit window does the reverse.
constexpr const char* unit_windows_form = "unit_details";

// One entry of the quantity field; the key that ended it.
int quantity_entry(const char* field, char* text, const std::string& format, int line) {
  fkeys(fmsg("list_189", 0), 0);
  setkeys(fkey::abandon, 1, fkey::f8, 1, fkey::accept, 1, 0);
  WRecordSourceLocation("GETFIELD", "op_units", line);
  getfield(unit_windows_form, 1, 1, field, text, format.c_str(), 0);
  setkeys(0);
  return *Getfnkey();
}

}  // namespace

// The selling quantity is converted to stock units to fill the field. Each valid F8 or accept
// converts the typed stock quantity back and shows the selling quantity. F8 stays in the window,
// accept ends it.
const char* stock_qty_entry(const stock_rec* stock, double* selling_qty, const char* selling_unit, double factor,
                            const char* op, int stock_decimals, int selling_decimals, double multiple) {
  static char result[64];
  ScopedApp app("op", "op_mult_units");
  openform(unit_windows_form);
  const std::string factor_text = encnum(factor);
  // A working copy: the caller's quantity is written only after accept, so an F8 followed by
  // abandon leaves it as it was.
  double selling = *selling_qty;
  putfield(unit_windows_form, "stock_unit", stock->unit, "sell_unit", selling_unit, "sell_qty",
           unit_quantity_text(selling, selling_decimals).c_str(), "factor", factor_text.c_str(), "operator", op, 0);
  // The quantity text is padded to at least 20 characters; 24 bytes leave room for three more and
  // the terminator before it is cut.
  char stock_text[24];
  std::snprintf(stock_text, sizeof stock_text, "%s",
                unit_quantity_text(factor_convert(selling, stock_decimals, factor, op), stock_decimals).c_str());
  int key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    key = quantity_entry("stock_qty", stock_text, unit_entry_format(stock_decimals), __LINE__);
    // Abandon also takes this way out: the loop condition then ends the window without checking
    // what was typed.
    if (key != fkey::f8 && key != fkey::accept) continue;
    double quantity = 0;
    if (!unit_typed_quantity(stock_text, stock_decimals, &quantity)) {
      // Clearing the key keeps the window open even when accept was pressed, with the refused text
      // still in the buffer to be corrected.
      key = 0;
    } else if (!is_multiple(quantity, multiple)) {
      fpopmsg("invalid_qty_conv", 0);
      key = 0;
    } else {
      // Accept passes through here too, so the quantity handed back belongs to the text accepted
      // and not to an earlier F8.
      selling = factor_unconvert(quantity, selling_decimals, factor, op);
      putfield(unit_windows_form, "sell_qty", unit_quantity_text(selling, selling_decimals).c_str(), 0);
    }
  }
  if (key == fkey::accept) *selling_qty = selling;
  closform(unit_windows_form);
  std::snprintf(result, sizeof result, "%s", unit_quantity_text(*selling_qty, selling_decimals).c_str());
  return result;
}

// Unlike stock_qty_entry, this writes the caller's stock quantity at each valid F8 or accept, so a
// value worked out by F8 stays there even when abandon follows.
void op_selling_units(const stock_rec* stock, double* stock_qty, int decimals) {
  ScopedApp app("op", "op_selling_units");
  // The product's unit counts only with a name and a factor other than zero. Otherwise a blank
  // unit and factor 1 are used, which also keeps the division below from dividing by zero.
  const bool own_unit = !blank_text(stock->selling_unit, 6) && stock->selling_factor != 0;
  const std::string unit = own_unit ? fit_text(stock->selling_unit, 6) : fit_text("", 6);
  const double factor = own_unit ? stock->selling_factor : 1;
  openform(unit_windows_form);
  char selling_text[24];
  // Stock units divided by the factor: at factor 12, a stock quantity of 36 is offered as 3, and
  // typing 4 turns it into 48.
  std::snprintf(selling_text, sizeof selling_text, "%s",
                unit_quantity_text(round_up_to_decimals(*stock_qty / factor, decimals), decimals).c_str());
  const std::string stored_factor = encnum(stock->selling_factor);
  putfield(unit_windows_form, "stock_unit", stock->unit, "stock_qty", unit_quantity_text(*stock_qty, decimals).c_str(), "factor",
           stored_factor.c_str(), "sell_unit", unit.c_str(), 0);
  int key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    key = quantity_entry("sell_qty", selling_text, unit_entry_format(decimals), __LINE__);
    if (key != fkey::f8 && key != fkey::accept) continue;
    double selling = 0;
    if (!unit_typed_quantity(selling_text, decimals, &selling)) {
      // A refused text leaves the stock quantity and the form at the last valid figures.
      key = 0;
      continue;
    }
    *stock_qty = round_up_to_decimals(selling * factor, decimals);
    putfield(unit_windows_form, "stock_qty", unit_quantity_text(*stock_qty, decimals).c_str(), 0);
  }
  closform(unit_windows_form);
}

namespace {
// Provided to the order lines: the selling-unit window; the stock-quantity window.
[[maybe_unused]] const bool op_selling_units_provided_to_orderlines =
    orderlines_upper_calls().op_selling_units.provide(op_selling_units) &&
    orderlines_upper_calls().stock_qty_entry.provide(stock_qty_entry);
}  // namespace

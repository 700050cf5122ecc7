// The order-unit window of an order line's quantity: order unit, selling
// unit and stock unit, with the stock quantity kept on its multiple.
#include <cstdio>
#include <cstring>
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
#include "src/discounts/units/order_units.h"
#include "src/discounts/units/unit_window_fields.h"
#include "src/discounts/units/unit_windows.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/unit_browse.h"
#include "src/stock/rows/stock_table.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Lets the operator enter an order line's quantity in another unit and carries it along the chain
// order unit, selling unit, stock unit. op_mult_units fills one MultUnits and loops over
// input_round until the abandon or accept key comes back. In order mode a round checks the unit
// first and then converts the quantity down to stock; in stock mode it converts a typed stock
// quantity back up. Both ways write the selling quantity through the caller's pointer and rebuild
// the texts that the next round shows.
constexpr const char* mult_units_window_form = "alt_unit_details";
constexpr const char* mult_units_window_source = "op_mult_units";

// The window's state for one call.
struct MultUnits {
  const stock_rec* stock;
  // The caller's own variable, written by each successful calculation and not just when the window
  // is accepted.
  double* selling_qty;
  char selling_unit[8];
  double selling_factor;
  char selling_op[2];
  int stock_decimals, selling_decimals;
  // With 0 any quantity at the stock decimals is valid.
  double multiple;
  char order_unit[8] = "";
  double order_factor = 1;
  char order_op[2] = "*";
  // Holds until validate_unit has read the unit's own decimals.
  int order_decimals = 3;
  bool unit_valid = false;
  // Both the text shown and the buffer typed into, so a refresh overwrites what was typed.
  char order_text[24] = "";
  double stock_qty = 0;
  char stock_text[24] = "";
  bool stock_mode = false;
  // Field the cursor starts on in order mode: 1 the unit, 2 the quantity.
  int start = 2;
};

// The quantity texts and the order factor shown again from the values.
void show(const MultUnits& w) {
  std::string order_factor = encnum(w.order_factor), selling_factor = encnum(w.selling_factor);
  putfield(mult_units_window_form, "st_unit", w.stock->unit, "sl_unit", w.selling_unit, "or_unit", w.order_unit, "st_qty", w.stock_text,
           "sl_qty", unit_quantity_text(*w.selling_qty, w.selling_decimals).c_str(), "or_qty", w.order_text,
           "sl_factor", selling_factor.c_str(), "or_factor", order_factor.c_str(), "sl_op", w.selling_op, "or_op",
           w.order_op, 0);
}

// The order quantity is passed in because the state keeps it only as text; stock_qty must be set
// before the call.
void mult_units_window_refresh(MultUnits& w, double order_qty) {
  std::snprintf(w.order_text, sizeof w.order_text, "%s", unit_quantity_text(order_qty, w.order_decimals).c_str());
  std::snprintf(w.stock_text, sizeof w.stock_text, "%s", unit_quantity_text(w.stock_qty, w.stock_decimals).c_str());
}

// The order unit checked: its decimals and conversion to the selling unit.
bool validate_unit(MultUnits& w) {
  // Decimals, factor and operator are read into locals and stored once both checks pass, so a
  // refused unit leaves the previous conversion whole.
  int decimals = w.order_decimals;
  if (!order_unit_decimals(w.order_unit, &decimals)) {
    fpopmsg("invalid_unit", 0);
    w.start = 1;
    return false;
  }
  double factor = 1;
  char op[2] = "*";
  if (!order_unit_conversion(w.stock, w.selling_unit, w.order_unit, &factor, op)) {
    fpopmsg("no_conv_details", 0);
    return false;
  }
  w.order_decimals = decimals;
  w.order_factor = factor;
  std::snprintf(w.order_op, sizeof w.order_op, "%s", op);
  w.unit_valid = true;
  return true;
}

// The lower and higher valid quantities offered: F4 the lower, F8 the
// higher, F1 keeps the quantity as converted.
double choose_bracket(double quantity, double lower, double higher, const double (&order)[2],
                      const double (&selling)[2], const MultUnits& w) {
  // Index 0 of both arrays belongs to the lower quantity and index 1 to the higher. The normal
  // selling and stock quantities are blanked meanwhile, and the next show puts them back.
  putfield(mult_units_window_form, "lo_qty", unit_quantity_text(order[0], w.order_decimals).c_str(), "hi_qty",
           unit_quantity_text(order[1], w.order_decimals).c_str(), "units", w.order_unit, "st_lo_qty",
           unit_quantity_text(lower, w.stock_decimals).c_str(), "st_hi_qty",
           unit_quantity_text(higher, w.stock_decimals).c_str(), "st_units", w.stock->unit, "sl_lo_qty",
           unit_quantity_text(selling[0], w.selling_decimals).c_str(), "sl_hi_qty",
           unit_quantity_text(selling[1], w.selling_decimals).c_str(), "sl_units", w.selling_unit, "sl_qty", "",
           "st_qty", "", 0);
  fkeys(fmsg("list_148", 0), 0);
  allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
  WRecordSourceLocation("GETKEY", mult_units_window_source, __LINE__);
  const int key = getkey(1);
  putfield(mult_units_window_form, "lo_qty", "", "hi_qty", "", "units", "", "st_lo_qty", "", "st_hi_qty", "", "st_units", "", "sl_lo_qty",
           "", "sl_hi_qty", "", "sl_units", "", 0);
  if (key == fkey::f4) return lower;
  if (key == fkey::f8) return higher;
  return quantity;
}

// The order quantity converted down the chain and put on a valid stock
// quantity. False when it is no quantity.
bool order_quantity(MultUnits& w) {
  double order_qty = 0;
  if (!unit_typed_quantity(w.order_text, w.order_decimals, &order_qty)) return false;
  // Nine decimals are kept on the way down, so that rounding to a unit's own decimals happens only
  // when the valid quantities are converted back up.
  double selling = factor_convert(order_qty, 9, w.order_factor, w.order_op);
  double quantity = factor_convert(selling, 9, w.selling_factor, w.selling_op);
  double lower = 0, higher = 0;
  stock_qty_brackets(&lower, &higher, quantity, w.stock_decimals, w.multiple);
  // The two valid stock quantities are taken back up the chain, giving the selling and order
  // quantities that belong to each.
  const double sl[2] = {factor_unconvert(lower, w.selling_decimals, w.selling_factor, w.selling_op),
                        factor_unconvert(higher, w.selling_decimals, w.selling_factor, w.selling_op)};
  const double ord[2] = {factor_unconvert(sl[0], w.order_decimals, w.order_factor, w.order_op),
                         factor_unconvert(sl[1], w.order_decimals, w.order_factor, w.order_op)};
  // Nothing valid but zero lies below, so the higher quantity is taken without asking: with a
  // multiple of 6 and factors of 1, typing 4 gives 6.
  if (lower == 0) {
    quantity = higher;
    selling = sl[1];
    order_qty = ord[1];
  } else {
    // A typed quantity equal to the nearer valid one at the order decimals is moved onto it
    // silently. Otherwise the choice is offered unless the stock quantity is already a multiple.
    // With a multiple of 6 and factors of 1, 15 lies between 12 and 18; the tie picks 12, 15
    // differs from it, and the operator is asked.
    const int nearer = (order_qty - ord[0]) > (ord[1] - order_qty) ? 1 : 0;
    if (order_qty == vemoround(ord[nearer], w.order_decimals, 0))
      quantity = nearer ? higher : lower;
    else if (!(w.multiple != 0 && is_multiple(quantity, w.multiple)))
      quantity = choose_bracket(quantity, lower, higher, ord, sl, w);
    // Exact comparison works because the chosen value is a copy of lower or higher. After F1 it
    // normally matches neither, and the typed order quantity stays with its converted selling
    // quantity.
    if (quantity == lower) {
      order_qty = ord[0];
      selling = sl[0];
    } else if (quantity == higher) {
      order_qty = ord[1];
      selling = sl[1];
    }
  }
  *w.selling_qty = selling;
  w.stock_qty = quantity;
  mult_units_window_refresh(w, order_qty);
  return true;
}

// The stock quantity typed: the selling and order quantities follow it.
bool stock_quantity(MultUnits& w) {
  double quantity = 0;
  if (!unit_typed_quantity(w.stock_text, w.stock_decimals, &quantity)) return false;
  w.stock_qty = quantity;
  *w.selling_qty = factor_unconvert(quantity, w.selling_decimals, w.selling_factor, w.selling_op);
  // The order quantity is worked out from the selling quantity already rounded to its decimals, so
  // the two shown agree with each other.
  mult_units_window_refresh(w, factor_unconvert(*w.selling_qty, w.order_decimals, w.order_factor, w.order_op));
  return true;
}

// One input round; the key that ended it, 0 when it was cancelled.
int input_round(MultUnits& w) {
  show(w);
  if (w.stock_mode) {
    fkeys(fmsg("list_12u7o89", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f7, 1, fkey::f8, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", mult_units_window_source, __LINE__);
    getfield(mult_units_window_form, 1, 1, "st_qty", w.stock_text, unit_entry_format(w.stock_decimals).c_str(), 0);
  } else {
    fkeys(fmsg("list_12u7s89", 0), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f7, 1, fkey::f8, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", mult_units_window_source, __LINE__);
    getfield(mult_units_window_form, w.start, 1, "or_unit", w.order_unit, "S6", "or_qty", w.order_text,
             unit_entry_format(w.order_decimals).c_str(), 0);
  }
  setkeys(0);
  // Reset before the checks below, since validate_unit may set it back to 1 to return the cursor
  // to a bad unit.
  w.start = 2;
  const int key = *Getfnkey();
  if (w.stock_mode) {
    // F7 skips this calculation, so a stock quantity just typed is not taken over when the mode
    // changes.
    if ((key == fkey::f8 || key == fkey::accept) && !stock_quantity(w)) return 0;
    return key;
  }
  if (key == fkey::lookup) {
    unit_browse(w.order_unit, 0);
    // Returning 0 keeps the window open, and the unit is checked in a later round.
    return 0;
  }
  if (key != fkey::f7 && key != fkey::f8 && key != fkey::accept) return key;
  // F7 passes this check too, so stock mode is entered only with a conversion for the order unit.
  if (!validate_unit(w)) return 0;
  if ((key == fkey::f8 || key == fkey::accept) && !order_quantity(w)) return 0;
  return key;
}

}  // namespace

const char* op_mult_units(const stock_rec* stock, double* selling_qty, const char* selling_unit, double factor,
                          const char* op, int stock_decimals, int selling_decimals, double multiple) {
  // The next call overwrites this buffer, so a caller must use or copy the text before then.
  static char result[64];
  // Needed for the text returned on abandon, as F8 may have changed *selling_qty by then.
  const double passed_in = *selling_qty;
  ScopedApp app("op", "op_mult_units");
  MultUnits w{stock, selling_qty, "", factor, "", stock_decimals, selling_decimals, multiple};
  std::snprintf(w.selling_unit, sizeof w.selling_unit, "%.6s", selling_unit);
  std::snprintf(w.selling_op, sizeof w.selling_op, "%.1s", op);
  const bool by_value = fit_text(selling_unit, 6) == "*value";
  if (by_value) {
    // "*value" converts to any unit at factor 1, multiplying.
    w.selling_factor = 1;
    std::snprintf(w.selling_op, sizeof w.selling_op, "*");
    w.multiple = 1;
    w.start = 1;
  } else {
    // The order unit starts as the selling unit without its leading star, which is why the factor
    // of 1 holds at first.
    std::snprintf(w.order_unit, sizeof w.order_unit, "%.6s", selling_unit[0] == '*' ? selling_unit + 1 : selling_unit);
  }
  // Must follow the "*value" case, which replaces the selling factor and operator used here.
  w.stock_qty = factor_convert(*selling_qty, stock_decimals, w.selling_factor, w.selling_op);
  mult_units_window_refresh(w, *selling_qty);
  openform(mult_units_window_form);
  int key = 0;
  while (key != fkey::abandon && key != fkey::accept) {
    key = input_round(w);
    // F8 recalculates and stays in the window, as does a round that returned 0.
    if (key == fkey::f7) {
      w.stock_mode = !w.stock_mode;
      w.start = 1;
    }
  }
  closform(mult_units_window_form);
  std::snprintf(result, sizeof result, "%s",
                unit_quantity_text(key == fkey::accept ? *selling_qty : passed_in, selling_decimals).c_str());
  return result;
}

namespace {
// Provided to the order lines: the multiple-unit window.
[[maybe_unused]] const bool op_mult_units_provided_to_orderlines =
    orderlines_upper_calls().op_mult_units.provide(op_mult_units);
}  // namespace

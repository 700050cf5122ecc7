// The quantity checks of an entered line in order entry and invoice entry.
#include "src/orderlines/detail_steps/line_quantities.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/module_switches.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/line_units.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/common/general_text.h"

namespace {

// Turns the quantity texts of an entered line into checked numbers, in the line's own unit and in
// stock units. Order entry takes the ordered quantity first, because the allocation and the
// back-order pick are measured against it; the stock-unit figures are then compared with the
// line's snapshot, the despatch units and the free stock. Invoice entry reads one despatched
// quantity, or takes it from the snapshot, and on success values a line already stored and marks
// it despatched. Both entry points rely on the unit factor and pack size being set on the line and
// work area beforehand.
constexpr std::size_t pick_half = sizeof(line_ctx::bo_pick_qty) / 2;

bool serial_numbered(const opdet_rec& l) { return l.serial_ind[0] == 'S'; }

bool value_only(const opdet_rec& l) { return std::strncmp(l.unit, "*value", 6) == 0; }

// A typed quantity: whole for a serial-numbered product, else to the unit's
// decimals; false for no number or too many decimals.
bool read_quantity(const char* text, const order_ctx& order, const opdet_rec& l, double* value) {
  return numchk(text, value, serial_numbered(l) ? 0 : order.currency->qty2_decimals) == 0;
}

// With multiple units and the unit screen, quantities are whole packs.
bool whole_packs(const order_ctx& order, const line_ctx& line, const stock_context& work, double quantity) {
  // The pack size is checked only while unit_details is set, which the unit check does for a unit
  // other than the selling unit. With a pack size of 12, 24 passes and 30 is refused.
  return order.unit_mode < 1 || !line.unit_details || is_multiple(quantity, work.unit_check[1]);
}

// Uses the factor held on the line, so the unit must be settled before this is called. The
// operator is made into a one-character string because the factor routine takes text.
double to_stock_units(const order_ctx& order, const opdet_rec& l, double quantity) {
  const opdet_conversion conversion = opdet_unit_conversion(l);
  const char op[2] = {conversion.conv_operator, '\0'};
  return factor_convert(quantity, order.currency->qty_decimals, conversion.factor, op);
}

// The inverse of to_stock_units; the caller gives the decimals of the result.
double to_line_unit(const opdet_rec& l, double quantity, int decimals) {
  const opdet_conversion conversion = opdet_unit_conversion(l);
  const char op[2] = {conversion.conv_operator, '\0'};
  return factor_unconvert(quantity, decimals, conversion.factor, op);
}

// The result is 0 in every case, so that a check can show the message, set the field and return in
// one statement.
int line_quantities_refuse(const char* message, stock_context* work, int field) {
  fpopmsg(message, 0);
  work->return_field = field;
  return 0;
}

// Keeps a stock line that is already stored out of the back-to-back zeroing in default_allocation,
// so its allocation is left for read_allocation to read.
bool new_or_not_product(const line_ctx& line) {
  return line.reading != -1 || line.summary.line_type[0] != opdet_line_type::stock;
}

// Allocations are not entered: none on forward orders, standard orders,
// quotations and new back-to-back stock lines; everything ordered on other
// sales orders that do not enter allocations.
void default_allocation(const order_ctx& order, line_ctx& line, char (&alloc_text)[30]) {
  // alloc_text is the same text that read_allocation reads afterwards, so what is set here passes
  // through the ordinary checks. In the remaining cases the text stays as entered.
  opdet_rec& l = line.line;
  const char back_to_back = ophead_back_to_back(*order.header);
  const bool forward = order.header->status[0] == '1';
  if (forward || (order.mode & (order_mode::standard_order | order_mode::quotation)) ||
      ((back_to_back == 'y' || back_to_back == 'c') && opdet_stock(l) && new_or_not_product(line))) {
    l.unit_qty_allocated = l.qty_allocated = 0;
    std::snprintf(alloc_text, sizeof alloc_text, "0     ");
  } else if (order.back_orders != -1 && (order.mode & order_mode::allocates)) {
    // Copying the ordered text makes both quantities equal: an ordered 10 gives an allocated 10.
    std::snprintf(alloc_text, sizeof alloc_text, "%s", line_price_texts(line).qty[0]);
  }
}

// The allocated quantity from its text; false when it is refused.
bool read_allocation(const order_ctx& order, line_ctx& line, const stock_context& work) {
  opdet_rec& l = line.line;
  const char* text = line_price_texts(line).qty[1];
  if (blank_text(text, std::strlen(text))) {
    // A blank allocation means everything ordered, except for stock lines with both projects on,
    // where it means nothing. unit_qty_ordered must therefore be set before this call.
    const bool none = UsingProject("DA0283") && UsingProject("DA0546") && opdet_stock(l);
    l.unit_qty_allocated = none ? 0 : l.unit_qty_ordered;
    return true;
  }
  double allocated = 0;
  // An allocation may run from 0 up to the ordered quantity, both ends included.
  if (!read_quantity(text, order, l, &allocated) || allocated < 0 || allocated > l.unit_qty_ordered ||
      !whole_packs(order, line, work, allocated))
    return false;
  l.unit_qty_allocated = allocated;
  return true;
}

// The pick may only take what the allocation leaves: with 10 ordered and 6 allocated, 4 passes and
// 5 is refused. It must run after read_allocation, and the pick is kept in the line's unit; the
// caller works out the stock-unit figure.
bool read_back_order_pick(const order_ctx& order, line_ctx& line, const stock_context& work) {
  opdet_rec& l = line.line;
  double pick = 0;
  if (!read_quantity(line.bo_pick_qty, order, l, &pick) || pick < 0 ||
      pick + l.unit_qty_allocated > l.unit_qty_ordered || !whole_packs(order, line, work, pick))
    return false;
  line.line_ext.dttrpick = pick;
  return true;
}

// Ordered and allocated against the snapshot and the short-line result.
bool short_line_ok(const order_ctx& order, const line_ctx& line, const stock_context& work) {
  // Compares stock-unit quantities, so both must have been converted first. With short_line -1
  // neither may differ from the snapshot; with 0 on an order of status 6, ordered and allocated
  // must match unless the order is in pick confirmation.
  const opdet_rec& l = line.line;
  if (work.short_line == -1 &&
      (l.qty_ordered != line.summary.qty_ordered || l.qty_allocated != line.summary.qty_moved)) {
    fpopmsg("backorder_line", 0);
    return false;
  }
  if (work.short_line == 0 && order.header->status[0] == '6' && l.qty_ordered != l.qty_allocated &&
      !(order.mode & order_mode::pick_confirm)) {
    fpopmsg("qty_inv_no_bckord", 0);
    return false;
  }
  return true;
}

// Applies to stock lines with unit kind D, P or B. The converted figures are dropped; what counts
// is whether a conversion exists. The allocation is tried separately only when it differs from the
// ordered quantity.
bool despatch_units_ok(const order_ctx& order, const line_ctx& line, const stock_context& work) {
  const opdet_rec& l = line.line;
  const char kind = work.row.unit_kind[0];
  if (order.unit_mode < 1 || !opdet_stock(l) || (kind != 'D' && kind != 'P' && kind != 'B')) return true;
  double converted = 0;
  int decimals = 0;
  if (!despatch_conversion_check(l.qty_ordered, &converted, &decimals, 0, &work.row)) return false;
  return l.qty_allocated == l.qty_ordered ||
         despatch_conversion_check(l.qty_allocated, &converted, &decimals, 0, &work.row);
}

// An entered allocation may not take more than is free; with DA0432 it is
// cut to the free quantity instead.
bool free_stock_ok(const order_ctx& order, line_ctx& line, stock_context* work) {
  opdet_rec& l = line.line;
  if (!opdet_stock(l) || opdet_bundle(l) || opdet_bundle_component(l) || order.back_orders != -1 ||
      ophead_back_to_back(*order.header) != 'n')
    return true;
  const double free = work->free_qty;
  // Free stock of zero or less counts as none: with -3 free, an allocation of 2 is too much but 0
  // still passes.
  const bool too_much = free > 0 ? l.qty_allocated > free : l.qty_allocated > 0;
  if (!too_much) return true;
  if (!UsingDA0432()) return line_quantities_refuse("insufficient_stock", work, 2) != 0;
  l.qty_allocated = free > 0 ? free : 0;
  // The line-unit quantity is worked out again from the cut one, so the two stay in step: with 5
  // free, an allocation of 8 becomes 5 in stock units.
  l.unit_qty_allocated = to_line_unit(l, l.qty_allocated, order.currency->value_decimals);
  return true;
}

}  // namespace

// The setting has to match LINES exactly. When this is false the pick text is not read and the
// stock-unit pick is set to 0.
bool back_order_pick_lines() {
  return UsingProject("DA0609") && std::strcmp(SysKeyValue("OPBACKPICK", "10"), "LINES") == 0;
}

// Quantities are written to the line as they are read, so a refusal can leave some of them
// changed; a caller must not take 0 to mean that the line is untouched.
int order_quantity_validate(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  price_text_block& texts = line_price_texts(*line);
  double ordered = 0;
  if (!read_quantity(texts.qty[0], *order, l, &ordered) || ordered <= 0 ||
      !whole_packs(*order, *line, *work, ordered))
    return line_quantities_refuse("quantity_invalid", work, 1);
  l.unit_qty_ordered = ordered;

  // The default has to be in the text before read_allocation reads it, and the ordered quantity
  // has to be on the line before either.
  default_allocation(*order, *line, texts.qty[1]);
  if (!read_allocation(*order, *line, *work)) return line_quantities_refuse("quantity_invalid", work, 2);
  const bool pick_lines = back_order_pick_lines();
  if (pick_lines && !read_back_order_pick(*order, *line, *work)) return line_quantities_refuse("quantity_invalid", work, 3);

  // Converted only after all the typed quantities have passed, and before the checks below, which
  // compare stock units.
  l.qty_ordered = to_stock_units(*order, l, l.unit_qty_ordered);
  l.qty_allocated = to_stock_units(*order, l, l.unit_qty_allocated);
  line->line_ext.dtpick = pick_lines ? to_stock_units(*order, l, line->line_ext.dttrpick) : 0;

  if (!short_line_ok(*order, *line, *work)) return 0;
  if (!despatch_units_ok(*order, *line, *work)) return 0;
  if (!free_stock_ok(*order, *line, work)) return 0;
  std::snprintf(line->qty_text, sizeof line->qty_text, "%.20s", texts.qty[1]);
  return 1;
}

int invoice_quantity_validate(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  const char* text = line_price_texts(*line).qty[1];
  // A blank text is accepted only when ordered_qty_kept is -1; the snapshot then supplies both
  // units and no conversion is made. Otherwise a number above zero must be entered.
  if (!blank_text(text, std::strlen(text)) || line->ordered_qty_kept != -1) {
    double despatched = 0;
    if (numchk(text, &despatched, serial_numbered(l) ? 0 : order->currency->qty2_decimals) != 0 ||
        despatched <= 0)
      return line_quantities_refuse("invalid_quantity", work, 1);
    if (!whole_packs(*order, *line, *work, despatched)) return line_quantities_refuse("quantity_invalid", work, 1);
    l.unit_qty_despatched = despatched;
    l.qty_despatched = to_stock_units(*order, l, despatched);
  } else {
    l.unit_qty_despatched = line->summary.unit_qty_moved;
    l.qty_despatched = line->summary.qty_moved;
  }
  // Tests the snapshot's quantity as well as a typed one. With 10 ordered, 12 is refused unless
  // over-despatch is allowed or ordered_qty_kept is not -1.
  if (l.unit_qty_despatched <= 0 ||
      (!order->allow_over_despatch && line->ordered_qty_kept == -1 && l.unit_qty_despatched > l.unit_qty_ordered))
    return line_quantities_refuse("invalid_quantity", work, 1);
  l.qty_ordered = to_stock_units(*order, l, l.unit_qty_ordered);
  l.qty_allocated = to_stock_units(*order, l, l.unit_qty_allocated);

  const bool queued = order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
  // Free stock limits the despatch only if the cost method is L or F or the document allocates.
  // Bundles, their components and value-only lines are exempt, as are lines with a project text
  // under DA0558.
  const bool costed_here = queued || (order->mode & order_mode::allocates);
  if ((order->mode & order_mode::invoice) && opdet_stock(l) && !opdet_bundle(l) && !opdet_bundle_component(l) &&
      !value_only(l) && costed_here && !(UsingDA0558() && !blank_text(line->project_text, std::strlen(line->project_text))) &&
      l.qty_despatched > work->free_qty) {
    char free[32];
    std::snprintf(free, sizeof free, order->currency->qty_format, work->free_qty);
    fpopmsg("insufficient_free", fit_text(free, 20).c_str(), line_item_unit(*line), 0);
    work->return_field = 1;
    return 0;
  }
  // A credit note that names its invoice may not credit more of a line than
  // it had: a higher quantity is cut back to it and shown again; the same
  // or a lower one is taken.
  if ((UsingProject("DA0611") || UsingDA0263()) && (order->mode & order_mode::credits_invoice) &&
      line->reading == -1 && opdet_stock(l) && l.qty_despatched > line->summary.qty_moved) {
    l.qty_despatched = line->summary.qty_moved;
    l.unit_qty_despatched = line->summary.unit_qty_moved;
    fpopmsg("quantity_exceeded", 0);
    work->return_field = 1;
    return 0;
  }
  // Valued once the quantity is final, from the stock-unit quantity. A new line is not valued
  // here.
  if (line->reading == -1)
    line_value_tax(&l.value, l.qty_despatched, l.net_price, &l, order->currency->value_decimals,
                   &line->line_lp.row, order->header_lp, &line->line_ext);
  // Reached only when every check has passed, so a refused line keeps its earlier status.
  l.order_line_status[0] = opdet_line_status::despatched;
  putarray(oi_line_form(), "back_ind", line->row, "D", 0);
  return 1;
}

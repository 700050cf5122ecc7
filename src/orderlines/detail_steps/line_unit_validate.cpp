// The unit of sale of an entered line.
#include "src/orderlines/detail_steps/line_unit_validate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/prices/line_unit_prices.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/units/line_units.h"
#include "src/pricing/units/product_units.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Settles the unit of sale of a line and what depends on it: the conversion factor, the pack size,
// the decimals and the unit screen. An unchanged stored line leaves early, a value-only unit takes
// a fixed factor of 1, and any other unit is checked against the product. The results go to the
// line, the work area and the order's currency, where the quantity checks read them, so this step
// comes before those.
constexpr const char* unit_screen = "mult_unit_screen";

bool value_unit(const char* unit) { return std::strncmp(unit, "*value", 6) == 0; }

// The product's own digit wins, so '3' gives three decimals; anything but a digit falls back to
// the currency's setting.
int unit_decimals(const order_ctx& order, const stock_context& work) {
  const char digit = work.row.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : order.currency->qty2_decimals;
}

// A quantity text rounded to the decimals, as the form shows it.
void round_text(char (&text)[30], int decimals) {
  // An empty text stays empty, since the quantity checks treat a blank differently from an entered
  // 0. With two decimals, 2.456 becomes 2.46.
  if (text[0] == '\0') return;
  std::snprintf(text, sizeof text, "%20.*f", decimals, vemoround(std::strtod(text, nullptr), decimals, 0));
}

bool unchanged_line(const line_ctx& line) {
  const opdet_rec& l = line.line;
  const line_summary& s = line.summary;
  return line.reading == -1 && std::strncmp(l.unit, s.unit, 6) == 0 && l.unit_qty_ordered == s.unit_qty_ordered &&
         l.unit_qty_allocated == s.unit_qty_moved && stock_key(l.warehouse, l.product) == s.stock_key;
}

bool line_unit_validate_serial_handled(const line_ctx& line) { return UsingDA0729() && line.product_tax_flag; }

// Quantities and values follow the unit; with product conversions the
// pricing unit does too. The factor to the selling unit is the answer.
int convert_line(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  // The pricing unit is reset only for a new line or a changed unit or product; otherwise a
  // pricing unit already on the line would be overwritten.
  const bool changed = line->reading != -1 || std::strncmp(l.unit, line->summary.unit, 6) != 0 ||
                       stock_key(l.warehouse, l.product) != line->summary.stock_key;
  oi_line_stock_qtys(order->mode, order->back_orders, line->ordered_qty_kept, order->currency, &l);
  line_values_convert(&l, order->currency->stock_value_decimals);
  if (product_conversions_on() && changed) line_pricing_unit_reset(&l);
  double factor = 0;
  char op[2] = {};
  // Only success counts here; the factor and operator are dropped. A refusal comes after the
  // quantities and values have already been converted.
  return unit_conversion_factor(work->key, l.unit, line_item_unit(*line), work->row.selling_unit, &factor, op, 1,
                                "*", &work->row, 1, 2) != 0;
}

int value_only_unit(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  order->currency->value_decimals = order->currency->qty2_decimals;
  // There is no pack to keep to, and the factor of 1 below makes the line's unit and the stock
  // unit the same.
  work->unit_check[0] = work->unit_check[1] = 0;
  l.conv_operator[0] = '*';
  l.conv_operator[1] = '\0';
  l.conv_factor = 1;
  if (!convert_line(order, line, work)) return 0;
  oi_value_formats(order->currency);
  return 1;
}

}  // namespace

// The search prices are copied along with the unit, so that they always belong to the unit they
// stand beside.
void line_pricing_unit_reset(opdet_rec* line) {
  std::snprintf(line->alt_unit, sizeof line->alt_unit, "%-6.6s", line->unit);
  line->search_list_price = line->unit_list_price;
  line->search_net_price = line->unit_net_price;
  line->search_discount = line->unit_discount;
}

// A cost converts the opposite way to a quantity: where one pack makes 12 stock units, a cost of
// 24 per pack is 2 per stock unit. The line's factor must already be set.
void line_cost_to_stock_units(opdet_rec& line, int decimals) {
  const opdet_conversion conversion = opdet_unit_conversion(line);
  const char op[2] = {conversion.conv_operator, '\0'};
  line.cost = factor_unconvert(line.unit_cost, decimals, conversion.factor, op);
}

int line_unit_validate(order_ctx* order, line_ctx* line, stock_context* work, int mode) {
  opdet_rec& l = line->line;
  price_text_block& texts = line_price_texts(*line);
  const int decimals = unit_decimals(*order, *work);
  round_text(texts.qty[0], decimals);
  round_text(texts.qty[1], decimals);
  // Leaves the factor, the pack size and the currency's decimals as they were.
  if (unchanged_line(*line)) return 1;
  if (value_unit(l.unit)) return value_only_unit(order, line, work);

  // Fills the factor, the decimals and the pack size that the quantity checks use later; a refused
  // unit ends the step with 0.
  if (!line_unit_check(work->key, &work->row, l.unit, l.unit_qty_dec, 1, l.conv_operator, &l.conv_factor, 1,
                       order->currency->stock_qty_decimals, -1, &work->unit_check[0], &work->unit_check[1],
                       work->line_kind, mode))
    return 0;
  // Set before the formats are rebuilt so that they follow the unit. Typed quantities are held to
  // these decimals too: with 0, an entry of 1.5 is refused.
  if (l.unit_qty_dec[0] >= '0' && l.unit_qty_dec[0] <= '9') order->currency->qty2_decimals = l.unit_qty_dec[0] - '0';
  oi_value_formats(order->currency);
  if (order->unit_mode < 1) return 1;

  if (std::strncmp(l.unit, work->row.selling_unit, 6) == 0) {
    // Clearing unit_details also switches off the whole-pack check for the selling unit.
    line->unit_details = 0;
    closform(unit_screen);
    return 1;
  }
  line->unit_details = 1;
  if (!line_unit_validate_serial_handled(*line)) {
    oi_mult_unit_screen(order, line);
    oi_unit_screen_show(order, line);
  }
  // A new line is converted here only with product conversions on and no currency code on the
  // order.
  if (line->reading == -1 || (product_conversions_on() && order->currency->currency_code[0] == '\0'))
    return convert_line(order, line, work);
  return 1;
}

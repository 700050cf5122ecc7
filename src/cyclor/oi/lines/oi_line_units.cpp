// Line units and quantity formats of the order-input library.
#include "src/cyclor/oi/lines/oi_line_units.h"

#include "src/cyclor/oi/lines/oi_line_texts.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/pricing/prices/line_unit_prices.h"
#include "src/pricing/units/line_units.h"
#include "src/pricing/units/product_units.h"

namespace {

// A unit without trailing blanks and, when asked, without its leading "*".
std::string unit_text(const char* unit, bool drop_star) {
  std::string text(unit);
  if (drop_star && !text.empty() && text[0] == '*') text.erase(0, 1);
  const auto end = text.find_last_not_of(' ');
  // A text of blanks alone has no last non-blank character and is erased from the start, giving an
  // empty unit. With the star dropped, "*box  " becomes "box".
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

int oi_line_units(order_ctx* order, line_ctx* line, stock_context* stock) {
  currency_ctx* currency = order->currency;
  opdet_rec& row = line->line;
  oi_line_decimals(order, line);
  line->two_units = 0;
  // The stock row must have its decimals before the unit check and the conversion lookup below,
  // since both are handed that row.
  if (stock->line_kind & line_kind::copy_decimals)
    std::snprintf(stock->row.qty_decimals, sizeof stock->row.qty_decimals, "%s", row.qty_dec);

  // A line with a single unit needs no check and counts as valid.
  int result = 1;
  if (order->unit_mode >= 1) {
    const std::string stock_unit = unit_text(line_item_unit(*line), false);
    const std::string sale_unit = unit_text(row.unit, true);
    // The "*value" test uses the text with its star, because sale_unit has already lost it. A unit
    // "*box" against the stock unit "box" compares as equal, so the line stays at one unit and no
    // factor is checked.
    if (!sale_unit.empty() && !stock_unit.empty() && unit_text(row.unit, false) != "*value" &&
        sale_unit != stock_unit) {
      line->two_units = 1;
      // The check is given the unit as it is compared: without its star.
      char unit[7];
      std::snprintf(unit, sizeof unit, "%s", sale_unit.c_str());
      result = line_unit_check(stock->key, &stock->row, unit, row.unit_qty_dec, 1, row.conv_operator,
                               &row.conv_factor, 1, currency->stock_qty_decimals, -1, &stock->unit_check[0],
                               &stock->unit_check[1], stock->line_kind, -1);
    }
  }
  row.search_list_price = row.list_price;
  row.search_net_price = row.list_price;
  // New lines stop here, and so do lines whose unit check failed: the steps below work from the
  // row's conversion factor, which is not usable then.
  if (!line->reading || result == 0) return result;

  line_values_convert(&row, currency->stock_value_decimals);
  oi_line_stock_qtys(order->mode, order->back_orders, line->ordered_qty_kept, currency, &row);
  char stock_unit[7];
  std::snprintf(stock_unit, sizeof stock_unit, "%s", line_item_unit(*line));
  // An empty pricing unit falls back to the stock unit. The copy takes the full size of alt_unit,
  // so the local buffer must never be shorter than that column.
  if (unit_text(row.alt_unit, false).empty()) std::memcpy(row.alt_unit, stock_unit, sizeof row.alt_unit);
  result = unit_conversion_factor(stock->key, row.alt_unit, stock_unit, row.unit, &row.alt_conv_factor,
                                  row.alt_conv_operator, row.conv_factor, row.conv_operator, &stock->row, 1,
                                  stock->line_kind);
  // The texts are rebuilt last, from the converted figures. When the pricing unit has no
  // conversion they are left as they were.
  if (result != 0) oi_line_price_show(order, line);
  return result;
}

// The formats are stored strings, so a change to qty_decimals or qty2_decimals has no effect on
// the texts fill_pair prints until this has run again.
void oi_value_formats(currency_ctx* currency) {
  oi_print_format(currency->qty_format, currency->qty_decimals);
  oi_field_format(currency->qty_field, currency->qty_decimals);
  oi_print_format(currency->qty2_format, currency->qty2_decimals);
  oi_field_format(currency->qty2_field, currency->qty2_decimals);
}

void oi_mult_unit_screen(order_ctx* order, line_ctx* line) {
  static const char* const form = "mult_unit_screen";
  // The status is kept here and stored at the end, so that the screen calls in between cannot
  // replace the result of opening the form.
  const int status = openform(form);
  const char back_to_back = static_cast<char>(std::tolower(static_cast<unsigned char>(order->header->back_to_back[0])));
  if (order->back_orders == -1 && (order->mode & order_mode::allocates) && back_to_back != 'y' && back_to_back != 'c')
    putfield(form, "qty_prompt", fmsg("st_allocated_qty", 0), 0);
  // Comes after the allocated prompt on purpose of order: when both conditions hold, the
  // required-quantity prompt is the one that stays.
  if (line->ordered_qty_kept == -1) putfield(form, "qty_prompt", fmsg("st_required_qty", 0), 0);
  line->mult_unit_names[0] = Get_useform();
  line->mult_unit_names[1] = form;
  *Geterrcode() = status;
}

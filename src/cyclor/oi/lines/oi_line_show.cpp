// The current order line on the line-details form and the multiple-unit
// screen, and the free stock of its product.
#include "src/cyclor/oi/lines/oi_line_show.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/salesledger/customer_internal.h"
#include "src/stock/updates/free_qty_formula.h"
#include "src/cyclor/oi/stock/line_free_qty.h"

namespace {

constexpr const char* kUnitScreen = "mult_unit_screen";
// bo_pick_qty holds two texts of equal size side by side: the first half goes to the details form,
// the second to the multiple-unit screen.
constexpr std::size_t kPickHalf = sizeof(line_ctx::bo_pick_qty) / 2;

// The format must take exactly one double; text beyond 63 characters is cut.
std::string oi_line_show_formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The back-order pick quantity is shown for lines of a company that picks
// back orders by line.
bool back_order_pick_lines() {
  return UsingProject("DA0609") && std::strcmp(SysKeyValue("OPBACKPICK", "10"), "LINES") == 0;
}

bool both_free_figures() { return UsingProject("DA0283") && UsingProject("DA0546"); }

// A special price is shown as its percentage, which becomes the line's
// discount; otherwise a line with price history shows the free-quantity text.
void settle_discount_text(char (&discount)[30], opdet_rec& row) {
  // Not only display: this branch also writes row.discount, so showing a line can change it. The
  // history text is tried only when the price is not special.
  if (is_special_price_text(discount)) {
    char text[32];
    row.discount = oi_special_price_pct(text, row.list_price, row.net_price, 1);
    std::snprintf(discount, sizeof discount, "%.29s", text);
  } else if (UsingDA0514() && line_history_exists(opdet_key_of(row).c_str())) {
    std::snprintf(discount, sizeof discount, "%s", fmsg("free_quantity", 0));
  }
}

// The line cost: of the allocated quantity without a stock row, else of the
// despatched quantity in direct invoice entry unless the ordered one is
// kept apart, else of the ordered quantity.
double line_cost(const order_ctx& order, const line_ctx& line, const stock_context& stock) {
  // With cost 2.5, allocated 4, despatched 6 and ordered 10, the result is 10 when no_update is
  // set, 15 in direct invoice entry with no ordered quantity kept, and 25 otherwise.
  const opdet_rec& row = line.line;
  if (stock.no_update) return row.cost * row.qty_allocated;
  if ((order.mode & order_mode::direct_invoice) && line.ordered_qty_kept == 0) return row.cost * row.qty_despatched;
  return row.cost * row.qty_ordered;
}

const char* second_quantity_field(const order_ctx& order) {
  return (order.mode & order_mode::sales_order) ? "all_quantity" : "despatch_quantity";
}

void blank_stock_messages(const char* form) {
  putfield(form, "stock_message", "", 0);
  // The second message field is written only under the same switches as in oi_stock_message, so
  // both fields are cleared and filled together.
  if (both_free_figures()) putfield(form, "stock_message_x", "", 0);
}

// The free-stock message of a quantity in the stock unit.
std::string free_stock_text(const char* format, double quantity, const char* unit) {
  const std::string amount = oi_line_show_formatted(format, quantity);
  const std::string stock_unit = trimmed_right(unit);
  return fmsg((ismasterdb() || UsingDA0651()) ? "current_free" : "free_stock", amount.c_str(), stock_unit.c_str(), 0);
}

}  // namespace

// Compares the whole text with the first four characters of the message. An empty message matches
// nothing, otherwise every blank discount would count as a special price.
bool is_special_price_text(const char* text) {
  char abbreviation[8];
  std::snprintf(abbreviation, sizeof abbreviation, "%.4s", fmsg("special_price", 0));
  return abbreviation[0] != '\0' && std::strcmp(text, abbreviation) == 0;
}

const char* oi_details_form(const line_ctx* line) { return line->details_form ? line->details_form : "details"; }

// Puts the line on its details form, then hands over to the stock message, the transaction prices
// and the unit screen as the line needs them. It changes its arguments too: the discount text and
// row.discount may be settled here, and oi_stock_message updates the free quantity in stock.
void oi_line_value_show(order_ctx* order, line_ctx* line, stock_context* stock) {
  const char* form = oi_details_form(line);
  opdet_rec& row = line->line;
  const currency_ctx& currency = *order->currency;
  price_text_block& texts = line_price_texts(*line);
  const std::string cost_text = oi_line_show_formatted(currency.value_format, line_cost(*order, *line, *stock));
  // Has to come before the putfield of list_group[0] below, or the form would show the
  // abbreviation instead of the percentage.
  settle_discount_text(texts.list_group[0], row);

  // The same test under which line_cost uses the despatched quantity: the ordered field stays
  // empty because no separate ordered quantity is kept.
  const bool quantity_blank = (order->mode & order_mode::direct_invoice) && line->ordered_qty_kept == 0;
  const std::string pricing_unit = order->unit_mode < 1 ? "" : field_text_untrimmed(row.alt_unit);
  const std::string package = field_text_untrimmed(row.package_code);
  const std::string package_desc = narrative_description("019", package.c_str());
  // Copied into a string because oi_line_project returns a shared buffer that its next call, in
  // oi_stock_message, overwrites.
  const std::string project = oi_line_project(opdet_key_of(row).c_str());
  putfield(form, "warehouse", row.warehouse, "product", row.product, "quantity", quantity_blank ? "" : texts.qty[0],
           second_quantity_field(*order), texts.qty[1], "unit", row.unit, "pricing_unit", pricing_unit.c_str(),
           "description", row.description, "long_desc", row.description2, "vat_code", row.vat_code, "weight",
           texts.weight, "dwo_make", row.dt_make_wo, "line_cost", cost_text.c_str(), "package", package.c_str(),
           "package_desc", package_desc.c_str(), "proj_code", project.c_str(), 0);

  const bool tax_hidden = UsingDA0729() && line->product_tax_flag;
  if (!tax_hidden) {
    if (UsingDA0263())
      putfield(form, "product_tax_ind", line->line_ext.product_tax_ind, 0);
    else
      putfield(form, "vat_code", row.vat_code, 0);
  }
  if (back_order_pick_lines())
    putfield(form, "bo_pick_qty", field_text_untrimmed(line->bo_pick_qty, kPickHalf).c_str(), 0);
  // The volume follows the weight: with an empty weight text the field is blanked and no volume is
  // worked out.
  if (UsingDA0450()) {
    const std::string volume =
        texts.weight[0] == '\0'
            ? ""
            : oi_line_show_formatted("%20.5f", oi_product_volume(&stock->row, order->files->stock, row.warehouse, row.product));
    putfield(form, "volume", volume.c_str(), 0);
  }
  // An internal customer's order shows the cost in place of list price, price, discount and value.
  // The cost takes the currency's value format when currency_cost_decimals is not zero, else the
  // stock value format.
  if (customer_internal(order->customer_ext)) {
    const char* format = currency.currency_cost_decimals ? currency.value_format : currency.stock_value_format;
    const std::string cost = trimmed_left(oi_line_show_formatted(format, row.cost));
    putfield(form, "current_cost_prompt", fmsg("current_cost_prompt", 0), "current_cost", cost.c_str(), 0);
  } else {
    // In these text groups slot 2 is the list price, slot 1 the price and slot 0 the discount.
    putfield(form, "list_price", texts.list_group[2], "price", texts.list_group[1], "discount", texts.list_group[0],
             "value", texts.value, 0);
  }
  if (SysKeyYes("OPAMENDCST", "10")) {
    const std::string cost = oi_line_show_formatted(currency.stock_value_format, row.cost);
    putfield(form, "cost_msg", fmsg("cost_msg", 0), "cost", cost.c_str(), 0);
  }
  if (UsingDA0512())
    putfield(form, "product_group_a", row.analysis_a, "product_group_b", row.analysis_b, "product_group_c",
             row.analysis_c, "product_group_d", line->line_ext.dtanald, "product_group_e", line->line_ext.dtanale,
             "product_group_f", line->line_ext.dtanalf, 0);

  // A credit note blanks the messages even for a stock line; blanking also clears what a previous
  // line left on the form.
  if (!(stock->line_kind & line_kind::stock_line) || (order->mode & order_mode::credit_note))
    blank_stock_messages(form);
  else
    oi_stock_message(order, line, stock);
  if (order->list_unit_price) oi_tran_prices_show(line);
  if (line->two_units) oi_unit_screen_show(order, line);
}

// Leaves its result in stock->free_qty as well as on the form. Bundle types 'B' and 'b' blank the
// messages only after that figure has been updated, so callers can still read it.
void oi_stock_message(order_ctx* order, line_ctx* line, stock_context* stock) {
  const char* form = oi_details_form(line);
  const opdet_rec& row = line->line;
  free_stock_qty(order, line, stock);
  // Stock reserved for the line's own project is available to this line, so it is added back: 12
  // free and 5 reserved give 17. The addition works on what free_stock_qty leaves and must follow
  // it.
  stock->free_qty += oi_project_reserved(stock->key, oi_line_project(opdet_key_of(row).c_str()));
  const char type = row.line_type[0];
  if (type == 'B' || type == 'b') {
    blank_stock_messages(form);
    return;
  }
  // The line's own quantity decimals, for this message only.
  char format[sizeof order->currency->stock_qty_format];
  // Works on a copy, since the currency's format serves the other lines of the order too.
  std::memcpy(format, order->currency->stock_qty_format, sizeof format);
  if (row.qty_dec[0] != ' ' && row.qty_dec[0] != '\0') {
    // Replaces the single digit after the point: "%12.2f" with qty_dec '3' becomes "%12.3f". A
    // format without a point stays as it is.
    if (char* point = std::strchr(format, '.'); point && point[1] != '\0') point[1] = row.qty_dec[0];
  }
  // The work order allocations come off this local figure only. With 17 free and 4 allocated the
  // message says 13, while stock->free_qty stays 17.
  double shown = stock->free_qty;
  if (bm_special_allocs_on()) shown -= stock->row.worder_allocations;
  putfield(form, "stock_message", free_stock_text(format, shown, stock->row.unit).c_str(), 0);
  if (both_free_figures()) {
    // Worked out from the order's two formula parts and the stock row, not from free_qty, so the
    // project quantity added above is not in it.
    const double figure = FreeQtyFormulaValue(order->fqty_calc[0], order->fqty_calc[1], &stock->row);
    putfield(form, "stock_message_x", free_stock_text(format, figure, stock->row.unit).c_str(), 0);
  }
}

// Shows the prices and quantities per stock unit, with the factor and operator that link them to
// the line's unit. Like the details form it may set row.discount, from the same list and net
// price.
void oi_unit_screen_show(order_ctx* order, line_ctx* line) {
  opdet_rec& row = line->line;
  price_text_block& texts = line_price_texts(*line);
  // settle_discount_text takes an array of exactly 30 characters, so the text goes through this
  // buffer and is then written back.
  char discount[30];
  std::snprintf(discount, sizeof discount, "%.29s", texts.mult_discount);
  settle_discount_text(discount, row);
  std::snprintf(texts.mult_discount, sizeof texts.mult_discount, "%s", discount);
  const std::string factor = encnum(row.conv_factor);
  // The unit sits in item_text from item_unit_offset to the end, and the length passed keeps the
  // read within that part.
  const std::string stock_unit = field_text_untrimmed(line_item_unit(*line), sizeof line->item_text - item_unit_offset);
  putfield(kUnitScreen, "unit", stock_unit.c_str(), "factor", factor.c_str(), "operator", row.conv_operator,
           "quantity", texts.stock_qty[0], second_quantity_field(*order), texts.stock_qty[1], "list_price",
           texts.mult_unit[2], "discount", texts.mult_discount, "price", texts.mult_unit[1], 0);
  if (back_order_pick_lines())
    putfield(kUnitScreen, "bo_pick_qty", field_text_untrimmed(line->bo_pick_qty + kPickHalf, kPickHalf).c_str(), 0);
}

void oi_tran_prices_show(line_ctx* line) {
  const price_text_block& texts = line_price_texts(*line);
  putfield(oi_details_form(line), "tran_list_price", texts.unit_group[2], "tran_discount", texts.unit_group[0],
           "tran_price", texts.unit_group[1], 0);
}

// Refreshes only the list price text from the line summary; nothing reaches the screen until
// oi_unit_screen_show puts slot 2 there.
void oi_mult_unit_text_a(order_ctx* order, line_ctx* line) {
  price_text_block& texts = line_price_texts(*line);
  std::snprintf(texts.mult_unit[2], sizeof texts.mult_unit[2], order->currency->stock_value_format,
                line->summary.unit_list_price);
}

// The counterpart for the net price, in slot 1. An amount changed in the summary needs this call
// before the unit screen is shown, or the old price text appears.
void oi_mult_unit_text_b(order_ctx* order, line_ctx* line) {
  price_text_block& texts = line_price_texts(*line);
  std::snprintf(texts.mult_unit[1], sizeof texts.mult_unit[1], order->currency->stock_value_format,
                line->summary.unit_net_price);
}

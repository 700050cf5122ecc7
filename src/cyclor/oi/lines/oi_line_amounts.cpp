// Line amounts, special prices, issue cost and saved values of line entry.
#include "src/cyclor/oi/lines/oi_line_amounts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/prices/price_search.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/stock_key.h"

namespace {

// One pair serves the whole program, so a second store replaces the first; both stay zero until
// something is stored.
double saved_first = 0;
double saved_second = 0;

}  // namespace

// The nine amounts of a line and where the working record keeps each.
constexpr struct {
  // Both copy directions walk this one table, so an amount added to the two structs travels only
  // once it is paired here.
  double opdet_rec::*row;
  double line_amounts::*kept;
} kAmountFields[] = {
    {&opdet_rec::unit_list_price, &line_amounts::unit_list_price},
    {&opdet_rec::unit_net_price, &line_amounts::unit_net_price},
    {&opdet_rec::unit_discount, &line_amounts::unit_discount},
    {&opdet_rec::list_price, &line_amounts::list_price},
    {&opdet_rec::net_price, &line_amounts::net_price},
    {&opdet_rec::discount, &line_amounts::discount},
    {&opdet_rec::search_list_price, &line_amounts::search_list_price},
    {&opdet_rec::search_net_price, &line_amounts::search_net_price},
    {&opdet_rec::search_discount, &line_amounts::search_discount},
};

void oi_put_line_amounts(opdet_rec* line, const line_amounts* amounts) {
  // Member pointers do not carry the row's packing: the amounts go in as bytes.
  for (const auto& field : kAmountFields) store_unaligned(&(line->*field.row), load_unaligned(&(amounts->*field.kept)));
  std::memcpy(line->vat_ind, amounts->vat_ind, sizeof line->vat_ind);
}

void oi_get_line_amounts(const opdet_rec* line, line_amounts* amounts) {
  for (const auto& field : kAmountFields) store_unaligned(&(amounts->*field.kept), load_unaligned(&(line->*field.row)));
  // The VAT text is two raw bytes with no terminator, so it is copied by size and cannot be
  // printed as a plain C string.
  std::memcpy(amounts->vat_ind, line->vat_ind, sizeof amounts->vat_ind);
}

void oi_pricing_unit_prices(opdet_rec* line) {
  line->search_list_price = line->unit_list_price;
  line->search_net_price = line->unit_net_price;
  line->search_discount = line->unit_discount;
  // The unit is cut or blank-padded to exactly six characters: "EA" is stored as "EA" and four
  // blanks.
  std::snprintf(line->alt_unit, sizeof line->alt_unit, "%-6.6s", line->unit);
}

void oi_line_net_price(order_ctx* order, line_ctx* line) {
  opdet_rec& row = line->line;
  // This comes before either conversion because the stock-unit price below is worked out from the
  // unit net price.
  row.unit_net_price = row.search_net_price;
  const currency_ctx& currency = *order->currency;
  const int decimals =
      currency.currency_cost_decimals ? currency.value_decimals : currency.stock_value_decimals;
  if (order->list_unit_price) {
    line_price_convert(&row, line_item_unit(*line), decimals);
    return;
  }
  // Only the net price is derived again on this path; the stock-unit list price and discount keep
  // their values.
  row.net_price = factor_unconvert_b(row.unit_net_price, decimals, row.conv_factor, row.conv_operator);
}

double oi_special_price_pct(char* text, double list_price, double net_price, int percent_sign) {
  // The test for a list price above 0 also guards the division. List 80 and net 60 give 20 * 100 /
  // 80 = 25; a net price above the list price gives a negative percentage.
  if (UsingDA0450() && list_price > 0) {
    const double percentage = vemoround((list_price - net_price) * 100 / list_price, 2, 0);
    std::snprintf(text, 32, "%s%s", encnum(percentage), percent_sign ? "%" : "");
    return percentage;
  }
  std::snprintf(text, 32, "%.3s", fmsg("special_price", 0));
  return 0;
}

double oi_issue_cost(const char* letters) {
  // Null, empty and all-blank letters all leave this true, so they end in the same call.
  bool blank = true;
  for (const char* c = letters; c && *c; ++c)
    if (*c != ' ') blank = false;
  return oi_upper_calls().cost_by_elements(blank ? "" : letters);
}

void oi_saved_fields(int slot, char* text, int action) {
  // Slots index the array directly, so element 0 is cleared by action 0 but is out of reach of the
  // other actions.
  auto& keys = oi_work_block().saved_keys;
  switch (action) {
    // The text is not touched here, which lets oi_show_rows pass a null pointer before it fills a
    // page.
    case 0:
      for (auto& key : keys) std::memset(key, 0, sizeof key);
      break;
    case 1:
      if (slot >= 1 && slot <= 8) std::snprintf(text, sizeof keys[0] + 1, "%.16s", keys[slot]);
      break;
    case 2:
      // A shorter key is padded with zeros, leaving no tail of the old one. A key that fills the
      // slot has no terminator, hence the bounded copy in action 1.
      if (slot >= 1 && slot <= 8) std::strncpy(keys[slot], text, sizeof keys[slot]);
      break;
    default: break;
  }
}

void oi_saved_amounts(double* first, double* second, int action) {
  switch (action) {
    case 0: saved_first = saved_second = 0; break;
    case 1: *first = saved_first; *second = saved_second; break;
    case 2: saved_first = *first; saved_second = *second; break;
    default: break;
  }
}

double oi_product_volume(const stock_rec* stock_row, int stock_handle, const char* warehouse,
                         const char* product) {
  auto volume = [](const stock_rec& row) {
    return row.dimensions[0] * row.dimensions[1] * row.dimensions[2];
  };
  // A row passed in is used as it stands, without comparing it with the warehouse and product.
  if (stock_row) return volume(*stock_row);
  char key[121];
  set_stock_key(key, warehouse, product);
  // The key is copied first because the read is handed the buffer itself, and the check below
  // needs the key as it was asked for.
  const std::string wanted = key;
  stock_rec row{};
  if (ARead(stock_handle, 1, key, 1, 0, &row, sizeof row) < 0) return 0;
  // The 22 bytes are the warehouse (2) and product (20) that start the row; a read that lands on
  // another product counts as not found.
  if (std::memcmp(reinterpret_cast<const char*>(&row), wanted.data(), 22) != 0) return 0;
  return volume(row);
}

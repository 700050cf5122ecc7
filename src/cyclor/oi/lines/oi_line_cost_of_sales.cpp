// The cost of sales of an order line's stock movement.
#include "src/cyclor/oi/lines/oi_line_cost_of_sales.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/costing/cost_of_sales.h"

namespace {

// The warehouse is the first two characters of the stock key, padded with blanks, so a key of just
// "A" gives "A ".
std::string warehouse_of(const char* stock_key) {
  char warehouse[3];
  std::snprintf(warehouse, sizeof warehouse, "%-2.2s", stock_key);
  return warehouse;
}

// The product starts at offset 2, so the key must hold at least the two warehouse characters. It
// is padded with blanks to 20.
std::string product_of(const char* stock_key) {
  char product[21];
  std::snprintf(product, sizeof product, "%-20.20s", stock_key + 2);
  return product;
}

}  // namespace

// Both rate records are reset before the search, so nothing from an earlier stock key stays in
// them.
void oi_line_cos_rate(order_ctx* order, line_ctx* line, const char* stock_key) {
  const currency_ctx& c = *order->currency;
  exchange_rate_block& rate = line->cos_data.rate;
  rate = exchange_rate_block{};
  rate.rate = 1;
  rate.currency_operator[0] = '*';
  rate.decimals = c.local_decimals;
  line->cos_data.lookup = opwhlup_rec{};
  currency_conversion& record = line->cos_rate;
  record = currency_conversion{};
  record.exchange_rate1 = 1;
  std::strcpy(record.operator1, "*");
  record.source_decimals = record.target_decimals = c.local_decimals;
  // Refreshes the shared date first, because Getsysdate() is the date passed to the rate search
  // below.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  warehouse_cost_rate(warehouse_of(stock_key).c_str(), c.base_currency, c.currency_code, &rate, c.sl_year,
                      c.sl_curr_type, c.sl_period, Getsysdate(), &line->cos_data.lookup, nullptr, nullptr, 0,
                      nullptr, &line->cos_rate);
}

// Without line_cost the look-up row filled by oi_line_cos_rate is handed over, so that call must
// come first.
void oi_line_history_cos(const order_ctx* order, line_ctx* line, const stock_context* stock, const char* stock_key,
                         bool line_cost) {
  OPStockHistoryCOS(product_of(stock_key).c_str(), warehouse_of(stock_key).c_str(), nullptr,
                    line_cost ? nullptr : &line->cos_data.lookup, &stock->row, order_cost_date(order->header),
                    order->currency->currency_code, line_cost ? -1 : 0, line_cost ? line->line.cost : 0);
}

// Uses the rates left by oi_line_cos_rate and the shared stock_history_cos, so both must already
// belong to this movement.
double oi_line_cos_cost(const order_ctx* order, line_ctx* line, double issued_unit_cost) {
  const currency_ctx& c = *order->currency;
  double cost = issued_unit_cost;
  if (SysKeyYes("OPTRCOST", "00")) {
    cost = stock_history_cos.transfer_price;
    // A transfer price of exactly zero counts as none.
    if (cost == 0) {
      int decimals = c.stock_value_decimals;
      // The order currency's decimals replace the stock value decimals here and are also kept on
      // the line.
      if (UsingDA0659()) decimals = line->cost_decimals = currency_decimals(c.currency_code);
      cost = apply_percentage(&line->cos_data.rate, issued_unit_cost, stock_history_cos.fallback_value, 1, 0, 1,
                              decimals);
    }
  }
  return cost_currency_convert(&line->cos_data.rate, cost, 0, 0, 1, c.stock_value_decimals, &line->cos_rate);
}

// Supplier cost prices of stock lines entered on an order.
#include "src/pricing/costing/supplier_line_cost.h"

#include <cstring>

#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/costing/cost_prices.h"

// Collects the rate and the transfer look-up row of a warehouse, from which new lines are then
// priced and amounts converted. supplier_cost_find has to run first, since the other two functions
// work from the costing it fills. It starts both the block and the record at a rate of 1 with "*",
// and refreshes the clock before it reads the date for the search.
int supplier_cost_find(const char* warehouse, const supplier_cost_terms& terms, int retry_mode, char* message_out,
                       supplier_costing* out) {
  *out = supplier_costing{};
  out->rate.rate = 1;
  out->rate.currency_operator[0] = '*';
  out->rate.decimals = terms.local_decimals;
  out->record.exchange_rate1 = 1;
  std::strcpy(out->record.operator1, "*");
  out->record.source_decimals = out->record.target_decimals = terms.local_decimals;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return warehouse_cost_rate(warehouse, terms.base_currency, terms.currency, &out->rate, terms.year, terms.type,
                             terms.period, Getsysdate(), &out->lookup, nullptr, nullptr, retry_mode, message_out,
                             &out->record) != 0
             ? -1
             : 0;
}

double supplier_unit_cost(const supplier_costing& costing, const stock_rec& stock, double stock_unit_cost,
                          const char* date, int decimals) {
  if (!SysKeyYes("OPTRCOST", "00")) return stock_unit_cost;
  const double transfer = list_price_at_date(&costing.lookup, &stock, date, 0);
  if (transfer != 0) return transfer;
  // Without a transfer price, a stock cost of 200 and a look-up value of 15 give 230, rounded to
  // the decimals.
  return apply_percentage(&costing.rate, stock_unit_cost, costing.lookup.value, 1, 0, 1, decimals);
}

double supplier_cost_convert(supplier_costing& costing, double value, int decimals) {
  return cost_currency_convert(&costing.rate, value, 0, 0, 1, decimals, &costing.record);
}

// The cost-of-sales columns of stock history rows of sales.
#include "src/stock/history/history_cost_of_sales.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/costing/cost_of_sales.h"
#include "src/stock/stock_settings.h"

namespace {

// The rate block of the prepared conversion (the table route).
exchange_rate_block prepared_rate(const stock_cos_settings& s) {
  exchange_rate_block block{};
  // A rate of 0 counts as 1, so an unset rate leaves amounts at par.
  block.rate = s.rate != 0 ? s.rate : 1;
  block.currency_operator[0] = s.rate_operator[0] == '/' ? '/' : '*';
  block.decimals = s.decimals;
  return block;
}

}  // namespace

// A null letter gives false, and the settings count as prepared only when in_use is exactly -1.
bool HistoryHasCostOfSales(const char* letter) {
  if (!letter || !UsingDA0398() || stock_history_cos.in_use != -1) return false;
  return letter[0] == 'R' || letter[0] == 'S' || letter[0] == 'V';
}

void HistoryCostOfSales(const stkhst_rec& row, const stock_rec* stock, stkhst_xstruct* x) {
  stock_cos_settings& s = stock_history_cos;
  std::snprintf(x->cos_company, sizeof x->cos_company, "%-8.8s", s.company);
  std::snprintf(x->cos_currency, sizeof x->cos_currency, "%-3.3s", s.base_currency);
  std::memcpy(x->invoice_status, "N", 2);
  // A row without quantity keeps the company, currency and status set above; its two values are
  // left as the caller initialised them.
  if (vemoround(row.quantity, 6, 0) == 0) return;
  const int decimals = stock_settings.value_dec;
  const exchange_rate_block block = prepared_rate(s);
  currency_conversion* record = &s.conversion;
  double supplier = 0, base = 0;
  if (s.quantity_given) {
    // A blank cost currency counts as the base currency, so the amount is then only rounded.
    const bool foreign = !blank(s.cost_currency, sizeof s.cost_currency) &&
                         std::strncmp(s.cost_currency, s.base_currency, sizeof s.cost_currency) != 0;
    // This branch starts from the supplier's value and derives the base value from it; the other
    // branch works the opposite way. The settings' quantity serves as the amount itself and is not
    // multiplied by the row's quantity.
    supplier = foreign ? cost_currency_convert(&block, s.quantity, 0, 0, -1, decimals, record)
                       : vemoround(s.quantity, decimals, 0);
    base = cost_currency_convert(&block, supplier, 1, 0, -1, decimals, record);
  } else {
    // A transfer price other than 0 takes precedence and is used without the percentage.
    if (s.transfer_price != 0) {
      base = vemoround(s.transfer_price, decimals, 0);
    } else {
      // The stock row's average cost needs both the system key and a stock row; otherwise the
      // history row's own unit cost is used.
      const double unit = SysKeyYes("OPWTCOST", "00") && stock ? stock->average_cost : row.unit_cost;
      base = apply_percentage(&block, unit, s.fallback_value, 1, 0, -1, decimals);
    }
    supplier = cost_currency_convert(&block, base, 0, 0, -1, decimals, record);
  }
  x->cos_supplier_value = vemoround(supplier, decimals, 0);
  x->cos_base_value = vemoround(base, decimals, 0);
}

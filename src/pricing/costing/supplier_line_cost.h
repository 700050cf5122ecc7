// Supplier cost prices of stock lines entered on an order: the rate from the
// cost currency of the line's warehouse into the order's currency with the
// warehouse's transfer look-up row (`warehouse_cost_rate`), the unit cost a
// new line takes from them, and amounts converted at that rate.
#pragma once

#include "src/pricing/costing/warehouse_costing.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/stock/rows/stock_table.h"

struct supplier_costing {
  exchange_rate_block rate{};
  currency_conversion record{};
  opwhlup_rec lookup{};
};

// The currency terms of the order the line is for.
struct supplier_cost_terms {
  const char* base_currency;  // "BASECURR"
  const char* currency;       // the order's currency, blank for the base
  const char* year;           // "SLYEAR"
  const char* type;           // "SLCURRTYPE"
  const char* period;         // "SLPERIOD"
  int local_decimals;         // "LOCALDEC"
};

// The supplier cost price of the warehouse at today's date (the system date
// refreshed first): -1 found, with the rate and the look-up row in *out; 0
// when the warehouse cannot be costed from, the refusal shown (retry mode 3)
// or only put in message_out (mode 0 with a message buffer).
int supplier_cost_find(const char* warehouse, const supplier_cost_terms& terms, int retry_mode, char* message_out,
                       supplier_costing* out);

// The unit cost a new stock line takes under supplier cost prices: with
// "OPTRCOST" "YES" the transfer price of the product at the date, or when
// it has none the stock unit cost raised (a negative percentage lowers it)
// by the look-up row's percentage at the decimals; otherwise the stock unit
// cost.
double supplier_unit_cost(const supplier_costing& costing, const stock_rec& stock, double stock_unit_cost,
                          const char* date, int decimals);

// An amount of the warehouse's cost currency in the order's, rounded to the
// decimals.
double supplier_cost_convert(supplier_costing& costing, double value, int decimals);

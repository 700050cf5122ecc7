// The supplier's side of pricing a new purchase line: the document's
// currency and rate from the supplier, the supplier's own price and texts
// for the product, the stock item's cost when the supplier has none, and the
// prices per purchase unit of an order line.
#pragma once

#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/stock/rows/stock_table.h"

// The document's currency (3 characters, no terminator) and rate from the
// supplier's currency as of today: blank and 1 for a supplier in the local
// currency. found: -1 the rate was read (rate_record filled, document rate
// the rate for "/" and 1 / rate rounded to 6 decimals for "*"), 1 converted
// with DA0659 (conversion filled unless it is current_conversion itself,
// which is left as it was; document rate 1), 0 none (rate 1).
void supplier_currency_rate(exchange_rate_block* rate_record, char* currency, double* rate,
                            const plsupp_rec* supplier, int* found, currency_conversion* conversion);

// The cost of the stock item by the purchase cost type ("E" with no expected
// cost: the stock cost type): "C", "L" current, "S" standard, else expected.
double stock_cost_by_type(const stock_rec* stock, char st_cost_type, char po_cost_type);

// What the supplier product record gives a line; each destination may be
// null. The supplier's texts are copied with "POCOPYSI", its unit always;
// with only_when_blank, a text or unit only where the current one is blank.
struct supplier_price_texts {
  int only_when_blank = 0;
  const char* current_unit = "";
  const char* current_text = "";
  char* second_text = nullptr;  // 22 bytes
  char* unit = nullptr;         // 6 characters, no terminator
  char* description = nullptr;  // 22 bytes
};
// The prices of the product from the supplier: -1 when the supplier has a
// record for it, else 0. With the record and no price search, its price (per
// purchase unit times the purchase factor in buy-unit mode -1) in the
// supplier's currency, converted into base currency when the rate was found
// (through conversion with DA0659, else divided by the rate for "/" and
// multiplied otherwise); else the stock item's cost by type in base
// currency, converted back into the supplier's. Rounded to decimals.
int supplier_product_price(double rate, const char* rate_operator, const stock_rec* stock,
                           const char* supplier_code, double* base_price, double* currency_price, int price_search,
                           int decimals, int found, int purchase_multi_unit, char po_cost_type, char st_cost_type,
                           currency_conversion* conversion, const supplier_price_texts& texts);

// The line's prices per purchase unit from those per stock unit, by its
// conversion factor and operator.
void po_line_unit_prices(podet_rec* line, int decimals);

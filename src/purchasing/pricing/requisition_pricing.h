// Pricing a requisition line raised by another program (MRP's requisition
// generation): the supplier's price in the requisition's currency, the
// prices per purchase unit, the price search and the price status.
#pragma once

#include "src/purchasing/pricing/po_line_pricing.h"
#include "src/purchasing/requisition_tables.h"

// What a requisition line's pricing is asked for beyond an order line's.
struct req_line_pricing {
  po_line_pricing line;           // decimals, multiple units (1 or 0), price search, unit, cost types, mode, MRP prices
  int only_when_blank = 0;
  const char* current_unit = "";
  const char* current_text = "";
  int pricing_option = 1;         // outside mode "M", 0 leaves the supplier's price out
};

// Prices the line in place: mode "M" the caller's prices, otherwise the
// supplier's (pricing option set; price status " "); the prices as priced
// kept beside the working ones; with the price search, the search. 1 without
// a price search, else 1 when it found a price and 0 when not (the line as
// it was before the search).
int price_req_line(poreqd_rec* line, poreq_rec* header, stock_rec* stock, const req_line_pricing& pricing);
// The supplier's price and texts for the line, per stock and purchase unit.
void supplier_price_req_line(poreqd_rec* line, poreq_rec* header, stock_rec* stock, const req_line_pricing& pricing);
// The base price per purchase unit by the line's factor, and its currency
// price at the requisition's rate (the current conversion with DA0659).
void req_line_unit_prices(poreqd_rec* line, const poreq_rec* header, int decimals);
// The price search for the line: -1 from the search restores the line and
// gives 0; else the list prices in base currency follow, the price status is
// set and, with DA0940, the supplier price list's VAT code. 1.
int search_req_line_price(poreqd_rec* line, poreq_rec* header, stock_rec* stock, const req_line_pricing& pricing,
                          int search_lists);
// After a search: "Y" becomes "V"; else "%" with a discount, "0" without a
// price, "S" when the price differs from the list price, else " ".
void req_price_status(poreqd_rec* line);

// Pricing a new purchase-order line: the supplier's currency and price, the
// conversion between purchase and stock units, the price search and the VAT
// code of the supplier's price list.
#pragma once

#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/stock/rows/stock_table.h"

// What a pricing run is asked for: the caller's settings and, outside mode
// "S", the caller's own prices per stock unit.
struct po_line_pricing {
  int value_decimals = 2;
  const char* qty_decimals = "0";
  int purchase_multi_unit = 0;  // -1 buy unit, 1 multiple units, 0 off
  int sales_multi_unit = 0;
  int price_search = 0;
  const char* unit = "";        // the unit the caller asked for
  char po_cost_type = 'S';
  char st_cost_type = 'S';
  int request_value = 0;
  char mode = 'S';              // "S" from a sales order, "M" from MRP
  double base_price = 0;
  double currency_price = 0;
  int mrp_price_option = 0;
};

// Prices the line in place: the header takes the supplier's currency and
// rate; mode "S" the supplier's price, any other mode the caller's; the
// fixed price-search fields; with price_search the price search.
void price_new_po_line(podet_rec* line, pohead_rec* header, const plsupp_rec* supplier, stock_rec* stock,
                       const po_line_pricing& pricing);
// The supplier's price of the line, in the purchase unit when it is bought
// in the stock row's purchase unit; the four prices of the line.
void supplier_price_po_line(podet_rec* line, pohead_rec* header, stock_rec* stock, const po_line_pricing& pricing);
// The price search for the line: a search that finds nothing (-1) leaves the
// line as it was; otherwise the base prices follow the currency prices, and
// with DA0940 the supplier's price-list VAT code replaces the line's.
void search_po_line_price(podet_rec* line, pohead_rec* header, const plsupp_rec* supplier, stock_rec* stock,
                          const po_line_pricing& pricing);

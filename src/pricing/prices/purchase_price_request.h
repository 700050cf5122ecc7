// Filling a price request from a purchase-order or requisition line and its
// header.
#pragma once

#include "src/pricing/prices/price_search.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/purchasing/supplier_table.h"

// A purchase request for the line: priced on the header's price date, the
// line's quantities (221 in its unit, 389 in stock units), product, unit,
// factor and operator, the header's price lists and supplier, the supplier's
// discount group; the results go to the line's price fields (unit 512,
// factor 521, operator 519, band 502, prices per price unit 561/553/569, per
// line unit 421/545/529, per stock unit 277/537). search_lists is the
// request's list-search switch (-1 on).
void po_price_request(podet_rec* line, pohead_rec* header, price_request* request, int value_decimals,
                      int qty_decimals, int account_first, int multi_unit, int request_value, char* stock_unit,
                      char* supplier_group, stock_rec* stock_row, int search_lists);

// A purchase request for a requisition line, priced today: its quantity,
// product, unit, factor and operator, the header's price lists and supplier,
// the supplier row's discount group; the results go to the line's prices
// per stock unit (list 205, net 271, discount 165) and per purchase unit
// (list 245, net 287), its price status (295, the absolute-discount flag)
// and VAT-inclusive flag (297).
void req_price_request(poreqd_rec* line, poreq_rec* header, price_request* request, int value_decimals,
                       int qty_decimals, int account_first, int multi_unit, int request_value, char* stock_unit,
                       plsupp_rec* supplier, stock_rec* stock_row, int search_lists);

// Adding a line to a purchase order on behalf of another program (a sales
// order's back-to-back line, MRP's planned requirement): numbered, built,
// priced, written and coded, with its VAT analysis, price-variance record,
// ordered price and EC trade detail.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/stock/rows/stock_table.h"

// Builds and writes the next free line (the first number from 1 not on
// file) of the order and returns the row (valid until the next call). Mode
// "S" from a sales order (supplier prices), "M" from MRP (the caller's
// prices). A line type beginning with "B" is not priced, weighed or given an
// EC detail. Another program taking the number meanwhile makes the line
// take the next free one; any other failed write (or a failed read while
// numbering) leaves its status in the status code, records nothing else for
// the line and returns null.
podet_rec* create_po_line(char mode, const char* order_number, const char* due_date, stock_rec* stock,
                          const plsupp_rec* supplier, pohead_rec* header, const char* unit, double quantity,
                          const char* qty_decimals, double stock_quantity, const char* stock_qty_decimals,
                          double factor, const char* conv_operator, const char* po_directory, int price_search,
                          int value_decimals, int purchase_multi_unit, int sales_multi_unit, int request_value,
                          int nl_category_flag, char po_cost_type, char st_cost_type, double currency_price,
                          double base_price, int handle, const char* progress_form, int quiet, int mrp_price_option,
                          const char* reference, const char* line_type, const opdet_rec* sales_line,
                          const char* analysis, const char* source_code, const void* unused_record,
                          const char* source, const char* tolerances);

// The initial value of "grn_req" on the line details form of purchase-order
// entry: "Y", "N", "y" or "n" as defined, anything else "N". Static buffer.
const char* default_grn_required();

// Writes the VAT analysis of a line on file (podetx1.m): the VAT code's rate,
// non-recoverable percentage and accounts, the VAT of the goods value and
// the non-recoverable VAT, rounded to decimals. A blank code is "POVATCODE".
void po_line_vat_analysis(const podet_rec* line, const char* vat_code, double goods_value, double nonrec_vat,
                          int decimals);

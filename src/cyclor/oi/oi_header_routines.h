// Routines of the order and invoice entry header steps: the company's
// order-acceptance address, the customer look-up, tests of an order's lines,
// a reference stamped on every line, the customer's own price and the
// sales-description look-up of legal paper.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// The order-acceptance columns of the header extension from system keys
// "COMPADDR1" to "COMPADDR5" (each line cut to 32 characters) and
// "OPORDACC" (all but its last character the acceptance code, the last
// character the in-city flag; a blank key leaves both alone).
void oi_company_address(ophead_xstruct* header_ext);

// The customer look-up of the header form. 1 when a customer was chosen
// for a header that has one; 0 otherwise. With nothing chosen and restore
// -1 the header is read again by the saved header's key and shown, else its
// customer and address are emptied. *chosen_flag is set to -1.
int oi_customer_pick(int* chosen_flag, const void* unused, ophead_rec* header, int header_handle,
                     int browse_mode, slcust_rec* customer, int restore, const ophead_rec* saved_header,
                     opheadl_rec* header_lp);

// -1 when a line of the order (first 15 characters of the key) is
// despatched ("D" or "P"), else 0; the answer is kept for
// oi_line_kind_d_or_p_last.
int oi_line_kind_d_or_p(const char* order_key);
int oi_line_kind_d_or_p_last();
// Whether a line of the header's order is despatched ("D" or "P").
bool oi_order_has_despatched_line(const ophead_rec& header);

// Every line of the order gets the first 11 characters of the reference as
// its vehicle reference and is rewritten with its legal-paper record.
void oi_lines_set_reference(const ophead_rec* header, const char* reference);

// 1 when oplist.m holds a row of the header's price band for the product
// and the header's customer, else 0 (a failed read counts as none).
int oi_customer_price_exists(const ophead_rec* header, const char* product);

// The sales-description look-up from the caller's sales type (or the line's
// product when that is blank); a choice becomes the line's product and the
// sales type, and the description of the stock row it stands for.
void oi_sales_desc_pick(opdet_rec* line, char* sales_type);

// The warehouse (2 characters) and product (20) a sales type stands for:
// -1 found, 0 not.
int oi_sales_desc_product(const char* sales_type, char* warehouse, char* product);

// Order-line values: rounding to the smallest currency unit, a line's VAT
// and supplementary VAT, the tax in a value, the margin percentage, the unit
// cost by cost type, nominal codes, packs and the value of an order's lines.
// They write only into the records passed and a few statics.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

inline constexpr int opcos_file = 79;

// The amount rounded half away from zero to a multiple of system key
// "CEMINUNIT" when the customer (file 44 with an order number, 18 with a
// customer code) deals in the local currency; else unchanged.
double round_min_unit(double amount, int file, const char* key);
// Forgets the kept smallest unit and customer answer (a new company).
void round_min_unit_forget();

// The rate of the code, or of the default code (first 3 characters of
// "OPVATCODE") when the code is blank or unknown. out_code gets the code.
double vat_rate_or_default(char* out_code, const char* code);

// The selling-unit quantity that the header's price-basis flags choose
// (ordered, allocated or despatched; ordered without flags).
double gross_unit_value(const opdet_rec* line, const opheadl_rec* lp_header);

// Sets the line's VAT and supplementary VAT rates and amounts and its net
// value for a value. Non-zero at once when the sales-tax library taxes lines;
// 0 without legal paper; else the result of the ICMS calculation.
int line_vat_calc(double value, opdet_rec* line, int decimals, opdetl_rec* lp_line,
                  opheadl_rec* lp_header, opdet_xstruct* extension);
// The tax of the line for a value (sets the net value with a supplementary code).
double line_tax_total(double value, opdet_rec* line, int decimals, opdet_xstruct* extension);
// Sets the line's margin percentage (-99 to 100, 5 decimals); the line.
opdet_rec* line_margin_pct(opdet_rec* line, const ophead_rec* header, int decimals,
                           const opdetl_rec* lp_line, opdet_xstruct* extension);

// The stock item's unit cost by system key "STCOSTTYPE" and the cost
// elements ("L", "M", "O", "S"); also kept in a static.
double stock_unit_cost(const stock_rec* stock, const char* elements,
                       const slcust_xstruct* customer_extension);

// Fills the line's nominal codes from its category row (opcos.m) or its
// "OPNLGDS" system-directory row, then from the defaults. A row that cannot
// be read leaves the codes as they were, the document in hand failed.
void line_nominal_codes(opdet_rec* line, int category_flag, int service_flag,
                        const char* default_1, const char* default_2, const char* default_3,
                        const char* category_default_1, int sysdir_handle, int category_handle,
                        const char* category_prefix);

// Packs for a quantity; 0 for bundle components and when the pack number is
// not above 0.
double line_pack_count(const opdet_rec* line, const opdetl_rec* lp_line, double quantity,
                       const opdet_xstruct* extension);
// The value counted in totals: 0 for bundle components.
double line_value_for_total(const opdet_rec* line, double value);
// The same rule, a second entry for the legal-paper amounts.
double line_value_for_total_second(const opdet_rec* line, double value);
// The total value of the order's lines, read through the handle; also kept.
// Lines that cannot all be read fail the document in hand (outside one the
// run's log says so), and the status code is left with the failed read's.
double order_lines_total(const char* order_no, int handle);

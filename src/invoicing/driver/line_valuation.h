// Valuation of one invoice line: its tax, print texts, cost of sales, share
// of the document totals and VAT analysis, and its postings.
#pragma once

#include "src/cyclor/rows/order_line.h"

struct invoice_run;

// Values the current line run.line; the legal-paper detail row adds the
// line amount to *lp_total. Returns 0.
int value_invoice_line(invoice_run& run, double* lp_total);

// Reads the line's stock row (and extension) by warehouse and product into
// run.stock; the product's quantity decimals replace the line's when set.
// -1 when found, 0 when missing.
int line_stock_read(invoice_run& run);

// The delivered, ordered, back-ordered and original quantity texts of the
// line in stock and transaction unit.
void line_qty_texts(invoice_run& run, const char* stock_unit);

// Cost of sales of the current line at the document decimals.
double line_cost_of_sales(invoice_run& run);

// The discount-percentage text of a line (magnitude of a negative
// percentage, "free_of_charge" for a free line, the percentage worked out
// from the prices, or three blanks). May store the worked-out percentage on
// the line.
void line_discount_pct_text(invoice_run& run, opdet_rec& line, char* text, int size);

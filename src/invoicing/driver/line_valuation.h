// Valuation of one invoice line: its tax, print texts, cost of sales, share
// of the document totals and VAT analysis, and its postings.
#pragma once

#include "src/cyclor/rows/order_line.h"

struct invoice_run;

// Values the current line run.line; the legal-paper detail row adds the
// line amount to *lp_total. Returns 0.
int value_invoice_line(invoice_run& run, double* lp_total);

// Reads the line's stock row by warehouse and product into run.stock; the
// product's quantity decimals replace the line's when set. -1 when found,
// 0 when missing.
int line_stock_read(invoice_run& run);

// The delivered, ordered, back-ordered and original quantity texts of the
// line in stock and transaction unit.
void line_qty_texts(invoice_run& run, const char* stock_unit);

// The price texts, the discount percentage text and the discount amounts
// of the line.
void line_price_texts(invoice_run& run);

// The discount-percentage text of a line: the magnitude of a negative
// percentage, "free_of_charge" for a free line, the percentage worked out
// from the prices (which a special price also stores on the line), or
// three blanks.
void line_discount_pct_text(opdet_rec& line, char* text, int size);

// Cost of sales of the current line at the document decimals.
double line_cost_of_sales(const invoice_run& run);

// Adds the valued line to the document totals and, unless it is a bundle
// component, to the VAT analysis.
void line_document_totals(invoice_run& run);

// The bundle of components that follows a bundle line priced by them
// ("b"): its weights, goods, VAT and discount summed into the line's texts;
// the bundle line's VAT code is emptied and the line table repositioned on it.
void bundle_line_totals(invoice_run& run);

// VAT of a document: the "OPVATROUND" rounding mode, the tail's value texts
// (settlement figures, further tiers, VAT analysis columns with the order
// discount spread), and the document total for payment letters worked out
// before the document is printed.
#pragma once

struct invoice_run;

// 1 when "OPVATROUND" holds a value and the document is in the home
// currency, else 0.
int vat_round_on(invoice_run& run);

// value rounded to amount_decimals, then up in magnitude to decimals when
// that is fewer.
double vat_round(double value, int decimals, int amount_decimals);

// Fills run.tail_texts (and empties run.sett_date and the tier dates when
// no settlement applies) from the completed totals and VAT analysis; may
// spread the order discount over the analysis goods.
void tail_value_texts(invoice_run& run);

// The goods, VAT and gross totals of the order's lines and discount, as the
// printing pass will find them, without printing or posting.
void letter_document_total(invoice_run& run, int opdet_handle, const char* order_no);

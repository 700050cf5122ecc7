// The currency of an invoice document: its code, decimals and amount
// formats, and the exchange rate (or conversion record) of its rate date.
#pragma once

struct invoice_run;

// Sets doc_curr (blank for the home currency), doc_dec, doc_fmt,
// doc_fmt_left, conv_date and, from the rate table, doc_rate; writes the
// rate date with its period and year into the header. credit_rate, when
// positive, replaces a credit note's rate.
void document_currency(invoice_run& run, double credit_rate);

// Start of an invoice document: its number, dates, VAT register, empty
// totals and rows, customer, addresses, registrations and currency with the
// exchange rate; and the two conversions into the home currency that use
// the rate fixed here.
#pragma once

struct invoice_run;

// Prepares the current document (run.head read); credit_rate, when
// positive, is the exchange rate of a credit note.
void start_invoice(invoice_run& run, double credit_rate);

// Converts a, b, c (and d under Indian legal paper) from the currency of the
// header's customer into the home currency at the rate of date; messages
// asks for the pop-up when no rate is found. A customer that cannot be read
// (rather than one not on file) fails the open document, nothing converted.
void amounts_to_local(invoice_run& run, double* a, double* b, double* c, int messages, const char* date,
                      double* d);

// The home-currency form of an amount text of the document; the result lies
// in one buffer that the next call overwrites.
const char* base_amount_text(invoice_run& run, const char* text);

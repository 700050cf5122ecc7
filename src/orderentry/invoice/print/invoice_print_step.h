// The print step of invoice entry's completion menu: F10 hands the document
// to the invoice print-and-post run ("INSTANT"), or prints it again.
#pragma once

#include <string>

#include "src/cyclor/rows/order_header.h"

struct invoice_entry_run;
struct invoice_document;

// The key text of F10 at the completion menu, or null when printing is not
// offered: instant invoicing on, not a consolidated invoice, and the status
// "8" or "C" or the ship-note rule allowing the invoice. Status "7" offers
// the print, any other status the reprint, worded by the mode.
const char* completion_print_key(const invoice_entry_run& run, unsigned mode, const ophead_rec& header);

// With DA0659, F10 on a document in status "7" first fixes the rate of its
// customer's alternative currency on the header for the effective date;
// false (after the refusal was shown) when it cannot. The document's own
// conversion record is kept.
bool print_rate_fixed(const invoice_document& document);

// With DA0789, a document in status "7" prints only when its VAT register
// is open for the effective date and the effective date is allowed for
// invoices ("012") and, when the customer pays by payment letter, for
// letters ("005"); each refusal is shown by its check.
bool print_register_checks_pass(const invoice_document& document);

// The batch the run prints in: with "SLMULTCOMP" "YES" its third character
// is the company letter, the statistical customer's first character (the
// customer's when the statistical customer is blank).
std::string print_batch(const std::string& batch, const ophead_rec& header);

// Prints the document through the invoice run under the application
// "spool_invoices" and returns the run's result (0 printed).
int invoice_print_step(const invoice_entry_run& run, const invoice_document& document);

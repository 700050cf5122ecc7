// The print step of invoice entry's completion menu: F10 hands the document
// to the invoice print-and-post run ("INSTANT"), or prints it again.
#pragma once

#include "src/cyclor/rows/order_header.h"

struct invoice_entry_run;
struct invoice_document;

// The key text of F10 at the completion menu, or null when printing is not
// offered: instant invoicing on, not a consolidated invoice, and the status
// "8" or "C" or the ship-note rule allowing the invoice. Status "7" offers
// the print, any other status the reprint, worded by the mode.
const char* completion_print_key(const invoice_entry_run& run, unsigned mode, const ophead_rec& header);

// Prints the document through the invoice run under the application
// "spool_invoices" and returns the run's result (0 printed).
int invoice_print_step(const invoice_entry_run& run, const invoice_document& document);

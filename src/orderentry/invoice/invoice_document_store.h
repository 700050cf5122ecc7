// Storing the header of invoice entry's document and entering its lines:
// the header written or rewritten with its legal-paper and audit rows, the
// lines of a credited invoice copied, a changed customer's order balance
// corrected, the lines entered through line entry and the totals finished.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

enum class store_result {
  stored,        // the header is stored and locked again
  number_taken,  // another user wrote the number meanwhile: nothing stored
  not_stored,    // the lines' legal-paper rows could not follow the header, or the
                 // transaction was refused (reported): nothing stored
  not_reread,    // stored, but it could not be read again
};

store_result store_invoice_header(invoice_entry_run* run, invoice_document* document);

// A new credit note made from an invoice (F4) that was not stored gives the
// invoice back: the invoice no longer names it as the credit note in
// progress, so that it may be credited again. Nothing for other documents.
void release_credited_invoice(invoice_document* document);

// The value a new automatic credit note takes off the order balance: its
// lines' total plus the header's order discount (stored negative).
double credit_note_value(const char* number, double order_discount);

// Enters the lines of the stored document and finishes its totals; invoices
// are credit-checked again.
void enter_invoice_lines(invoice_entry_run* run, invoice_document* document);

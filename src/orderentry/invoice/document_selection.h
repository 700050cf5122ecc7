// The first stage of every document in invoice entry: the number asked
// for, taken from the series or found, normalised to the header key, read
// under lock and either shown for amendment, sent to the completion menu,
// refused, or started as a new document.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

enum class document_selection {
  end_run,     // F1 at the prompt
  new_document,
  amendment,   // status "7", header locked
  completion,  // an invoiced document (reprint) or one with a ship note to print
};

// Asks until a document is chosen or the operator leaves.
document_selection select_document(invoice_entry_run* run, invoice_document* document);

// The stored number of an entered one: a reclaim "CR" and a credit note "CN"
// followed by the first 8 characters when it lacks them; invoices unchanged.
void normalise_document_number(unsigned mode, char (&number)[11]);

// Whether a stored credit note updates demand when read back: the tenth
// character of its key (where F7 put the mark) is the first letter of the
// demand setting and, with the prefix after the number, a capital letter
// after a blank ninth character.
bool credit_note_updates_demand(const char* key, const char* cn_demand, bool prefix_after);

// Shows the header's customer, dates and addresses on form "main".
void show_document_header(const invoice_entry_run& run, const invoice_document& document);
// Reads the document's customer (no lock) into the customer buffer and
// sets the document's currency from it; false when the customer is missing.
bool read_document_customer(invoice_document* document, const char* account);

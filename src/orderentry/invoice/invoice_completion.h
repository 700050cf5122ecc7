// The completion menu of invoice entry: a document in status "7" confirmed
// (F9) or suspended (F1, hold "H"), the automatic invoice of an automatic
// credit note made (F4), the document printed or reprinted through the
// invoice run (F10), the ship note of an invoice printed (F11), and the
// document's value booked into the customer's order balance once.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

// Asks for the key, stores the hold flag of a document in status "7", and
// books the value into the order balance.
void completion_menu(invoice_entry_run* run, invoice_document* document);

// Whether F4 makes the automatic invoice: an automatic credit note
// (feature DA0611) that has none yet.
bool completion_offers_auto_invoice(unsigned mode, const ophead_xstruct& extension);

// The text of F11 at the menu: an invoice not consolidated whose ship note
// is to be printed ("Y") or was printed ("P") offers it; else null.
const char* completion_ship_note_key(unsigned mode, const ophead_rec& header);

// The hold flag after a key of the menu: "H" for F1 on status "7", blank
// after any other key.
char completion_hold_flag(char status, int key);

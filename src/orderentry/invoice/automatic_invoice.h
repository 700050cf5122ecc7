// The automatic invoice of an automatic credit note: the credited lines
// billed again under a new invoice number, linked to the credit note.
#pragma once

#include <string>

struct ophead_rec;
struct ophead_xstruct;

// Makes the automatic invoice of the credit note inside the caller's open
// transaction: a new invoice number, the header (status "7", held, with the
// customer's payment terms and their letter terms), the credit note's lines
// and the credit note's link to it, in memory and stored. -1 when all was
// written; 0 when no number could be taken or a write failed, the
// transaction then marked failed so that nothing of it can be committed.
int auto_invoice_from_credit(ophead_rec* credit_note, ophead_xstruct* credit_extension);

// Writes the new invoice's header from the credit note's; false when it
// could not be written or its customer could not be read (a missing
// customer leaves the invoice without payment terms).
bool auto_invoice_header_write(const char* number, const ophead_rec& credit_note,
                               const ophead_xstruct& credit_extension);

// The value an automatic invoice adds to the order balance: its lines'
// total plus the header's order-discount amount.
double auto_invoice_value(const char* number);

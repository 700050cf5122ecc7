// The next sales-ledger invoice number from the document number range.
#pragma once

// Takes numbers of the range "SLLASTINV" (dated today) until one whose
// text "SI" and its first four characters begins no row of the table
// (keyed by document type and number) on the handle: -1 with that number
// in number (22 bytes at least), 0 when the range gives none or the table
// could not be read.
int next_sl_invoice_number(int handle, char* number);

// The codings a purchase document line has on file: its code as shown, its
// project and expense/revenue code, and deleting the codings of a line or
// of a whole document.
#pragma once

// Type letters of the lines: "O" order, "R" requisition, "I" invoice, "S"
// schedule, "T" invoice line. References are the caller's line keys.

// The code of the line's only coding; the text of message "many" (16
// characters at most) when it has several; empty when none. Static buffer.
const char* po_nl_code_text(const char* reference, char type);
// The project and the expense/revenue code of the line's first coding;
// empty when it has none. Each in its own static buffer.
const char* po_nl_code_project(const char* reference, char type);
const char* po_nl_code_exprev(const char* reference, char type);

// Deletes every coding of the line with its legal-paper record and, with
// projects installed, its project row; with want_total, total_out receives
// the sum of their non-recoverable VAT. Rows held by another user are waited
// for; a held project row is "record_locked" before each try.
void po_nl_codes_delete(const char* reference, char type, int want_total, double* total_out);
// Deletes the codings of every line of the document the reference starts
// with: the letter and 10 characters for "O" and "R", 18 for "I", 16 for "S"
// and "T"; "D" deletes the "R" codings of 16 characters. Any other letter
// ends the run with "Unknown transaction type".
void po_nl_codes_delete_group(const char* reference, char type);

// A goods receipt posted against one coding line's gross commitment: the
// outstanding value reduced and a received-not-invoiced ("R") history row.
#pragma once

// Header key (document number, at most 10 characters; 11 bytes) and line
// key "%-10.10s%4.4s" (15 bytes) of a reference "document/line". Without a
// "/" in its first 10 characters the line number is taken from the first 4
// characters; a requisition's (number beginning with 'R') line number has
// its spaces as '0'. An empty reference leaves both empty.
void parse_document_line_ref(char* header_key, char* line_key, const char* reference);

// Reduces the gross commitment of the document line's coding line coded to
// the nominal code by the received amount, with its project commitment when
// project and expense code are given; a line with status 'V' posts nothing.
// One posting document: true when it stands, false when it was rolled back
// whole or found no commitment row to post to (the system log says why).
[[nodiscard]] bool commit_receipt_gross(const char* grn_reference, const char* document_line_ref, const char* nominal_code,
                          const char* project, const char* expense_code, double amount);

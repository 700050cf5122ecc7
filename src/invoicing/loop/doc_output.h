// The kind of each invoice document (EDI, direct debit, unprinted or plain;
// invoice or credit note), the spool file it goes to, the binding of its
// print forms, and the page overflow of every section.
#pragma once

struct invoice_run;

// Most spool files one run may open.
inline constexpr int invoice_spool_limit = 12;

// 1 in instant mode (the document's own spool opened); -1 in batch mode
// when the document was given an output; 0 when the spool limit, or a spool
// file that cannot be opened (logged, and told in instant mode), leaves it
// unprinted for this run.
int doc_output_choose(invoice_run& run);

// Binds the document's print forms to its spool (doc_spool).
void doc_forms_select(invoice_run& run);

// A block did not fit: prints the continuation footer and starts a new
// page; the caller then prints the block again.
void page_overflow(invoice_run& run);

// Automatic credit notes: a credit note that credits one invoice in full,
// made from the invoice's header and lines and linked to it both ways, and
// the links cleared again when a linked document is deleted.
#pragma once

#include <string>

struct ophead_rec;
struct ophead_xstruct;

// The invoice to be credited, asked on form "acn_from_invoice" (F2 looks up
// the invoices that may be credited; an invoice another user holds is
// waited for): -1 when an invoice was taken and the new credit note (whose
// number is already in the new header) built from it, 0 when the operator
// abandoned with F1 or the invoice's link to the credit note could not be
// stored (told; the new header is then left as it was).
int acn_invoice_prompt(int header_handle, ophead_rec* new_header, ophead_xstruct* new_extension);

// The credit note's header from the invoice's: a copy under the credit
// note's own number, held, naming the invoice, not yet matched, without an
// invoice date or payment terms, entered today.
void acn_header_from_invoice(ophead_rec* new_header, ophead_xstruct* new_extension, const ophead_rec* invoice,
                             const ophead_xstruct* invoice_extension);

// Copies every line of the source document to the new number: kind "ACN"
// (credit note) or "AINV" (automatic invoice). With project costing each
// line's history row follows it, and the document's discounts are copied
// after the last line. A line, history row or discount that cannot be read
// or written marks the open transaction failed.
void document_lines_copy(const char* source_number, const char* new_number, const char* kind,
                         const ophead_xstruct* new_extension);

// The ledger account of a document: its statistical customer, else its
// invoice customer, else its customer (10 characters).
std::string document_ledger_account(const ophead_rec& header);

// -1 and the invoice's sales-ledger item reference when its item exists and
// is not closed ("C"); else 0 and an empty reference (11 bytes), or 1 when
// the invoice or its item could not be read (not taken for closed).
int invoice_still_open(const char* invoice_number, char* item_reference);

// Sets one link field of the stored document named to value ("" clears
// it) through the instance of the header table, reading and rewriting only
// the header's link table; a document another user holds is waited for (an
// operator is told with "order_locked"; otherwise the wait is bounded and
// then fails the open transaction). False when it could not be read or
// rewritten (the detail in the status code).
bool write_document_link(int instance, const char* number, char (ophead_xstruct::*field)[12], const char* value);

// The links of a deleted automatic credit note (to its invoice and its
// automatic invoice) and of a deleted automatic invoice (to its credit note),
// cleared; a link that cannot be cleared is shown and fails the open
// transaction, so the deletion is refused whole.
void acn_unlink_invoice(const ophead_xstruct* credit_extension);
void auto_invoice_unlink(const ophead_xstruct* invoice_extension);

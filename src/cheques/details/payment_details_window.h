// The payment-details window of an order or invoice: its payment method,
// terms class and sales type, then its instalments page by page.
#pragma once

#include "src/cheques/details/paydet_block.h"
#include "src/cheques/details/payment_categories.h"
#include "src/contracts/payments/held_terms.h"

struct slcust_rec;
struct slcust_xstruct;

// The window for the block of the owner's document (owner: the file
// number of the table that keeps its instalments, oplttrm.m for orders,
// rbconp.m or sbcservp.m for contract documents); true when it ended with
// F9 (the block then holds the chosen details and the instalments are
// stored). An order not yet on file, or a contract document without
// instalments, starts from the customer's defaults; a contract document's
// stored details come from its first instalment. With the
// consolidation warning set, changed instalments are warned about. The
// default instalments' fixed amounts are taken at the rate of the customer's
// currency on the document date. With held the window works on the
// instalments held there in place of the owner's table: it writes nothing,
// and the caller stores the held list (after F9) in its own transaction.
// With display_only the window only shows the document's details and turns
// the pages of its instalments until F1: it changes nothing (the block is
// given back as passed in), reads without locks, and ends false.
bool PaymentDetailsEntry(int owner, const char* document_key, bool exists, paydet_block* block,
                         const slcust_rec& customer, const slcust_xstruct& customer_ext, const char* document_date,
                         bool display_only, bool consolidation_warning, held_terms* held = nullptr);

// -1 when the block's details may be stored, else 0 with the field to
// resume at (after the message) and the method row as read.
int validate_paydet(const paydet_block& block, int* field, paymeth_rec* method);

// The window for a document whose caller keeps no block of its own
// (contract documents): the block starts empty, the document exists, and
// no consolidation warning is given.
bool document_payment_entry(int owner, const char* document_key, const slcust_rec& customer,
                            const slcust_xstruct& customer_ext, const char* document_date, bool display_only,
                            held_terms* held);

// Frees instalments held for the window (held_terms_ptr's release).
void free_held_terms(held_terms* held);

// Instalments held in memory for the window: the document's stored ones of
// the owner's table with from_stored, else none; null (told) when the
// stored ones could not be read.
held_terms_ptr hold_terms(int owner, const char* document_key, bool from_stored);
// The document's instalments in the owner's table replaced by the held
// ones, all or none (in the caller's transaction when one is open). False
// when a row could not be removed or written.
bool store_held_terms(int owner, const char* document_key, const held_terms& held);

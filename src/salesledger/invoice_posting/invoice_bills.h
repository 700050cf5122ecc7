// Bills of exchange at invoice posting (payment letters installed): the
// invoice's payment category decides whether its letters settle it, are
// generated from its open item, or play no part; the letters then become
// ledger items or instalments in the batch's transaction.
#pragma once

#include <string>

#include "src/salesledger/invoice_posting/invoice_payment_category.h"
#include "src/salesledger/invoice_posting/invoice_post_run.h"

// What the decision left for the invoice's item and its bills.
struct invoice_bill_state {
  invoice_bills bills = invoice_bills::none;
  bool letters_created = false;  // the decision made the letters that settle it
  std::string terms_text;  // the item's payment terms text
  slinv_xstruct extension{};
  slcust_rec customer{};
};

// The decision for the invoice of first_row and its extension (the buffers
// take the category, terms code and, for bills from the item, the document
// number as its order number). 1 decided, -1 storage failed.
int invoice_bills_decide(invoice_posting& run, slinv_rec* first_row, const slinv_xstruct& extension,
                         invoice_bill_state* state);

// Whether the invoice's own item goes to the ledger: not when its bills
// settle it without the cash-management tables (the letters stand instead).
bool invoice_item_in_ledger(const invoice_bill_state& state);
// Whether the item owes nothing: its bills settle it in the cash-management
// tables.
bool invoice_item_settled(const invoice_bill_state& state);

// The invoice's bills after its item: the letters' items (bills settle it)
// or its instalments (bills follow from the item); the letters' items
// carry the invoice item's tax register and protocol number (DA0370). 1 done, 0 the invoice
// is skipped (no letters: its item is taken out again, the error counted
// and logged), -1 nothing of the batch may stand.
int invoice_bills_post(invoice_posting& run, const slinv_rec& first_row, const invoice_bill_state& state,
                       slitem_rec& item, slitem_xstruct& item_ext, const char* control_account);

// What follows the lines of an invoice-entry document before its header is
// rewritten: the legal-paper totals, repricing and order discount, the
// recount, the tax view, the labels and shipping tail, and the legal-paper
// details.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

// The order context is the one line entry had (the charge engine's order
// discounts work on it). The repriced or charge-engine discounts, then the
// order discount entered, are each stored with the header, its totals and
// the customer's balance (invoice_change.h); the tax view, labels, shipping
// tail and legal-paper details stay in the document for the caller to store.
void after_details(const invoice_entry_run& run, invoice_document* document, order_ctx* order);

// The document's totals counted again from its lines, keeping the value
// already in the order balance.
void invoice_totals_recount(invoice_document* document);

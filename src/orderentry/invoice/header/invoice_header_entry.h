// The header form of invoice entry: the customer and dates of a new
// document or the changes to one in status "7", validated on F9 with the
// customer's related accounts, filled from the customer and credit-checked.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

struct despatch_hold_ctx;

enum class header_entry_result {
  abandoned,  // F1, or the document deleted with F5: back to the number prompt
  accepted,   // the header passed its checks
};

header_entry_result header_entry(invoice_entry_run* run, invoice_document* document, despatch_hold_ctx* hold);

// The price date of a new document by the rule letter: "D" date despatched,
// "E" entered, "Q" required, "R" received; any other letter keeps it.
void choose_price_date(char rule, ophead_rec* header);

// Fills the header from the customer: addresses, accounts, codes, price
// list, flags and (for invoices) the ship-note copies.
void header_from_customer(unsigned mode, const slcust_rec& customer, bool customer_changed, ophead_rec* header);

// The settlement terms of the header: the run's defaults, overridden by the
// customer's terms record "OPSMTPC" + code when settlement discount is on.
void header_settlement_terms(const invoice_entry_settings& settings, const slcust_rec& customer, ophead_rec* header);

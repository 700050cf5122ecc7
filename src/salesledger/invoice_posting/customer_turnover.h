// The customers' side of the invoice posting: turnover gathered per
// customer and written once per run, and the credit check of each posted
// invoice.
#pragma once

#include "src/salesledger/invoice_posting/invoice_post_run.h"

struct slcust_xstruct;

// Makes the run's turnover list.
int customer_turnover_init(LinkedList* list);

// Reads the invoice's customer (no lock; under DA0417 with its letter kind
// in the extension) and adds the item's base amount less its VAT and its
// sales tax (DA0460, else 0) to the customer's turnover entry; false when
// the customer could not be read.
bool customer_turnover_add(invoice_posting& run, const slitem_rec& item, double tax, slcust_rec* customer,
                           slcust_xstruct* extension);

// Adds every entry to both turnover totals of its customer and sets the
// last invoice date, each row read with lock (waited for while another
// user holds it). A missing customer is reported and counted. False when a
// row could not be read or rewritten.
bool customer_turnover_write(invoice_posting& run);

// The ledger's own credit check of a customer for an invoice of the rate:
// 0 within the limit, 1 over it, 2 with an invoice older than the days of
// grace, -1 when the customer's items could not all be read. Under DA0417
// the customer's letter kind ("n", "c", "d") says which letter items
// ("COP") count.
int ledger_credit_check(const invoice_posting& run, const slcust_rec& customer, double invoice_rate,
                        char letter_kind);

// Reports a customer over the credit limit ("credit_limit") or with
// overdue invoices ("bad_debtor") after the invoice; credit notes and
// negative limits other than -1 are not checked. False when the ledger's
// check could not read the customer's items.
bool invoice_credit_report(invoice_posting& run, const slcust_rec& customer, const slcust_xstruct& extension,
                           const slinv_rec& invoice);

// The customer's order balance (the value of its open orders, kept on the
// customer row): an order adds its value when first stored, then only its
// change.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/salesledger/tables/slcust_table.h"

// Reads the account's row with lock, asking the operator to try again
// ("customer_locked", naming the account when asked) while another user
// holds it (unattended, or with a transaction open: a bounded wait asking
// nothing, failing the transaction at the bound); the read's status.
int oi_customer_read_locked(int handle, const char* account, slcust_rec* row, bool name_account);

// Order entry: adds new_value (first store, *first_time set and then
// cleared) or new_value - old_value to the balance of the order's customer,
// or of its statement account when statement_flag is set and the header
// names one. A row held by another user is waited for (bounded when
// unattended); an account row that cannot be read, or is held past the wait,
// fails the document in hand rather than leaving its balance behind
// unnoticed; a missing account changes nothing. The order's customer
// row is read again, without lock, into customer.
void oi_customer_balance(int customer_handle, slcust_rec* customer, ophead_rec* header,
                         int* first_time, double new_value, double old_value, int statement_flag);
// Direct invoice and credit-note entry: the same, a credit note (credit_flag
// set) lowering the balance.
void oi_customer_balance_credit(ophead_rec* header, slcust_rec* customer, int customer_handle,
                                int credit_flag, int* first_time, double new_value,
                                double old_value, int statement_flag);

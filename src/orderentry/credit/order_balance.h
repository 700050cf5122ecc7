// The customer's order balance (the value of its open orders), changed in
// the transaction that changes the order's value.
#pragma once

#include "src/cyclor/rows/order_header.h"

// The account whose balance counts the order: its customer, or under
// "OPSTATORD" its statistical customer when it has one.
const char* order_balance_account(const ophead_rec& header, bool statement_orders);

// Adds change to the account's order balance inside the open transaction.
// A customer row another user holds is waited for: at a terminal while the
// operator is told ("customer_locked"), unattended up to the bound of
// CYCLOR_LOCKWAIT. An account not on file keeps no balance (true). False
// when the row could not be had or stored: the transaction is then marked
// failed with the reason, so that its commit rolls it back.
bool order_balance_add(int customer_handle, const char* account, double change);

// The customer's credit position when an order is entered or loaded: the
// balance of its open orders, of its open ledger items, the age of its
// oldest item, and whether the order takes it over its limit.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"

// Works out the position and shows it on form "main" (limit, ledger and
// order balance texts also go into the three buffers, 32 bytes each, made
// with amount_format). With check_switch -1, *over_limit is set for a
// stopped account (limit -1), an item dated before oldest_allowed_day or a
// ledger balance plus new_value (plus the order balance with include_orders)
// above a limit above 0. A limit of -2 reads no items. counted_value is the
// order's value already in the customer's order balance: it comes off when
// the order's customer equals previous_account or that is empty. dating "I"
// dates items by invoice date, else by due date; statement_switch takes the
// order balance from the statement account. The item key buffer holds 121
// bytes. Always 0.
int oi_credit_check(int customer_handle, ophead_rec* header, slcust_rec* customer,
                    double counted_value, int* over_limit, double* ledger_balance, int check_switch,
                    int item_handle, char* item_key, long* last_item_day, long oldest_allowed_day,
                    char* limit_text, char* ledger_text, char* order_text,
                    const char* amount_format, int include_orders, double new_value,
                    slitem_rec* item, const char* dating, int statement_switch,
                    const char* previous_account);

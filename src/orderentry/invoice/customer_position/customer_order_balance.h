// The customer of an order header: its order balance (the value of its open
// orders) kept up to date, the customer chosen from the look-up, and the
// credit position shown with the credit-stop verdict. Each routine opens the
// customer table (and the item table) in the sales-ledger directory given
// and closes what it opened.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"

// Adds the order's value to its customer's balance: the whole new value the
// first time (the flag is then cleared), else new less old.
void customer_order_balance_update(const char* directory, int* handle, slcust_rec* customer, ophead_rec* header,
                                   int* first_time, double new_value, double old_value);
// The same; with the credit-note switch on it subtracts.
void customer_order_balance_adjust(ophead_rec* header, slcust_rec* customer, const char* directory, int* handle,
                                   int credit_note, int* first_time, double new_value, double old_value);

// Lets the operator choose the header's customer (forms "header_details"
// and "main"); *result 0 when one was chosen, 1 when not (a new order's
// customer and addresses are then blanked, an existing order's shown again).
void header_customer_entry(int* marker, ophead_rec* header, int header_handle, int customer_handle,
                           slcust_rec* customer, int existing, const char* order_no, int* result);

// Shows the credit position on form "main" and sets *verdict to -1 when the
// check switch is -1 and the limit is stopped (-1), an item is overdue, or
// the items, the new value (and with the include switch the order balance
// less the old value) exceed a limit above 0.
void customer_credit_display(const char* directory, int* customer_handle, ophead_rec* header,
                             slcust_rec* customer, double old_value, int* verdict, double* items_total,
                             int check_switch, int* item_handle, char* item_key, long* item_day,
                             long oldest_allowed_day, char* limit_text, char* items_text, char* balance_text,
                             const char* amount_format, int include_orders, double new_value, slitem_rec* item,
                             const char* date_selector);

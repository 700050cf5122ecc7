// The order-scheme rows of order lines (opheadsc.m, section_charge_rows.h):
// erased with their line or order, copied to a new order.
#pragma once

#include "src/discounts/charges/section_charge_rows.h"

// Erases the rows of the key through the data file layer, found by key 3
// (order, line and sequence): with flag 0 a 14-character line key, else a
// 10-character order number. False when they could not all be erased (the
// open transaction is then marked failed).
bool opheadsc_delete(const char* key, int flag);

// Copies every row of the old order to the new order number (code, line and
// running number kept, both amounts 0); with delete_old the old rows go, in
// the same transaction. The number copied, or -1 when a write or delete
// failed (nothing is then changed).
int opheadsc_copy(const char* new_order_no, const char* old_order_no, int delete_old);

// The total of an order's stored charges of the kinds flagged for it.
#pragma once

// The sum of the transaction-currency amounts of the order's repository
// rows (cgrepos.m, by the entity-scheme key) whose charge code row in
// cgchcode.m has "Y" or "y" in its yes/no flag. A failed table read is
// reported and ends the sum.
double order_charge_total(const char* order_no);

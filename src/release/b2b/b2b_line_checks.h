// Tests order entry and the order lines make before back-to-back buying:
// whether a stock item has a supplier to buy from, and whether an order's
// back-to-back lines are already served.
#pragma once

struct stock_rec;
struct plsupp_rec;

// -1 when the supplier is on file; with a buffer its row is read into it,
// the address arranged for a purchase order. 0 otherwise.
int b2b_supplier_read(const char* supplier_code, plsupp_rec* supplier);

// True when the item's default supplier ("STSUPPSEL") is not blank and is
// on file; with a buffer the supplier row is read into it, its address
// arranged for a purchase order.
bool b2b_stock_supplier_read(const stock_rec& stock, plsupp_rec* supplier);
bool stock_has_valid_supplier(const stock_rec& stock);

// 1 when a "P" line of the order has an allocated or a despatched quantity
// above 0, 0 when none has, -1 when the lines cannot all be read (the status
// in the status code).
int order_has_active_b2b_lines(const char* order_number);

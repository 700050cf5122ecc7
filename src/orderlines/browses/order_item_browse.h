// The product look-up of the order programs: one line per product with its
// description, selling unit and free stock, and the choice between it, the
// customers' product codes and the services.
#pragma once

struct stock_rec;

// The window over the products from the code in product (21 bytes, in and
// out) on the stock table of the handle, or on one opened for the call
// when the handle is -1; row is the caller's stock row buffer. After F9 the
// product holds the chosen one. The last key; 1 when stock is not
// installed.
int order_item_browse(int handle, char* product, stock_rec* row);

// order_item_browse on a stock table and buffer of its own.
int item_browse_new_table(void* unused, char* product, void* unused_row);

// The product, customer product code or service look-up as the operator
// chooses: the product window's last key for the first, 9 when the second
// or third copied a code into the buffer (21 bytes), 1 when nothing was
// picked.
int product_service_browse(void* unused, char* code);

// The window in which the operator names the warehouse a free product is
// taken from.
#pragma once

// Shows the product of the 22-character stock key (warehouse and product)
// and lets the operator enter its warehouse (F2: a look-up of the warehouses
// that stock the product, with their names). 1 on F9 (the key's warehouse
// replaced), 0 when the window was left with F1.
int manual_wh_entry(char* stock_key);

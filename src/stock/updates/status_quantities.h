// The total held quantity of a product that free stock leaves aside, from
// its status quantity rows (ststcode.m, status_code_tables.h).
#pragma once

// The quantity of the product (warehouse and product, 22 characters) held
// under held reasons, rounded to the quantity decimals ("STQTYDEC").
double StatusQuantity(const char* stock_key);

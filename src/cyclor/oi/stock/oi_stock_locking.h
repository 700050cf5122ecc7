// Before an order line moves stock: the stock row read with its lock, the
// product replaced by its successor or by an alternative, and a negative
// allocation on the row put right.
#pragma once

#include <cstdint>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_table.h"

// Reads the row of the 22-character key with lock: 1 read and locked; 0
// missing ("prod_not_on_file1"), or locked by another user with give_up set
// ("record_in_use"; without it the read repeats after each pop-up). Any other
// failure ends the run through stock_error_exit. Inside a transaction the
// messages are told once it has ended.
int oi_lock_stock(int stock_handle, stock_rec* stock, const char* key, int give_up);

// Follows the supersession chain of the line's product: the customer's own
// row of slsups.m, then the dated successor of the stock extension (feature
// DA0650, not for credit notes), then the row's successor. Each accepted
// step replaces the stock row, its extension and the line's warehouse and
// product (key_text receives them joined). Every stop (a refusal, a missing
// successor, a bundle line, dates not in force, the end of the chain)
// leaves the row and extension as the last accepted step read them. At most
// ten steps are taken on any call; an automatic dated chain warns
// "over_10_supers" and then asks an interactive caller at each step.
void oi_supersession(stock_rec* stock, stock_xstruct* stock_ext, const ophead_rec* header, opdet_rec* line,
                     char* key_text, int stock_handle, int row, int check_bundle, int interactive,
                     std::uint32_t mode);

// Offers the product's alternatives: with DA0650 in the alternatives window,
// else one by one in the line array row (F9 take, F4 next, F1 keep). 1 when
// an alternative was taken (row, line and key_text replaced), else 0.
int oi_alternatives(stock_rec* stock, stock_xstruct* stock_ext, opdet_rec* line, char* key_text,
                    int stock_handle, int row);

// Sets a negative allocated quantity to 0, tells the operator and records it
// in the system log ("negative_stalloc"); the caller rewrites the row.
void oi_clear_negative_alloc(stock_rec* stock);

// Line amounts of the order-input library: moving a line's price amounts to
// and from a working record, pricing-unit prices, special prices as a
// discount percentage, product volume, the cost of the last stock issue and
// the values kept across the steps of line entry.
#pragma once

#include <cstddef>

#include "src/cyclor/oi/lines/line_amounts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/rows/stock_table.h"

void oi_put_line_amounts(opdet_rec* line, const line_amounts* amounts);
void oi_get_line_amounts(const opdet_rec* line, line_amounts* amounts);
// Restores the line's unit net price from the price its pricing found and
// derives its stock-unit prices (all of them again when prices come per unit
// from the price list), in the order currency's decimals when costs follow
// them, else in the stock value decimals.
void oi_line_net_price(order_ctx* order, line_ctx* line);
// The prices the line's pricing found become its unit-of-sale prices, and its
// pricing unit its unit of sale.
void oi_pricing_unit_prices(opdet_rec* line);

// The special price as a discount percentage of the list price (feature
// DA0450 and a list price above 0), its text into text (with "%" when
// percent_sign is non-zero); otherwise 0 and the first three characters of
// message "special_price". text must hold 32 characters.
double oi_special_price_pct(char* text, double list_price, double net_price, int percent_sign);

// The cost of the last stock issue made of the element letters ("L", "O",
// "S", "M" the rest); blank letters give the total. A letter given twice
// counts twice.
double oi_issue_cost(const char* letters);

// The eight saved line keys (slots 1 to 8): action 0 empties them all, 1
// copies the slot into text (17 bytes), 2 stores text in the slot.
void oi_saved_fields(int slot, char* text, int action);
// The two saved amounts: action 0 zeroes them, 1 copies them out, 2 stores
// them; any other action does nothing.
void oi_saved_amounts(double* first, double* second, int action);

// Volume of one unit of the product: from the stock row given (the stock
// context's row), else from the row read by key on the stock handle (0 when
// it is not exactly that product).
double oi_product_volume(const stock_rec* stock_row, int stock_handle, const char* warehouse,
                         const char* product);

// The price search for the product of the line being entered.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"

// Searches the price of the line's product for its ordered quantities
// (order entry) or despatched ones (invoice entry) and leaves the prices
// in the line. With reset set the search runs with units of measure on and
// the request's price unit not kept, and those two settings are put back
// afterwards. 1 when the search ran, the line's prices as they were when it
// found none; 0 when a unit factor was missing (the prices kept too).
int oi_line_price_search(int search_value, order_ctx* order, line_ctx* line_ctx, stock_context* stock, int reset);

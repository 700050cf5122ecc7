// New prices of a repriced order line: the net price that keeps the line's
// discount, and the price triples that follow the list and net prices.
#pragma once

#include "src/cyclor/rows/order_line.h"

// The net price for the new list price. A line whose list and net prices
// differ keeps its discount: a percentage other than 0 gives
// (100 + percentage) x price / 100 to 2 decimals; with abs_discount "Y" the
// old difference between list and net price stays; otherwise the new price.
double reprice_net_price(const opdet_rec& line, double new_price);

// Sets list and net price for the new list price and copies the triple
// (list, net, discount) into the unit-of-sale and price-search triples.
void reprice_line_prices(opdet_rec& line, double new_price);

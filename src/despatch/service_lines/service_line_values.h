// The figures of a service line added during a despatch: its defaults from
// the service row, its prices in the order's currency, the discount typed on
// the price screen and a cost given as a margin.
#pragma once

#include <string>

#include "src/despatch/service_lines/service_add_context.h"

// Fills the line from the service row: type "S", no warehouse, texts, unit,
// prices and cost (in the order's currency), factors 1, the VAT code from
// the matrix and the transaction-code defaults.
void service_line_defaults(service_add_ctx& ctx);
// The line's tax extension from the service: with Indian legal paper the
// excise code from the matrix and the excise-included flag; with sales tax
// (DA0263) the analysis codes, the order type and the geocode.
void service_line_tax_defaults(service_add_ctx& ctx);
// List price, net price and cost of the service row in the order's currency,
// into the line with their price-unit copies.
void service_line_cost(service_add_ctx& ctx);
// The price search of the line at its quantity; a found price replaces the
// service row's.
void service_price_search(service_add_ctx& ctx);
// The quantity breaks of the discount row the last price search found.
void service_discount_breaks_show(const service_add_ctx& ctx);

// What a discount text typed on the price screen asks.
struct service_discount {
  enum kind_t { invalid, blank, amount, percent, cleared, free_of_charge, special } kind = blank;
  double price = 0;           // the net price it gives
  double unit_percent = 0;    // percent: the price-unit discount (negative for a reduction)
};
// The discount text (trimmed, upper-cased) against the list price: an
// amount not above the list price, "n%" with n a number of up to 9 decimals
// not above 100 (0 clears the discount), the free-of-charge text, the
// special-price text (the price stays) or blank.
service_discount service_discount_entry(const std::string& text, double list_price, int price_decimals,
                                        const std::string& free_text, const std::string& special_text);
// A negative cost is a margin: the net price less that percentage of it.
double service_cost_from_margin(double cost, double net_price);

// A price kept in the base currency turned into the order's currency.
#pragma once

struct order_ctx;
struct line_ctx;

// The amount converted against the direction of the order's rate, from the
// base currency into the order currency: unchanged without a currency code;
// with dated conversions through the shared conversion record; otherwise a
// rate of 0 counts as 1, operator "/" multiplies and any other divides, and
// the result is rounded to the order's value decimals.
double price_unconvert(double amount, const order_ctx* order, const line_ctx* line);

// A price kept in the base currency turned into the order's currency.
#include "src/orderlines/line_store/price_unconvert.h"

#include "platform/core/values/numbers.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"

// With a rate of 1.25, an amount of 80 becomes 100 under operator "/" and 64 under any other.
// Taking a rate of 0 as 1 leaves the amount unconverted and keeps the division from being by zero.
double price_unconvert(double amount, const order_ctx* order, const line_ctx*) {
  if (order->currency->currency_code[0] == '\0' || order->currency->currency_code[0] == ' ') return amount;
  if (UsingDA0659()) return currency_unconvert(amount, &current_conversion, -3);
  const double rate = order->rate->rate != 0 ? order->rate->rate : 1;
  const double converted = order->rate->currency_operator[0] == '/' ? amount * rate : amount / rate;
  return vemoround(converted, order->currency->value_decimals, 0);
}

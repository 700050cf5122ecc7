// The cost-of-sales settings the stock history reads after an order line's
// costing has been prepared: transfer price, cost currency and its rate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/pricing/currency/currency_conversion.h"

#pragma pack(push, 1)
struct stock_cos_settings {
  std::int32_t in_use;  // -1 once prepared
  char company[8];
  double transfer_price;
  double fallback_value;  // used when no transfer price is found
  char base_currency[3];
  char cost_currency[3];
  double rate;
  char rate_operator[1];
  std::int32_t decimals;
  std::int32_t quantity_given;  // -1 yes, 0 no
  double quantity;
  currency_conversion conversion;  // the cost conversion of the record route
};
#pragma pack(pop)
static_assert(offsetof(stock_cos_settings, transfer_price) == 12);
static_assert(offsetof(stock_cos_settings, base_currency) == 28);
static_assert(offsetof(stock_cos_settings, rate) == 34);
static_assert(offsetof(stock_cos_settings, rate_operator) == 42);
static_assert(offsetof(stock_cos_settings, quantity) == 51);
static_assert(sizeof(stock_cos_settings) == 59 + sizeof(currency_conversion));

// The settings for the whole run.
extern stock_cos_settings stock_history_cos;

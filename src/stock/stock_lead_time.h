// The purchase lead time a stock item's row holds.
#pragma once

#include <cstring>

#include "src/stock/rows/stock_table.h"

inline constexpr std::size_t stock_lead_time_offset = 1410;

// Days, a double at byte 1410 of the stock row.
inline double stock_purchase_lead_time(const stock_rec& row) {
  double days;
  std::memcpy(&days, reinterpret_cast<const char*>(&row) + stock_lead_time_offset, sizeof days);
  return days;
}

// The price of each purchase-order line as it was ordered (podetc.m).
#pragma once

#include <cstddef>

inline constexpr int podetc_file = 739;
inline constexpr std::size_t podetc_size = 38;

#pragma pack(push, 1)
struct podetc_rec {
  char line_key[30];    // key 1: order and line number "%-14.14s", the rest zero
  double unit_price;    // in the order currency, per purchase unit
};
#pragma pack(pop)
static_assert(sizeof(podetc_rec) == podetc_size);
static_assert(offsetof(podetc_rec, unit_price) == 30);

// The purchase-order line row of podet.m, as far as other subsystems read it.
#pragma once

#include <cstddef>

inline constexpr int podet_file = 47;
inline constexpr std::size_t podet_size = 640;

#pragma pack(push, 1)
struct podet_rec {
  char order_no[10];      // key 1 with the line number: "%-10.10s%4d"
  char line_no[4];
  char unused_14[2];
  char line_type[2];      // "C" comment
  char warehouse[3];
  char unused_21[1];
  char product[21];
  char unused_43[23];
  char unit[11];          // the purchase unit
  char unused_77[168];
  double weight;          // net kilograms per purchase unit
  char unused_253[106];
  char qty_decimals[2];   // one digit
  char unused_361[2];
  char conv_operator[2];  // purchase unit to stock unit
  double conv_factor;
  char unused_373[48];
  double unit_price;      // in the order currency
  char unused_429[211];
};
#pragma pack(pop)
static_assert(sizeof(podet_rec) == podet_size);
static_assert(offsetof(podet_rec, line_type) == 16);
static_assert(offsetof(podet_rec, warehouse) == 18);
static_assert(offsetof(podet_rec, product) == 22);
static_assert(offsetof(podet_rec, unit) == 66);
static_assert(offsetof(podet_rec, weight) == 245);
static_assert(offsetof(podet_rec, qty_decimals) == 359);
static_assert(offsetof(podet_rec, conv_operator) == 363);
static_assert(offsetof(podet_rec, conv_factor) == 365);
static_assert(offsetof(podet_rec, unit_price) == 421);

// Works-order back orders (bmwobo.m): what works orders still wait for of
// a product.
#pragma once

#include <cstddef>

inline constexpr int bmwobo_file = 824;

#pragma pack(push, 1)
struct bmwobo_rec {
  char stock_key[22];  // key 2: warehouse and product
  char reference[18];  // key 1 with the stock key: the works order and its line
  char unused_40[68];
  double quantity;     // still on back order
  char unused_116[100];
};
#pragma pack(pop)
static_assert(sizeof(bmwobo_rec) == 216);
static_assert(offsetof(bmwobo_rec, quantity) == 108);

// The quantity of the product (warehouse and product, 22 characters) still
// on works-order back order: the sum over its rows.
double WorksOrderBackOrderQty(const char* stock_key);

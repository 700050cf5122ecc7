// Customer product information (opcustin.m): the customer's own code and
// descriptions of a product.
#pragma once

#include <cstddef>

inline constexpr int opcustin_file = 68;
inline constexpr std::size_t opcustin_size = 128;

#pragma pack(push, 1)
// Key 1 product, customer, blank and customer product code
// ("%-20.20s%-8.8s %-20.20s"); key 2 the product; key 3 customer, blank
// and customer product code; key 4 the customer product code.
struct opcustin_rec {
  char product[20];
  char customer[8];
  char blank[1];
  char customer_product[21];
  char short_description[21];
  char long_description[41];
  double prices_to_hold;
  double prices_held;
};
#pragma pack(pop)
static_assert(sizeof(opcustin_rec) == opcustin_size);
static_assert(offsetof(opcustin_rec, customer_product) == 29);
static_assert(offsetof(opcustin_rec, short_description) == 50);
static_assert(offsetof(opcustin_rec, long_description) == 71);
static_assert(offsetof(opcustin_rec, prices_to_hold) == 112);

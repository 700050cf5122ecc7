// Last prices (oplastpr.m): per customer and product, the prices of the
// latest order lines that sold it.
#pragma once

#include <cstddef>

inline constexpr int oplastpr_file = 67;
inline constexpr std::size_t oplastpr_size = 143;

#pragma pack(push, 1)
// Key 1 the order line key ("%-10.10s%4d"); key 2 product, customer and
// stamp, which orders a pair's prices from the oldest to the newest.
struct oplastpr_rec {
  char line_key[15];
  char product[20];
  char customer[8];
  char stamp[13];           // day number and minutes after midnight, "%6.6d%6.6d"
  char warehouse[3];
  char unit[11];
  char discount_kind[2];    // "V" value, "S" special price, "P" percentage
  char header_text[21];     // the order header's text at its byte 282
  char customer_alpha[9];
  char order_date[9];
  double despatched;
  double list_price;
  double discount;          // the value, 0 or the percentage by its kind
  double net_price;
};
#pragma pack(pop)
static_assert(sizeof(oplastpr_rec) == oplastpr_size);
static_assert(offsetof(oplastpr_rec, product) == 15);
static_assert(offsetof(oplastpr_rec, customer) == 35);
static_assert(offsetof(oplastpr_rec, stamp) == 43);
static_assert(offsetof(oplastpr_rec, warehouse) == 56);
static_assert(offsetof(oplastpr_rec, unit) == 59);
static_assert(offsetof(oplastpr_rec, discount_kind) == 70);
static_assert(offsetof(oplastpr_rec, header_text) == 72);
static_assert(offsetof(oplastpr_rec, customer_alpha) == 93);
static_assert(offsetof(oplastpr_rec, order_date) == 102);
static_assert(offsetof(oplastpr_rec, despatched) == 111);
static_assert(offsetof(oplastpr_rec, list_price) == 119);
static_assert(offsetof(oplastpr_rec, discount) == 127);
static_assert(offsetof(oplastpr_rec, net_price) == 135);

// Key 2 of a product and customer pair: "%-20.20s%-8.8s".
inline constexpr std::size_t last_price_pair_length = 28;

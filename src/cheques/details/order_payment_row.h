// The order payment rows, one per instalment of an order, as a legal-paper
// despatch note lists them. The table is opened by the caller.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct order_payment_rec {
  char unused_0[12];
  char customer[8];             // key 2: customer and order reference
  char order_reference[10];
  char unused_30[14];
  char code[4];                 // 3 characters
  char unused_48[10];
  char date[9];                 // 8 characters
  char unused_67[248];
  double amount;
  char unused_323[59];
};
#pragma pack(pop)
static_assert(sizeof(order_payment_rec) == 382);
static_assert(offsetof(order_payment_rec, customer) == 12);
static_assert(offsetof(order_payment_rec, order_reference) == 20);
static_assert(offsetof(order_payment_rec, code) == 44);
static_assert(offsetof(order_payment_rec, date) == 58);
static_assert(offsetof(order_payment_rec, amount) == 315);

inline constexpr int order_payment_key2 = 2;
inline constexpr int order_payment_key2_length = 18;

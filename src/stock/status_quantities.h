// The quantities of a product held under stock status codes and held
// reasons (ststcode.m), and the total held quantity free stock leaves aside.
#pragma once

#include <cstddef>

inline constexpr int ststcode_file = 563;

#pragma pack(push, 1)
struct ststcode_rec {
  char warehouse[2];     // key 1: warehouse, product, code type and code
  char product[20];
  char code_type[3];     // "062" status code, "063" held reason
  char code[11];         // blank for layers held without a reason
  double status_qty;
};
#pragma pack(pop)
static_assert(sizeof(ststcode_rec) == 44);
static_assert(offsetof(ststcode_rec, code_type) == 22);
static_assert(offsetof(ststcode_rec, status_qty) == 36);

// The quantity of the product (warehouse and product, 22 characters) held
// under held reasons, rounded to the quantity decimals ("STQTYDEC").
double StatusQuantity(const char* stock_key);

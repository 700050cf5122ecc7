// The purchase-order line row of podet.m (file 47): the fields the stock
// postings and variance rows read.
#pragma once

#include <cstddef>

inline constexpr int podet_file = 47;

#pragma pack(push, 1)
struct podet_rec {
  char order_no[10];  // key 1: order number and line number
  char line_no[4];
  char filler_14[2];
  char line_type;     // "C" comment
  char filler_17;
  char warehouse[4];
  char product[20];
  char filler_42[24];
  char purchase_unit[10];
  char filler_76[48];
  char due_date[10];        // dd/mm/yy
  char filler_134[111];
  double weight;
  double base_price;      // per stock unit, base currency
  char filler_261[16];
  double currency_price;  // per stock unit, order currency
  char filler_285[74];
  char qty_decimals;  // one digit
  char filler_360[3];
  char conv_operator[2];
  double conv_factor;  // purchase unit to stock unit
  char filler_373[24];
  double qty_received;
  double qty_invoiced;
  double base_unit_price;  // per purchase unit, base currency
  double unit_price;   // in the order currency, per purchase unit
  char filler_429[2];
  char tran_codes[3][11];  // transaction codes A, B and C
  char filler_464[14];
  double amount;
  char filler_486[154];
};
#pragma pack(pop)
static_assert(sizeof(podet_rec) == 640);
static_assert(offsetof(podet_rec, line_type) == 16);
static_assert(offsetof(podet_rec, warehouse) == 18);
static_assert(offsetof(podet_rec, product) == 22);
static_assert(offsetof(podet_rec, purchase_unit) == 66);
static_assert(offsetof(podet_rec, due_date) == 124);
static_assert(offsetof(podet_rec, weight) == 245);
static_assert(offsetof(podet_rec, base_price) == 253);
static_assert(offsetof(podet_rec, currency_price) == 277);
static_assert(offsetof(podet_rec, qty_decimals) == 359);
static_assert(offsetof(podet_rec, base_unit_price) == 413);
static_assert(offsetof(podet_rec, conv_operator) == 363);
static_assert(offsetof(podet_rec, conv_factor) == 365);
static_assert(offsetof(podet_rec, qty_received) == 397);
static_assert(offsetof(podet_rec, qty_invoiced) == 405);
static_assert(offsetof(podet_rec, unit_price) == 421);
static_assert(offsetof(podet_rec, tran_codes) == 431);
static_assert(offsetof(podet_rec, amount) == 478);

// The purchase-order header row of pohead.m (file 48): the fields the stock
// variance rows and the supplier look-ups read.
#pragma once

#include <cstddef>

inline constexpr int pohead_file = 48;

#pragma pack(push, 1)
struct pohead_rec {
  char order_no[10];  // key 1
  char filler_10[12];
  char supplier[8];
  char filler_30[172];
  char order_date[9];  // dd/mm/yy
  char filler_211[1];
  char price_date[10];  // dd/mm/yy: the day its lines are priced at
  char filler_222[10];
  char text[20];
  char filler_252[2];
  char currency[3];
  char filler_257[5];
  double exchange_rate;
  char filler_270[30];
  char nominal_text[17];  // fills the first segment of its lines' codes
  char company[3];
  char filler_320[10];
  char requisition[10];  // blank: not raised from a requisition
  char filler_340[32];
  char tran_codes[3][11];  // transaction codes A, B and C
  char filler_405[40];
  char tax_class[11];
  char price_list_currency[4];  // the purchase price list its lines are searched in
  char own_price_list[4];
  char filler_464[217];
};
#pragma pack(pop)
static_assert(offsetof(pohead_rec, nominal_text) == 300);
static_assert(offsetof(pohead_rec, tax_class) == 445);
static_assert(offsetof(pohead_rec, price_list_currency) == 456);
static_assert(offsetof(pohead_rec, own_price_list) == 460);
static_assert(offsetof(pohead_rec, price_date) == 212);
static_assert(sizeof(pohead_rec) == 681);
static_assert(offsetof(pohead_rec, supplier) == 22);
static_assert(offsetof(pohead_rec, order_date) == 202);
static_assert(offsetof(pohead_rec, text) == 232);
static_assert(offsetof(pohead_rec, currency) == 254);
static_assert(offsetof(pohead_rec, exchange_rate) == 262);
static_assert(offsetof(pohead_rec, company) == 317);
static_assert(offsetof(pohead_rec, requisition) == 330);
static_assert(offsetof(pohead_rec, tran_codes) == 372);

// The nine price amounts and the VAT text of an order line as the
// line-entry steps keep them apart from the line.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct line_amounts {
  double unit_list_price;
  double unit_net_price;
  double unit_discount;
  double list_price;
  double net_price;
  double discount;
  double search_list_price;
  double search_net_price;
  double search_discount;
  char vat_ind[2];
};
#pragma pack(pop)
static_assert(sizeof(line_amounts) == 74);
static_assert(offsetof(line_amounts, vat_ind) == 72);

// The works-order component line of bmwod.m as far as the works-order
// creation and the stock roll name its fields. The line's allocated quantity
// is the double at 376 (the creation writes it there, the roll reads it
// there); the double at 216 is another quantity, zero on a new line.
#pragma once

#include <cstddef>

inline constexpr int bmwod_file = 468;

#pragma pack(push, 1)
struct bmwod_rec {
  char order_number[10];  // key 1 with the line number
  char line_number[4];
  char unused_14[2];
  char line_type;  // "P": a stock component
  char unused_17;
  char warehouse[2];
  char product[22];  // key 2
  char unused_42[76];
  char date[10];  // dd/mm/yy
  char decimals[2];  // one digit
  char unused_130[46];
  double quantity_issued;
  double quantity_required;
  char unused_192[184];
  double quantity_allocated;
  char unused_384[28];
};
#pragma pack(pop)
static_assert(sizeof(bmwod_rec) == 412);
static_assert(offsetof(bmwod_rec, line_type) == 16);
static_assert(offsetof(bmwod_rec, warehouse) == 18);
static_assert(offsetof(bmwod_rec, product) == 20);
static_assert(offsetof(bmwod_rec, date) == 118);
static_assert(offsetof(bmwod_rec, decimals) == 128);
static_assert(offsetof(bmwod_rec, quantity_issued) == 176);
static_assert(offsetof(bmwod_rec, quantity_required) == 184);
static_assert(offsetof(bmwod_rec, quantity_allocated) == 376);

// The order-scheme rows of order lines (opheadsc.m): which lines an order's
// hierarchy-limited charge scheme covers, with each line's value.
#pragma once

#include <cstddef>

inline constexpr int opheadsc_file = 1108;

#pragma pack(push, 1)
struct opheadsc_rec {
  char scheme_code[4];
  char order_no[10];
  char line_no[4];
  char sequence[5];  // "00001"
  char key_end;      // zero
  double line_value;  // when the row was written
  double moved_value;  // the part that went to a back order
};
#pragma pack(pop)
static_assert(sizeof(opheadsc_rec) == 40);
static_assert(offsetof(opheadsc_rec, order_no) == 4);
static_assert(offsetof(opheadsc_rec, line_value) == 24);
static_assert(offsetof(opheadsc_rec, moved_value) == 32);

// The order links of the project-BOM (pborder.m): which link detail a
// purchase order line, requisition or works order is tied to.
#pragma once

#include <cstddef>

inline constexpr int pborder_file = 1133;

#pragma pack(push, 1)
struct pborder_rec {
  char link_key[12];   // link id (9) and version (3) of the pbldet.m row
  char reference[10];  // key 2: order reference, type and line
  char type[2];        // "P" purchase, "W" works order, "R" requisition
  char line[4];        // "%4d", blank for a works-order header
};
#pragma pack(pop)
static_assert(sizeof(pborder_rec) == 28);
static_assert(offsetof(pborder_rec, reference) == 12);
static_assert(offsetof(pborder_rec, type) == 22);
static_assert(offsetof(pborder_rec, line) == 24);

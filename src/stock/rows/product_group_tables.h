// The product hierarchy (sthier.m) and the control rows of the product-group
// levels (stpgcon.m), one of which may name the level whose groups form the
// hierarchy.
#pragma once

#include <cstddef>

#include "src/datafile/hierarchy_row.h"

inline constexpr int stpgcon_file = 484;
inline constexpr int sthier_file = 498;

#pragma pack(push, 1)
// A product-group level "A" to "F"; key 1 the level.
struct stpgcon_rec {
  char group_level[2];
  char reserved_2[9];
  char hierarchy[2];  // "Y": the groups of this level form the product hierarchy
};
#pragma pack(pop)
static_assert(sizeof(stpgcon_rec) == 13);
static_assert(offsetof(stpgcon_rec, hierarchy) == 11);

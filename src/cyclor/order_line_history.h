// The line history table opdeth.m: one row per order line in display order,
// the line key at the start and again as key 2.
#pragma once

#include <cstddef>

inline constexpr int opdeth_file = 626;

#pragma pack(push, 1)
struct opdeth_rec {
  char line_key[15];     // key 1: order number and line, "%-10s%4d"
  char display_key[15];  // key 2: the place of the line in display order
  char unused_30[4];
  char text[22];
};
#pragma pack(pop)
static_assert(sizeof(opdeth_rec) == 56);
static_assert(offsetof(opdeth_rec, display_key) == 15);
static_assert(offsetof(opdeth_rec, text) == 34);

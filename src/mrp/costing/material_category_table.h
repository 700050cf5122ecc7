// The project material category row (stprmc.m): the expense codes a
// category gives the works-order lines of its items (material, overhead,
// labour, outwork). Only the category key and the four codes are read.
#pragma once

#include <cstddef>

inline constexpr int stprmc_file = 831;

#pragma pack(push, 1)
struct stprmc_rec {
  char category[12];  // key 1, the category of the item's project extension
  char unused_12[42];
  char codes[4][22];  // material, overhead, labour, outwork
};
#pragma pack(pop)
static_assert(sizeof(stprmc_rec) == 142);
static_assert(offsetof(stprmc_rec, codes) == 54);
static_assert(offsetof(stprmc_rec, codes) + 3 * 22 == 120);

// The key characters of a category (the item extensions hold 11).
inline constexpr int stprmc_category_chars = 11;

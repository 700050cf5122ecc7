// The general address row of ceaddr.m and its geocode extension (ceaddru.m).
#pragma once

#include <cstddef>

inline constexpr int ceaddr_file = 59;
inline constexpr int ceaddru_file = 1012;
inline constexpr std::size_t ceaddr_size = 429;

#pragma pack(push, 1)
struct ceaddr_rec {
  char code[11];          // key 1 "%-10.10s"
  char description[61];
  char name[33];
  char address[5][33];
  char unused_270[159];
};
// The extension record: the geocode of the address.
struct ceaddr_xstruct {
  char geo_code[12];
  char in_city_ind[2];
};
#pragma pack(pop)
static_assert(sizeof(ceaddr_rec) == ceaddr_size);
static_assert(offsetof(ceaddr_rec, description) == 11);
static_assert(offsetof(ceaddr_rec, name) == 72);
static_assert(offsetof(ceaddr_rec, address) == 105);
static_assert(sizeof(ceaddr_xstruct) == 14);

// The warehouse table stkwh.m: one row per warehouse, keyed by its code; its
// extension columns travel in stkwh_xstruct.
#pragma once

#include <cstddef>

inline constexpr int stkwh_file = 15;
inline constexpr int stkwhmt_file = 310;
inline constexpr std::size_t stkwh_size = 669;

#pragma pack(push, 1)
struct stkwh_rec {
  char warehouse[3];  // key 1 "%-2.2s"
  char unused_3[1];
  char description[31];
  char rest[634];
};
#pragma pack(pop)
static_assert(sizeof(stkwh_rec) == stkwh_size);
static_assert(offsetof(stkwh_rec, description) == 4);

// The purchase service row of poserv.m, as the service look-up shows it.
#pragma once

#include <cstddef>

inline constexpr int poserv_file = 22;
inline constexpr std::size_t poserv_size = 293;

#pragma pack(push, 1)
struct poserv_rec {
  char service[21];       // key 1 "%-20.20s"
  char unused_21[1];
  char description[22];
  char long_description[42];
  char unit[11];
  char unused_97[1];
  char category[4];       // a 3-character code: the nominal category of its order lines
  char unused_102[191];
};
// The extension columns of a service; only poservp.m's is read here.
struct poserv_xstruct {
  char other_columns[58];
  char sv_exp_rev_code[22];  // poservp.m: the default project expense/revenue code
};
#pragma pack(pop)
static_assert(sizeof(poserv_rec) == poserv_size);
static_assert(offsetof(poserv_rec, description) == 22);
static_assert(offsetof(poserv_rec, unit) == 86);
static_assert(offsetof(poserv_rec, long_description) == 44);
static_assert(offsetof(poserv_rec, category) == 98);
static_assert(sizeof(poserv_xstruct) == 80);

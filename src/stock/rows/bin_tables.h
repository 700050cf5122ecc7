// The bin master of a warehouse (stkbin.m) and its index row (stkbinx1.m):
// a bin's status, priority and description, and its zone.
#pragma once

#include <cstddef>

inline constexpr int stkbin_file = 808;
inline constexpr int stkbinx1_file = 1075;

#pragma pack(push, 1)
struct stkbin_rec {
  char warehouse[2];     // key 1 "%-2.2s%-10.10s" with the bin
  char bin[11];
  char end_13[1];
  char status[1];        // "A" active, "E" empty, "F" full; key 2 with the priority
  char priority[4];
  char end_19[1];
  char alpha_code[12];   // key 3
  char description[22];
  char analysis_a[12];
  char analysis_b[12];
  char analysis_c[12];
  char volume_unit[6];
  double volume;
  char blank_104[50];
};
static_assert(sizeof(stkbin_rec) == 154);
static_assert(offsetof(stkbin_rec, alpha_code) == 20);
static_assert(offsetof(stkbin_rec, description) == 32);
static_assert(offsetof(stkbin_rec, volume) == 96);

struct stkbinx1_rec {
  char bin_key[14];        // warehouse and bin, as key 1 of the bin row
  char priority_key[18];   // "%-2.2s%-4.4s%-10.10s": warehouse, priority, bin
  char zone_key[24];       // "%-2.2s%-6.6s%-4.4s%-10.10s": warehouse, zone, priority, bin
  char zone[7];
  char end_63[1];
};
static_assert(sizeof(stkbinx1_rec) == 64);
static_assert(offsetof(stkbinx1_rec, priority_key) == 14);
static_assert(offsetof(stkbinx1_rec, zone_key) == 32);
static_assert(offsetof(stkbinx1_rec, zone) == 56);
#pragma pack(pop)

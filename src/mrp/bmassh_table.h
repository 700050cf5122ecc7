// The bill-of-materials header row (bmassh.m): one row per assembly.
#pragma once

#include <cstddef>

// Fixes the byte layout of a 388-byte assembly header row, so that a row can be read straight into
// the struct. Packing keeps padding out, and the assertions stop the build when a changed member
// shifts the ones after it.
inline constexpr int bmassh_file = 51;
inline constexpr std::size_t bmassh_key_length = 22;  // warehouse (2) and assembly (20)

#pragma pack(push, 1)
struct bmassh_rec {
  char assembly_key[22];
  char unused_22[2];
  char alpha_code[12];
  char units[12];
  char phantom[2];              // "Y": a phantom, exploded in place
  char description[42];
  char instructions[4][32];
  char drawing_number[22];
  char revision_number[6];
  char dwg2[22];
  char rev2[6];
  char sec_ref[12];
  char sec_class[2];
  char revision_date[10];
  char qty_decimals[1];         // one digit
  // The number in an unused name is its offset: this one starts at 301, after the single digit at
  // 300, and its 35 bytes bring the double to 336. A field carved out of it must leave that sum
  // unchanged.
  char unused_301[35];
  double reject_percentage;
  char unused_344[44];
};
#pragma pack(pop)
static_assert(sizeof(bmassh_rec) == 388);
static_assert(offsetof(bmassh_rec, alpha_code) == 24);
static_assert(offsetof(bmassh_rec, units) == 36);
static_assert(offsetof(bmassh_rec, phantom) == 48);
static_assert(offsetof(bmassh_rec, description) == 50);
static_assert(offsetof(bmassh_rec, instructions) == 92);
static_assert(offsetof(bmassh_rec, drawing_number) == 220);
static_assert(offsetof(bmassh_rec, revision_number) == 242);
static_assert(offsetof(bmassh_rec, dwg2) == 248);
static_assert(offsetof(bmassh_rec, rev2) == 270);
static_assert(offsetof(bmassh_rec, sec_ref) == 276);
static_assert(offsetof(bmassh_rec, sec_class) == 288);
static_assert(offsetof(bmassh_rec, revision_date) == 290);
static_assert(offsetof(bmassh_rec, qty_decimals) == 300);
static_assert(offsetof(bmassh_rec, reject_percentage) == 336);

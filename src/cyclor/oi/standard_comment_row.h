// The standard comment row of opcomm.m: a code, its description and six
// lines of comment that order lines and documents take over.
#pragma once

#include <cstddef>

inline constexpr int opcomm_file = 23;

#pragma pack(push, 1)
struct opcomm_rec {
  char comment_code[7];
  char description[33];
  char comment[6][42];
};
#pragma pack(pop)
static_assert(sizeof(opcomm_rec) == 292);
static_assert(offsetof(opcomm_rec, comment) == 40);

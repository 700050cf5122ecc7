// The user's grade of access to a nominal code by its security short code.
#pragma once

#include <cstddef>

inline constexpr int cesec_file = 80;

#pragma pack(push, 1)
struct cesec_rec {
  char key[9];           // user group (4) and short code (4), "%-4.4s%-4.4s"; key 1
  char filler_9[21];
  char enquiry[2];       // "y" or "n"
  char posting[2];       // "y" or "n"
  char filler_34[2];
};
#pragma pack(pop)
static_assert(sizeof(cesec_rec) == 36);
static_assert(offsetof(cesec_rec, enquiry) == 30);
static_assert(offsetof(cesec_rec, posting) == 32);

// 1 when system key "SECURITY" (read once a run) is not "YES"; otherwise the
// cesec.m row of the user's group and the first 4 characters of the short
// code decides by its enquiry and posting flags: "n","n" 0 no access;
// "y","y" 1 full; "y","n" 2 enquiry only; "n","y" 3 posting only; another
// pair or no row 1. A security table that cannot be read gives 0.
int nl_code_security(const char* short_code);

// The control records of ledger transactions: cecont.m with its extension
// cecontx.m.
#pragma once

#include <cstddef>

inline constexpr int cecont_file = 299;
inline constexpr int cecontx_file = 300;

#pragma pack(push, 1)
struct cecont_rec {
  char key[11];              // ledger letter, account code 3, transaction code 3, currency 3
  char control[17];          // "CA"
  char allowed_discount[17]; // "ASD"
  char unallowed_discount[17];  // "USD"
  char interest[17];         // "IC"
  char exchange_difference[17];  // "ED"
  char journal[17];          // "JA"
};
struct cecont_xstruct {
  char accounts[10][17];     // "UC" 4, "AC" 5, "DC" 8; DA0331 exchange differences 2 and 3
};
#pragma pack(pop)
static_assert(sizeof(cecont_rec) == 113);
static_assert(offsetof(cecont_rec, journal) == 96);
static_assert(sizeof(cecont_xstruct) == 170);

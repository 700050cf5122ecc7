// The purchase-ledger register history (plreghst.m) and the authorisation
// rows of purchase invoices (poinvha.m).
#pragma once

#include <cstddef>

inline constexpr int plreghst_file = 212;
inline constexpr int plreghsg_file = 213;
inline constexpr int plreghse_file = 900;
inline constexpr int poinvha_file = 397;
inline constexpr int plreghst_version_at = 24;  // the version suffix of the key

#pragma pack(push, 1)
struct plreghst_rec {
  char key[30];            // key 1; its character 24 is the version suffix
  char other_columns[1363];
};
// The extension record of plreghsg.m and plreghse.m (757 bytes).
struct plreghst_xstruct {
  char columns[757];
};
struct poinvha_rec {
  char key[22];            // key 1: supplier and invoice
  char other_columns[17];
};
#pragma pack(pop)
static_assert(sizeof(plreghst_rec) == 1393);
static_assert(sizeof(plreghst_xstruct) == 757);
static_assert(sizeof(poinvha_rec) == 39);

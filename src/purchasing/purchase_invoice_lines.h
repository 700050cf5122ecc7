// The lines of purchase invoices (poinvd.m) and the extension record that
// carries their analysis codes.
#pragma once

#include <cstddef>

inline constexpr int poinvd_file = 49;
inline constexpr int poinvdx1_file = 399;

#pragma pack(push, 1)
struct poinvd_rec {
  char supplier[8];        // key 1: supplier, invoice and the line's number
  char invoice[14];
  char detail_number[2];
  char order_line[14];     // key 2: the order line, "%-10s%4d"
  char other_columns[193];
};
// The extension record of a purchase invoice line (78 bytes): the three
// analysis codes of extension table poinvdx1.m at 31, 42 and 53.
struct poinvd_xstruct {
  char other_columns[31];
  char analysis[3][11];
  char unused_64[14];
};
#pragma pack(pop)
static_assert(sizeof(poinvd_rec) == 231);
static_assert(offsetof(poinvd_rec, order_line) == 24);
static_assert(sizeof(poinvd_xstruct) == 78);
static_assert(offsetof(poinvd_xstruct, analysis) == 31);

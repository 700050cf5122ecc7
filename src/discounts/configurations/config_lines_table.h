// The lines of product configurations (opdtcon.m) and their extension
// value, the comment attachment (opdtconc.m).
#pragma once

#include <cstddef>

inline constexpr int opdtcon_file = 6;
inline constexpr int opdtconc_file = 309;
inline constexpr std::size_t opdtcon_size = 120;
inline constexpr int config_key_length = 24;

#pragma pack(push, 1)
// Key 1 the first 24 characters: code and line number, "%-20.20s%04d".
struct opdtcon_rec {
  char key[25];
  char kind;              // "P" stock product, "S" service, "C" comment
  char warehouse[3];      // a comment line's document code
  char product[21];       // blank for a comment line
  char long_desc[41];     // a comment line's text
  char short_desc[21];
  double quantity;        // product and service lines, above 0
};

// The extension value read and written with a line.
struct opdtcon_xstruct {
  char attach_comment_to[2];  // blank, "p" or "n"
};
#pragma pack(pop)
static_assert(sizeof(opdtcon_rec) == opdtcon_size);
static_assert(offsetof(opdtcon_rec, kind) == 25);
static_assert(offsetof(opdtcon_rec, warehouse) == 26);
static_assert(offsetof(opdtcon_rec, product) == 29);
static_assert(offsetof(opdtcon_rec, long_desc) == 50);
static_assert(offsetof(opdtcon_rec, short_desc) == 91);
static_assert(offsetof(opdtcon_rec, quantity) == 112);
static_assert(sizeof(opdtcon_xstruct) == 2);

// The unit table stunitd.m, the general conversion table stunitc.m and the
// products' own conversions stunitp.m.
#pragma once

#include <cstddef>

inline constexpr int stunitd_file = 20;
inline constexpr int stunitc_file = 21;
inline constexpr int stunitp_file = 818;

#pragma pack(push, 1)
struct unit_rec {
  char unit_code[8];          // 6 characters, key 1
  char description[12];
  char long_description[32];
  char no_of_decs[2];         // one digit
  char carried[4];
  char unused_58[46];
};

struct unit_conv_rec {
  char key[14];               // "%-6.6s%-6.6s%-1.1s": from, to, kind
  double factor;
  char method[2];             // "*", "/" or "R" (factor / quantity)
  char unused_24[50];
  double from_to_break;
  double to_from_break;
};

// A product's own conversion (stunitp.m, in the stock data directory).
struct product_conv_row {
  char key[36];               // "%-22.22s%-6.6s%-6.6s%-1.1s": product, from, to, kind
  char method[2];
  double factor;
  double from_break;
  double to_break;
};
#pragma pack(pop)

static_assert(sizeof(unit_rec) == 104);
static_assert(offsetof(unit_rec, no_of_decs) == 52);
static_assert(sizeof(unit_conv_rec) == 90);
static_assert(offsetof(unit_conv_rec, factor) == 14);
static_assert(offsetof(unit_conv_rec, method) == 22);
static_assert(offsetof(unit_conv_rec, from_to_break) == 74);
static_assert(sizeof(product_conv_row) == 62);
static_assert(offsetof(product_conv_row, method) == 36);
static_assert(offsetof(product_conv_row, factor) == 38);
static_assert(offsetof(product_conv_row, to_break) == 54);

// Product configurations' headers (ophdcon.m) and their look-up, which
// order-line entry offers on the product field.
#pragma once

#include <cstddef>

inline constexpr int ophdcon_file = 5;
inline constexpr std::size_t ophdcon_size = 67;

#pragma pack(push, 1)
// Key 1 the code, "%-20.20s".
struct ophdcon_rec {
  char code[21];
  char description[41];
  char description_indicator[3];  // blank or a document code
  char decimals[2];               // one digit "0" to "6"
};
#pragma pack(pop)
static_assert(sizeof(ophdcon_rec) == ophdcon_size);
static_assert(offsetof(ophdcon_rec, description) == 21);
static_assert(offsetof(ophdcon_rec, decimals) == 65);

// From the start code: code, indicator, description and decimals. -1 when
// the operator chose one with F9 (its header in *row), else 0 with *row
// left as it was.
int config_browse(ophdcon_rec* row, const char* start_code);

// The configuration look-up from the product text (at least 62 bytes): non-
// zero when one was chosen, the text then holding its code ("%-20.20s") and,
// from byte 21, its description.
int config_browse_pick(char* product);

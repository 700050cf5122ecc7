// Product configurations' headers (ophdcon.m).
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

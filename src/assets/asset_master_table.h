// The asset master row (famast.m), as far as the installed base reads it:
// whether an asset number exists.
#pragma once

#include <cstddef>

inline constexpr int famast_file = 149;

#pragma pack(push, 1)
// Asset; key 1 asset number (14), key 2 alpha code.
struct famast_rec {
  char asset_no[16];
  char alpha[10];
  char description[22];
  char reserved_48[594];
};
#pragma pack(pop)
static_assert(sizeof(famast_rec) == 642);
static_assert(offsetof(famast_rec, description) == 26);

// True when the asset master holds the asset number.
bool asset_exists(const char* asset_no);

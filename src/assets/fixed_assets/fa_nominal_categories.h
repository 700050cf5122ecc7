// The nominal categories of fixed assets (fanlcat.m): the ledger codes an
// asset's additions, disposals and adjustments post to.
#pragma once

#include <cstddef>

#include "src/assets/fixed_assets/fa_settings.h"

inline constexpr int fanlcat_file = 676;

#pragma pack(push, 1)
struct fanlcat_rec {
  char code[6];  // key 1 "%-4.4s"
  char description[22];
  char additions_code[18];
  char disposals_code[18];
  char adjustments_code[18];
  char reserved_82[72];
  char additions_mask[18];  // a nominal code, 'x' standing for any character
  char reserved_172[180];
};
#pragma pack(pop)
static_assert(sizeof(fanlcat_rec) == 352);
static_assert(offsetof(fanlcat_rec, additions_code) == 28);
static_assert(offsetof(fanlcat_rec, adjustments_code) == 64);
static_assert(offsetof(fanlcat_rec, additions_mask) == 154);

// The category's row; 1 when found.
int fa_nlcat_read(const char* category, fanlcat_rec* row);
// 1 when the nominal ledger is not installed; else 1 only when the category
// exists and its code, without trailing blanks, has 3 or more characters.
int fa_nlcat_check(const char* category, const fa_context& context);
// With the nominal ledger installed: the category's description shown in
// the form's field "nldesc" (1); -1 for a category on file whose code is
// shorter than 3 characters; 0 when the ledger is not installed or the
// category is not on file.
int fa_nlcat_desc_show(const char* category, const fa_context& context, const char* form);

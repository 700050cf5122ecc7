// The vote-ledger code of a nominal code, through the company's mapping
// plan ("VLMAPPLAN", "VLMAPCODE", "VLMAPCOMP", tables in "GCFILESDD").
#pragma once

#include <cstddef>

inline constexpr int gcmaph_file = 427;

#pragma pack(push, 1)
// A mapping code's header row (gcmaph.m): the plan's default vote code.
struct gcmaph_rec {
  char code[4];  // key: the mapping code
  char other_columns[74];
  char default_code[17];
  char more_columns[28];
};
#pragma pack(pop)
static_assert(sizeof(gcmaph_rec) == 123);
static_assert(offsetof(gcmaph_rec, default_code) == 78);

// The vote code (16 characters at most) the plan maps the nominal code to,
// else the mapping code's default, else empty. The settings are read once a
// run and the last code's answer is kept. While another user holds the
// whole mapping list, "file_in_use" is shown and the open tried again (an
// unattended run waits within its lock-wait bound). A mapping table that
// fails, or is still held past the bound, is named and the answer is empty,
// never the default: the line is refused rather than posted elsewhere.
const char* vl_map_code(const char* nominal_code);

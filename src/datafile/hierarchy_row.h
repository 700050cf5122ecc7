// The row of a code hierarchy table (the product hierarchy sthier.m, the
// customer hierarchy slcusths.m, a caller's own): one row per parent and
// member, a top-level code under a blank parent. Key 1 is parent and member
// (20 characters), key 2 the member code; a code may stand under several
// parents.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"

inline constexpr int hier_code_length = 10;

#pragma pack(push, 1)
struct hier_row {
  char parent[hier_code_length];       // 10 blanks for a top-level row
  char member[hier_code_length + 1];
  char description[21];
};
#pragma pack(pop)
static_assert(sizeof(hier_row) == 42);
static_assert(offsetof(hier_row, member) == 10);
static_assert(offsetof(hier_row, description) == 21);

// The definition of a hierarchy table of that number and name ("sthier"),
// its file the name with ".m": key 1 parent and member, key 2 the member.
dictionary::TableDefinition hierarchy_table(int file, const char* name, const char* directory_key,
                                            const char* description);

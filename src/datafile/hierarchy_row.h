// The row of a code hierarchy table (the product hierarchy sthier.m, the
// customer hierarchy slcusths.m): a code under a parent code. Key 1 the
// parent and the code, key 2 the code; a code may stand under several
// parents, and a blank parent marks a top hierarchy.
#pragma once

#include <cstddef>

#include "platform/core/dictionary.h"

#pragma pack(push, 1)
struct hierarchy_rec {
  char parent[10];
  char code[10];
  char key_end;
  char description[21];
};
#pragma pack(pop)
static_assert(sizeof(hierarchy_rec) == 42);
static_assert(offsetof(hierarchy_rec, code) == 10);
static_assert(offsetof(hierarchy_rec, description) == 21);

// The definition of a hierarchy table of that number and name ("sthier"),
// its file the name with ".m": key 1 parent and code, key 2 the code.
dictionary::TableDefinition hierarchy_table(int file, const char* name, const char* directory_key,
                                            const char* description);

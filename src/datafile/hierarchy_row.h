// The row of a code hierarchy table: one row per parent and member, a
// top-level code under a blank parent. The table belongs to its caller; key
// 1 is parent and member (20 characters), key 2 the member code.
#pragma once

#include <cstddef>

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

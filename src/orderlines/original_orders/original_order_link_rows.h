// The original-order cross-reference row of oporigx.m: for every order line,
// the original order and line it came from and the section it belongs to.
#pragma once

#include <cstddef>

inline constexpr int oporigx_file = 1168;
inline constexpr const char* oporigx_table = "oporigx.m";

#pragma pack(push, 1)
struct oporigx_rec {
  char line_key[15];          // key 1: the line, "%-10.10s%4d"
  char pad1;
  char original_line[15];     // key 2: original order and line number, "%-10.10s%-4.4s"
  char pad2;
  char original_section[21];  // key 3: original order and section code, "%-10.10s%-10.10s"
  char pad3;
};
#pragma pack(pop)
static_assert(sizeof(oporigx_rec) == 54);
static_assert(offsetof(oporigx_rec, original_line) == 16);
static_assert(offsetof(oporigx_rec, original_section) == 32);
static_assert(offsetof(oporigx_rec, pad3) == 53);

// Read types of origx_read: 1, 2, 3 read D, N, P by key 1; 6, 7, 8 read
// D, N, P by the key number given.
namespace origx_type {
constexpr int exact = 1;
constexpr int next = 2;
constexpr int previous = 3;
constexpr int exact_by = 6;
constexpr int next_by = 7;
constexpr int previous_by = 8;
}  // namespace origx_type

// Kinds of orig_link_write.
namespace orig_link {
constexpr int new_line = 4;
constexpr int amended_line = 5;
}  // namespace orig_link

// The extended texts of order lines (opxtxt.m): one row a text line, keyed by
// the line's 14-character key and the text line's number.
#pragma once

#include <cstddef>

inline constexpr int opxtxt_file = 975;

#pragma pack(push, 1)
struct opxtxt_rec {
  char owner_key[14];   // the order line's key, "%14.14s"
  char line_number[3];  // "%3d" from 1
  char key_end;         // zero
  char print_code[4];
  char text[71];
};
#pragma pack(pop)
static_assert(sizeof(opxtxt_rec) == 93);
static_assert(offsetof(opxtxt_rec, print_code) == 18);
static_assert(offsetof(opxtxt_rec, text) == 22);

// Erases every extended-text row of the line (its 14-character key) through
// the data file layer, each read under its lock. False when they could not
// all be erased (the open transaction is then marked failed).
bool opxtxt_delete_all(const char* line_key);

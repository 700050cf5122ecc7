// The history row of an order line (opdeth.m): the line's key, kept when
// project costing follows order lines, so that later runs know the line,
// and the line's place in the display order of the order's lines.
#pragma once

#include <cstddef>

inline constexpr int opdeth_file = 626;
inline constexpr const char* opdeth_table = "opdeth.m";
inline constexpr std::size_t opdeth_size = 56;

#pragma pack(push, 1)
struct opdeth_rec {
  char line_key[15];    // the line's 14-character key and a zero
  // key 2: the place of the line in display order, or for a generated
  // free-of-charge line its earning line's key and a four-digit sequence
  char display_key[19];
  char text[22];        // empty on a new line
};
#pragma pack(pop)

static_assert(sizeof(opdeth_rec) == opdeth_size);
static_assert(offsetof(opdeth_rec, display_key) == 15);
static_assert(offsetof(opdeth_rec, text) == 34);

// The history row of a new line: both keys the line's key, zeros elsewhere.
opdeth_rec opdeth_new_line(const char* line_key);

// 1 when the line has a history row (instance 2), else 0.
int opdeth_exists(const char* line_key);

// Adds the history row of a new line (instance 2) unless the line has one:
// 1 when it is there afterwards, 0 when the write failed.
int opdeth_add_line(const char* line_key);

// The display order of an order's lines: opdeth.m by key 2, walked on
// instance 1. Places the walk at the line of the key: on its display place,
// or on the key itself when the line has no history row (so a walk forward
// starts at the order's first line after it, backward at its last before).
void opdeth_display_position(const char* line_key);
// The line key (14 characters and a zero) of the next (mode "N") or previous
// ("P") row in display order: 1 when it belongs to the order, else 0.
int opdeth_display_step(const char* order_no, const char* mode, char* line_key);
// The line whose display place is the key: 1 with its line key, else 0.
int opdeth_display_line(const char* display_key, char* line_key);

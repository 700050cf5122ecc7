// One part of an original line as the parts window shows it.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct orig_part_row_rec {
  char part[4];                // part number "%3d"
  char date[10];               // the order's date for its status
  char status[4];              // order status "%-2.2s"
  char line_key[16];
  char ordered[12];            // "%10.*f" in the line's quantity decimals
  char allocated[12];
  char despatched[12];
  char section[12];            // section code, 10 characters
  char description[62];
  char section_status[2];
  char promise_date[10];
  char due_date[10];
  char shipped_date[10];
  char despatch_group[12];
  char despatch_status[2];
  char despatch_pick[12];
};
#pragma pack(pop)
static_assert(sizeof(orig_part_row_rec) == 202);
static_assert(offsetof(orig_part_row_rec, line_key) == 18);
static_assert(offsetof(orig_part_row_rec, ordered) == 34);
static_assert(offsetof(orig_part_row_rec, section) == 70);
static_assert(offsetof(orig_part_row_rec, promise_date) == 146);
static_assert(offsetof(orig_part_row_rec, despatch_pick) == 190);

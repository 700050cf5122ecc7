// One row of the window over an order's sections.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
// One row of the window; the list's key is the section code.
struct section_browse_row {
  char section[12];
  char description[62];
  char sstatus[2];
  char promised[10];
  char duedate[10];
  char shipdate[10];
  char hdkey[12];     // the linked order, blank when the section has no link
  char despatch[4];
};
#pragma pack(pop)
static_assert(sizeof(section_browse_row) == 122);
static_assert(offsetof(section_browse_row, hdkey) == 106);

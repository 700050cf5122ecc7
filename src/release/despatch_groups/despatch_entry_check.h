// Whether the orders, sections or lines typed on the entry screen may join a
// despatch group.
#pragma once

#include <cstddef>

// Entry modes of the screen: whole orders, sections of orders, single lines.
namespace despatch_entry_mode {
constexpr int orders = 1;
constexpr int sections = 2;
constexpr int lines = 3;
}  // namespace despatch_entry_mode

inline constexpr std::size_t despatch_entry_rows = 20;

// One row of the entry screen: the order and, in modes 2 and 3, the section
// code or the line number.
struct despatch_entry_field {
  char order_no[11];
  char part[11];
};

// -1 when a section entry of the group for the base order covers a line
// (its original-order cross reference by section) of the order; 1 when the
// entries or cross references cannot be read (the status in the status
// code); else 0.
int order_section_on_group(const char* order_no, const char* base_order_no, const char* despatch_no);

// Walks the filled rows in order and stops at the first that may not join,
// after its message. -1 when every filled row may join; else 0 with the
// field to correct (from 1): the row's number in mode 1, in modes 2 and 3
// its order field (2 x row - 1) or, for a fault of the section or line, its
// second field (2 x row).
int despatch_entry_check(int* field, int mode, int opdespd_handle, const char* despatch_no,
                         const despatch_entry_field* rows, std::size_t row_count);

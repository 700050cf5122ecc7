// Allocation of an order's back-ordered lines a whole section at a time:
// a section's lines are allocated together or not at all.
#pragma once

#include <cstddef>

#include "src/datafile/list/linked_list.h"

// One back-ordered line waiting for allocation, in a list keyed by the
// section's promise date, the section and the line.
#pragma pack(push, 1)
struct section_alloc_row {
  char key[31];          // day number of the promise date "%06d", section "%-10.10s", line key "%-14.14s"
  char stock_key[23];    // warehouse and product "%-2.2s%-20.20s"
  char line_type[2];
  char description[22];
  char unit[11];
  char unit_operator[2];
  double unit_factor;
  char line_key[15];
  double qty;            // to allocate: ordered less allocated
  double unit_qty;       // the same in the unit of sale
  double qty_allocated;  // allocated by this run so far
  char spare[140];
};
#pragma pack(pop)
static_assert(sizeof(section_alloc_row) == 278);
static_assert(offsetof(section_alloc_row, stock_key) == 31);

// Allocates the order's back-ordered lines ("B", not comments) that belong to
// a section, section by section in order of promise date. A service line is
// allocated in full; a stock line takes its quantity off the stock row's
// forward-order figure (forward_caller -1) or back-order figure
// (back_order_caller -1) and is allocated when back_order_caller is 0 or the
// free stock (in stock less allocated, less the inspection quantity when the
// free-stock rule begins with "F") covers it; otherwise the line and its
// section fail. A failed section's allocations are taken back from the stock
// rows; an allocated section's service and stock lines get their ordered
// quantities as allocated, a blank status, and sections_allocated counts it.
// work and list are the caller's work row and list. The number of sections
// left unallocated.
int allocate_back_order_sections(const char* order_no, int opdet, int oporigx, int opsect, int stock,
                                 section_alloc_row* work, LinkedList* list, int qty_decimals, int forward_caller,
                                 const char* free_rule, int back_order_caller, int diagnostics,
                                 int* sections_allocated);

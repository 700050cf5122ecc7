// The sorted work table of a picking-list print: one 68-byte row per pick
// row, a 24-character sort prefix before the pick key, the whole row the key.
#pragma once

#include <string>

struct oppick_rec;

// Whether the work rows begin with the pick zone of the row's bin: DA0771,
// "STPICKZONE" "YES" and a zone option that is not a space.
bool pick_sort_by_zone();

// Creates the work table "op<unique number>.t" in the work directory (its
// path into name), writes one row for every row of the list and opens it;
// the handle, or -1 when it could not be made.
int pick_sort_file_build(std::string& name, int oppick_handle, const char* list_no, int ophead_handle);

// The next (previous) row of the list in print order: through the work
// table when sort_handle is not -1 (the pick row then read by the key the
// work row holds), else by key 1 of oppick.m. The status of the last read.
int pick_sort_next(int oppick_handle, int sort_handle, oppick_rec& pick_row, char* sort_row);
int pick_sort_prev(int oppick_handle, int sort_handle, oppick_rec& pick_row, char* sort_row);

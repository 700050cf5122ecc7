// What the threshold and free-of-charge screens share: their lines, shown a
// page at a time, and the list form the charge writes take them in.
#pragma once

#include <string>
#include <vector>

#include "src/charges/maintenance/charge_screen_rows.h"
#include "src/datafile/list/linked_list.h"

// The lines of a charge being edited, and the page on show.
struct charge_line_pages {
  std::vector<charge_line_rec> lines;
  int page_size = 1;  // the rows of the form's line array
  int first = 0;      // index of the first line on show

  // A new empty line numbered one above the last; it becomes visible.
  charge_line_rec& append();
  // F3 the first page; F6 the next (false when there is none).
  void first_page() { first = 0; }
  bool next_page();
  // Shows the page that holds the line.
  void show_line(int index) { first = index / page_size * page_size; }
  int on_page() const;  // lines on the page on show
  // F3, F6 ("last_page" when there is no next page) and F8 (a new line,
  // input resuming at its first field); the input list holds the fields of
  // the whole charge and then each shown line's. True when the key was one
  // of them.
  bool page_key(int key, int header_fields, int line_fields, int* start);
};

// The rows of the line array of the form (1 when it has none).
int line_array_rows(const char* form, const char* field);

// The lines in a list unique on the line number, for the charge writes.
// The caller frees it with list_free.
void charge_lines_to_list(const std::vector<charge_line_rec>& lines, LinkedList* list);

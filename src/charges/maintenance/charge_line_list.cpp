// The lines of threshold and free-of-charge charges, a page at a time.
#include "src/charges/maintenance/charge_line_list.h"

#include <cstdio>

#include "platform/globals/keys.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"

// Keeps all lines of a charge in one vector and shows page_size of them from index first.
// Appending numbers the line from the vector's size and turns to its page; the reference returned
// holds only until the next append.
charge_line_rec& charge_line_pages::append() {
  charge_line_rec line{};
  sequence_of(static_cast<int>(lines.size()) + 1).copy(line.line_number, 4);
  lines.push_back(line);
  show_line(static_cast<int>(lines.size()) - 1);
  return lines.back();
}

bool charge_line_pages::next_page() {
  if (first + page_size >= static_cast<int>(lines.size())) return false;
  first += page_size;
  return true;
}

bool charge_line_pages::page_key(int key, int header_fields, int line_fields, int* start) {
  // A successful F6 turns the page inside the second test and then falls through to the end. After
  // F8, 5 header fields, 3 fields a line and 4 lines on the page give a start of 5 + 3 * 3 + 1 =
  // 15.
  if (key == fkey::f3) first_page();
  else if (key == fkey::f6 && !next_page()) fpopmsg("last_page", 0);
  else if (key == fkey::f8) append();
  else if (key != fkey::f6) return false;
  *start = key == fkey::f8 ? header_fields + (on_page() - 1) * line_fields + 1 : 1;
  return true;
}

int charge_line_pages::on_page() const {
  const int left = static_cast<int>(lines.size()) - first;
  return left < page_size ? left : page_size;
}

int line_array_rows(const char* form, const char* field) {
  int low = 1, high = 1;
  // Never gives less than 1, which matters for a page size because show_line divides by it.
  if (arraylim(form, field, &low, &high) != 1 || high < low) return 1;
  return high - low + 1;
}

void charge_lines_to_list(const std::vector<charge_line_rec>& lines, LinkedList* list) {
  list_create_unique(list, sizeof(charge_line_rec), 5);
  for (const charge_line_rec& line : lines) list_write(list, &line);
}

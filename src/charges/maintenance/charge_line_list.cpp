// The lines of threshold and free-of-charge charges, a page at a time.
#include "src/charges/maintenance/charge_line_list.h"

#include <cstdio>

#include "platform/screen/forms.h"

charge_line_rec& charge_line_pages::append() {
  charge_line_rec line{};
  std::snprintf(line.line_number, sizeof line.line_number, "%04d", static_cast<int>(lines.size()) + 1);
  lines.push_back(line);
  show_line(static_cast<int>(lines.size()) - 1);
  return lines.back();
}

bool charge_line_pages::next_page() {
  if (first + page_size >= static_cast<int>(lines.size())) return false;
  first += page_size;
  return true;
}

int charge_line_pages::on_page() const {
  const int left = static_cast<int>(lines.size()) - first;
  return left < page_size ? left : page_size;
}

int line_array_rows(const char* form, const char* field) {
  int low = 1, high = 1;
  if (arraylim(form, field, &low, &high) != 1 || high < low) return 1;
  return high - low + 1;
}

void charge_lines_to_list(const std::vector<charge_line_rec>& lines, LinkedList* list) {
  list_create_unique(list, sizeof(charge_line_rec), 5);
  for (const charge_line_rec& line : lines) list_write(list, &line);
}

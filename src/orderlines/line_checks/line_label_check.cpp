// The label type and label number of a product line.
#include "src/orderlines/line_checks/line_label_check.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_line.h"

namespace {

// Checks a line's load mark and label quantity text, letting lines of a type other than stock
// through untested. The type is tested before the number, so when both are wrong only the type is
// reported and *field points there.
constexpr int kLabelNumberWidth = sizeof(opdet_rec::label_qty);

bool label_type_valid(const opdet_rec* line) {
  // The letter may stand at any position of the field, so " L" is as good as "L".
  return std::memchr(line->load_mark, 'L', sizeof line->load_mark) ||
         std::memchr(line->load_mark, 'B', sizeof line->load_mark);
}

bool label_number_valid(const opdet_rec* line) {
  char number[kLabelNumberWidth + 1];
  // Pads a short number with blanks to the full width, so that the loop below can test each
  // position; strnlen copes with a field that has no terminator.
  std::snprintf(number, sizeof number, "%-*.*s", kLabelNumberWidth,
                static_cast<int>(strnlen(line->label_qty, kLabelNumberWidth)), line->label_qty);
  // Blanks pass anywhere, so an empty field and "1 2" are both accepted.
  for (int i = 0; i < kLabelNumberWidth; ++i)
    if (!std::isdigit(static_cast<unsigned char>(number[i])) && number[i] != ' ') return false;
  return true;
}

}  // namespace

int line_label_check(const opdet_rec* line, int check_type, int* field, int type_error_field,
                     int number_error_field) {
  if (line->line_type[0] != opdet_line_type::stock) return 1;
  if (check_type && !label_type_valid(line)) {
    *field = type_error_field;
    fpopmsg("invalid_labtype", 0);
    return 0;
  }
  if (!label_number_valid(line)) {
    *field = number_error_field;
    fpopmsg("invalid_lab_no", 0);
    return 0;
  }
  return 1;
}

// Serial-number ranges of printed documents.
#include "src/invoicing/documents/serial_ranges.h"

#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/common/numbers/masked_number.h"


// Compares as text, so leading zeros count. Without a previous serial or a mask nothing is
// consecutive, and serial_range_walk then makes each serial a range of its own.
int serial_is_next(const char* previous, const char* serial) {
  const std::string mask = trimmed_right(SysKeyValue("STSNFORMAT", "00"));
  const std::string markers = SysKeyValue("STSNCHAR", "00");
  std::string next = trimmed_right(previous);
  if (next.empty() || mask.empty()) return 0;
  std::string buffer = next;
  buffer.resize(next.size() + 1, '\0');
  increment_masked_number(mask.c_str(), markers.c_str(), buffer.data());
  // Reading through c_str() drops the extra terminator held in the buffer, which would otherwise
  // make the lengths differ.
  return std::string(buffer.c_str()) == trimmed_right(serial) ? -1 : 0;
}

// A range of one serial takes one field, a longer one three. With first_field 10 on the first
// block, ranges 5 to 5 and 7 to 9 give the prompt 11, the serials 12 and 13, the delimiter 14 and
// the end 15, which is returned.
int serial_range_fields(const char (*starts)[serial_text_size], const char (*ends)[serial_text_size], int first,
                        int last, bool first_block, int first_field) {
  static std::string prompt, delimiter;
  prompt = fmsg("serial_range", 0);
  delimiter = fmsg("range_delimiter", 0);
  int field = first_field;
  if (first_block) usefield(++field, "range_prompt", 0, prompt.c_str(), "");
  for (int slot = first; slot <= last; ++slot) {
    const int at = slot - 1;
    usefield(++field, "from_serial", slot, starts[at], "");
    if (std::strcmp(starts[at], ends[at]) != 0) {
      usefield(++field, "range_delimiter", slot, delimiter.c_str(), "");
      usefield(++field, "to_serial", slot, ends[at], "");
    }
  }
  return field;
}

int serial_range_rows(const char* form) {
  int number = 0, line = 0, col = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  char name[32] = "from_serial";
  if (PFieldenq(form, &number, name, &line, &col, &width, &block, &elements, &right, &page) != 1 || elements < 1)
    return 1;
  return elements > serial_range_slots ? serial_range_slots : elements;
}

// An empty first_ means that no range is open. A serial that follows previous_ only moves the end;
// any other closes the range through the callback and opens the next.
void serial_range_walk::add(std::string serial) {
  while (!serial.empty() && serial.back() == ' ') serial.pop_back();
  if (first_.empty()) {
    first_ = previous_ = serial;
  } else if (serial_is_next(previous_.c_str(), serial.c_str())) {
    previous_ = serial;
  } else {
    on_range_(first_, previous_);
    first_ = previous_ = serial;
  }
}

// Must be called after the last serial, since add closes a range only when a later serial breaks
// it. Clearing both texts makes a second call do nothing.
void serial_range_walk::finish() {
  if (first_.empty()) return;
  on_range_(first_, previous_);
  first_.clear();
  previous_.clear();
}

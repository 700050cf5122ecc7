// Order line row: new rows, key 1, line kinds and statuses, unit conversion.
#include "src/cyclor/rows/order_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

opdet_rec opdet_new() { return opdet_rec{}; }

std::string opdet_key(std::string_view order_no, int lineno) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-10.10s%4d", std::string(order_no).c_str(), lineno);
  return key;
}

// order_no and lineno have no zero of their own and lie side by side, so the zero in key_end lets
// the 14 bytes be read as one text.
void opdet_set_key(opdet_rec& line, std::string_view order_no, int lineno) {
  const std::string key = opdet_key(order_no, lineno);
  std::memcpy(line.order_no, key.data(), sizeof line.order_no);
  std::memcpy(line.lineno, key.data() + sizeof line.order_no, sizeof line.lineno);
  line.key_end[0] = '\0';
}

// Characters other than digits are skipped, so the padding of "  12" adds nothing: 1, then 1 * 10
// + 2 = 12.
int opdet_lineno(const opdet_rec& line) {
  int number = 0;
  for (char c : line.lineno) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return number;
}

int opdet_key_lineno(const char* key) {
  const std::size_t length = strnlen(key, opdet_key_length);
  // Ten characters or fewer hold the order number alone.
  if (length <= 10) return 0;
  // At most four characters are copied, so the fifth byte stays zero and ends the text for atoi.
  char digits[5] = {};
  std::memcpy(digits, key + 10, length - 10);
  return std::atoi(digits);
}

// Comparing the padding as well keeps order "12" from matching the lines of order "123".
int opdet_of_order(const opdet_rec& line, std::string_view order_no) {
  const std::string key = ophead_key(order_no);
  return std::memcmp(line.order_no, key.data(), sizeof line.order_no) == 0 ? 1 : 0;
}

int opdet_comment(const opdet_rec& line) {
  return line.line_type[0] == opdet_line_type::comment ? 1 : 0;
}

int opdet_service(const opdet_rec& line) {
  return line.line_type[0] == opdet_line_type::service ? 1 : 0;
}

// Defined by exclusion, so deleted lines and unknown types count as stock too.
int opdet_stock(const opdet_rec& line) {
  return opdet_comment(line) || opdet_service(line) ? 0 : 1;
}

int opdet_bundle(const opdet_rec& line) {
  const char type = line.line_type[0];
  return type == opdet_line_type::bundle || type == opdet_line_type::bundle_alt ? 1 : 0;
}

int opdet_deleted(const opdet_rec& line) {
  return line.line_type[0] == opdet_line_type::deleted ? 1 : 0;
}

int opdet_bundle_component(const opdet_rec& line) {
  for (char c : row_text(line.bundle_link)) {
    if (c != ' ') return 1;
  }
  return 0;
}

int opdet_despatched(const opdet_rec& line) {
  const char status = line.order_line_status[0];
  return status == opdet_line_status::despatched || status == opdet_line_status::despatched_alt
             ? 1
             : 0;
}

int opdet_back_order(const opdet_rec& line) {
  return line.order_line_status[0] == opdet_line_status::back_order ? 1 : 0;
}

opdet_conversion opdet_unit_conversion(const opdet_rec& line) {
  // The operator is replaced along with the factor, so a stored "/" never meets a divisor of 0.
  if (line.conv_factor == 0.0) return {'*', 1.0};
  return {line.conv_operator[0], line.conv_factor};
}

// This is a one-time copy: after a later change to the bundle line, its components need the call
// again.
void opdet_follow_bundle(opdet_rec& component, const opdet_rec& bundle) {
  std::memcpy(component.crsd, bundle.crsd, sizeof component.crsd);
  std::memcpy(component.bundle_text, bundle.bundle_text, sizeof component.bundle_text);
}

// The reference field of an order line.
#include "src/cyclor/oi/lines/oi_line_reference.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"

namespace {

// The widths add up to the whole field: 14 for the key, 1 for the flag and 20 for the number make
// 35.
constexpr int kKeyWidth = 14;
constexpr int kNumberWidth = 20;

// The field as its full 35 characters, blank-padded past its end.
std::string reference_of(const opdet_rec& line) {
  // strnlen keeps the read inside the field when no terminator is found. The padding makes
  // positions 14 to 34 exist even for an empty field, which the substr and index calls below rely
  // on.
  std::string text(line.line_ref, strnlen(line.line_ref, sizeof line.line_ref - 1));
  text.resize(sizeof line.line_ref - 1, ' ');
  return text;
}

}  // namespace

void oi_line_ref_self(opdet_rec* line) {
  // Taken out before the write, because snprintf below overwrites the field it comes from.
  const std::string rest = reference_of(*line).substr(kKeyWidth);
  char key[kKeyWidth + 1];
  std::snprintf(key, sizeof key, "%.14s", line->order_no);
  std::snprintf(line->line_ref, sizeof line->line_ref, "%-14.14s%-21.21s", key, rest.c_str());
}

const char* oi_line_extra_code(opdet_rec line) {
  char* scratch = Get_str();
  std::snprintf(scratch, SCRATCH_TEXT_SIZE, "%.14s", reference_of(line).c_str());
  return scratch;
}

void oi_put_line_extra(double number, char flag, int decimals, opdet_rec* line) {
  const std::string key = reference_of(*line).substr(0, kKeyWidth);
  char text[64];
  // For 12.5 with flag 'F' and 2 decimals this gives the key, "F", then "12.50" and 15 blanks. A
  // number longer than 20 characters loses its tail in the copy below.
  std::snprintf(text, sizeof text, "%-14.14s%c%-20.*f", key.c_str(), flag, decimals, number);
  std::snprintf(line->line_ref, sizeof line->line_ref, "%.35s", text);
}

double oi_line_extra_value(int decimals, char* flag, opdet_rec line) {
  const std::string reference = reference_of(line);
  *flag = reference[kKeyWidth];
  const std::string number_text = reference.substr(kKeyWidth + 1, kNumberWidth);
  double value = 0;
  const int status = numchk(number_text.c_str(), &value, decimals);
  *Geterrcode() = status;
  // A stored zero, a negative number and unreadable text all come back as 0; the status code is
  // what separates unreadable text from the others.
  return status == 0 && value > 0 ? value : 0;
}

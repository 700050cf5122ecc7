// Field formats and the checks made as a value is entered.
#include "platform/screen/fieldformat.h"

#include "platform/core/values/dates.h"

#include <cctype>

#include "platform/core/output/messages.h"

namespace {

// Reads field formats and judges entered text against them, keeping no state between calls.
// parse_field_format fills a FieldFormat, typed_character adapts single characters to it, and
// check_field_value tests the finished text, setting a message only when it refuses. Blank text
// passes for each kind, so requiring an entry is up to the caller.
bool digits(const std::string& text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// A number: an optional sign, digits, and at most the format's decimals after
// a point; a blank field stands for zero.
bool valid_number(const FieldFormat& format, const std::string& text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return true;
  // Blanks around the number are left out; one inside it fails the digit test.
  std::size_t end = text.find_last_not_of(' ') + 1;
  std::size_t i = start;
  if (text[i] == '-' || text[i] == '+') ++i;
  std::size_t point = text.find('.', i);
  // For "-12.50", i is 1, the point is at 3 and end is 6, which leaves "12" before the point and 2
  // decimals.
  std::size_t int_end = point == std::string::npos || point > end ? end : point;
  if (!digits(text, i, int_end)) return false;
  // Refuses a sign without digits.
  if (int_end == end) return int_end > i;
  std::size_t decimals = end - point - 1;
  if (!digits(text, point + 1, end) || static_cast<int>(decimals) > format.decimals) return false;
  // One side of the point may be empty: "5." and ".5" can pass, "." cannot.
  return int_end > i || decimals > 0;
}

}  // namespace

bool parse_field_format(const char* text, FieldFormat& format) {
  if (!text) return false;
  format = FieldFormat{};
  if (*text == '-') {
    format.display_only = true;
    ++text;
  }
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
  if (std::string("SULYDNM").find(kind) == std::string::npos || kind == 0) return false;
  format.kind = kind;
  ++text;
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  while (std::isdigit(static_cast<unsigned char>(*text))) format.width = format.width * 10 + (*text++ - '0');
  // Other kinds leave a point unread, so "S10.2" fails the end-of-text test below.
  if (kind == 'N' || kind == 'M') {
    if (*text == '.') {
      ++text;
      while (std::isdigit(static_cast<unsigned char>(*text))) format.decimals = format.decimals * 10 + (*text++ - '0');
    }
  }
  // "N6.0" gives width 6 and 0 decimals, as does "N6."; widths run from 1 to 399.
  return *text == 0 && format.width > 0 && format.width < 400;
}

char typed_character(const FieldFormat& format, char c) {
  // toupper needs an unsigned value, as a negative char would be undefined.
  if (format.kind == 'U' || format.kind == 'Y') return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c;
}

// A "D8" entry: exactly "dd/mm/yy" and a real date.
bool valid_date_text(const std::string& text) {
  // The length is tested first, which makes the fixed positions valid to index.
  if (text.size() != 8 || text[2] != '/' || text[5] != '/' || !digits(text, 0, 2) || !digits(text, 3, 5) ||
      !digits(text, 6, 8))
    return false;
  return datchk(text.c_str()) >= 1;
}

bool check_field_value(const FieldFormat& format, const std::string& value, std::string& message) {
  bool blank = value.find_first_not_of(' ') == std::string::npos;
  switch (format.kind) {
    case 'N':
    case 'M':
      if (valid_number(format, value)) return true;
      message = fmsg("scr_invalid_number", value.c_str(), 0);
      return false;
    case 'D':
      if (blank || valid_date_text(value)) return true;
      message = fmsg("scr_invalid_date", value.c_str(), 0);
      return false;
    case 'Y':
      // Lower case is refused here; typed_character has already raised typed letters.
      if (blank || value == "Y" || value == "N") return true;
      message = fmsg("scr_invalid_yes_no", value.c_str(), 0);
      return false;
    default:
      return true;
  }
}

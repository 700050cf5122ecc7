// The address column of the look-ups.
#include "src/common/browses/address_column.h"

#include <cstring>

namespace {
// Trims the fixed-width lines of an address and joins those with text, stopping early once the
// column is full.
constexpr std::size_t column_width = 60;

std::string line_text(const char* line, int stride) {
  // strnlen stops at the stride, so a line that fills it needs no end byte.
  std::string text(line, strnlen(line, static_cast<std::size_t>(stride)));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}
}  // namespace

std::string address_column(const char* first_line, int lines, int stride) {
  std::string text = line_text(first_line, stride);
  for (int n = 1; n < lines; ++n) {
    if (n >= 2 && text.size() >= column_width) break;
    const std::string line = line_text(first_line + n * stride, stride);
    if (line.empty()) continue;
    // "1 High St", a blank line and "Leeds" give "1 High St;Leeds".
    text += text.empty() ? line : ";" + line;
  }
  return text.substr(0, column_width);
}

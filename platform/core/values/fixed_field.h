// A fixed-width field filled from a printf format, cut to the field's size on
// purpose. Row fields, key parts and print columns have the width of their
// layout: a value wider than its field keeps only what fits (and the field
// always ends with its zero byte), as the layout asks. Use this, not
// snprintf, wherever that cut is the rule, so the reader (and the compiler's
// truncation check) sees it is meant; a buffer that must hold the whole text
// is made large enough instead.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Writes the formatted text into field[0..size-1], cut to size - 1 characters
// and ended with a zero byte. Returns the length the whole text would have
// had, as snprintf does.
[[gnu::format(printf, 3, 4)]] inline int fill_fixed_field(char* field, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(field, size, format, args);
  va_end(args);
  return length;
}

// Fixed-column fields read and written in turn.
#include "src/datafile/fixed_fields.h"

#include <cstdio>
#include <cstring>

void next_substr(char* destination, const char* source, int* position, int n) {
  std::size_t copied = 0;
  // A negative position or an n of 0 or less copies nothing, yet the position still moves by n.
  if (n > 0 && *position >= 0) {
    const std::size_t start = static_cast<std::size_t>(*position);
    const std::size_t length = std::strlen(source);
    if (start < length) {
      // With 10 characters, position 8 and n 5, two are copied and the position becomes 13, so the
      // next read gives an empty text.
      copied = length - start < static_cast<std::size_t>(n) ? length - start
                                                            : static_cast<std::size_t>(n);
      std::memcpy(destination, source + start, copied);
    }
  }
  destination[copied] = '\0';
  *position += n;
}

void next_put_substr(char* buffer, const char* text, int* position, int width) {
  if (width < 0) width = 0;
  std::snprintf(buffer + *position, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width,
                text ? text : "");
  *position += width;
}

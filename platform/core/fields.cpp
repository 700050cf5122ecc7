// Text fields of packed rows: untrimmed reads and bounded copies.
#include "platform/core/fields.h"

#include <algorithm>
#include <cstring>

// Reads and writes fixed-width fields that may lack a closing zero byte, so scans stop at the
// width.
std::string field_text_untrimmed(const char* field, std::size_t width) {
  return field ? std::string(field, strnlen(field, width)) : std::string();
}

void copy_text(char* dest, std::size_t size, const char* text, std::size_t width) {
  copy_text(dest, size, text ? std::string_view(text, strnlen(text, width)) : std::string_view());
}

void copy_text(char* dest, std::size_t size, std::string_view text) {
  if (size == 0) return;
  // find gives the largest value when there is no zero byte, so min passes over it; "ABCDEF" into
  // 4 bytes copies 3.
  const std::size_t length = std::min(text.find('\0'), std::min(text.size(), size - 1));
  if (length > 0) std::memmove(dest, text.data(), length);
  dest[length] = '\0';
}

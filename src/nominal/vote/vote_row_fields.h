// Fields of the stored rows the vote ledger reads, by byte offset.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

// The text at the offset: at most width characters, up to its zero byte.
inline std::string vl_text(const char* row, int at, int width) { return std::string(row + at, strnlen(row + at, width)); }
inline double vl_double(const char* row, int at) {
  double value;
  std::memcpy(&value, row + at, sizeof value);
  return value;
}
// Copies the text with its zero byte, cut to width - 1 characters.
inline void vl_set_text(char* row, int at, int width, const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width - 1));
  std::memset(row + at, 0, static_cast<std::size_t>(width));
  std::memcpy(row + at, text.data(), n);
}

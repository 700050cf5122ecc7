// Small text helpers of the currency routines: fixed-width fields of packed
// rows to and from std::string.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace currency_text {

// The field's text up to its end byte or width, without trailing blanks.
inline std::string field(const char* text, std::size_t width) {
  std::size_t n = 0;
  while (n < width && text[n] != '\0') ++n;
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text, n);
}
inline std::string trimmed(const char* text) { return text ? field(text, std::strlen(text)) : ""; }
inline bool blank(const char* text) { return trimmed(text).find_first_not_of(' ') == std::string::npos; }

// Copies the text into a field of size bytes (at most size - 1 characters and an end byte).
inline void put(char* field, std::size_t size, const std::string& text) {
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, size - n);
}

// The text left-justified, padded with blanks and cut to width ("%-w.ws").
inline std::string padded(const char* text, std::size_t width) {
  std::string s = text ? std::string(text, strnlen(text, width)) : "";
  s.resize(width, ' ');
  return s;
}

}  // namespace currency_text

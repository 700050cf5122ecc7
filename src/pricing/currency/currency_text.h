// Small text helpers of the currency routines: fixed-width fields of packed
// rows to and from std::string (reading them is field_text of the strings).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"

namespace currency_text {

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

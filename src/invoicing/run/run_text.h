// Small text helpers of the invoice run: fixed-width fields of rows and the
// NUL-terminated texts of the run state.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace run_text {

// The text without trailing blanks.
inline std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A fixed-width field of a row (not NUL-terminated when full), trimmed.
inline std::string field(const char* data, std::size_t width) {
  return trimmed(std::string(data, strnlen(data, width)));
}

// Copies the text into a NUL-terminated buffer, cut to fit.
template <std::size_t N>
void copy(char (&destination)[N], const std::string& text) {
  std::snprintf(destination, N, "%s", text.c_str());
}

}  // namespace run_text

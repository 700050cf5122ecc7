// Text fields of packed rows: a field's characters read with or without its
// trailing blanks, and the bounded copy of a text into a field. A field is
// width bytes, ended by a zero byte unless its text fills them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/values/strings.h"

// The field's characters without trailing blanks (field_text of strings.h),
// the width taken from the field itself.
template <std::size_t N>
std::string field_text(const char (&field)[N]) {
  return field_text(field, N);
}

// The field's characters as they stand, trailing blanks kept; a null field
// is empty.
std::string field_text_untrimmed(const char* field, std::size_t width);
template <std::size_t N>
std::string field_text_untrimmed(const char (&field)[N]) {
  return field_text_untrimmed(field, N);
}

// Copies at most width characters of the text (fewer when it ends before)
// into the destination of size bytes, cut to fit; the destination always
// ends with a zero byte, nothing after it is written, and nothing pads it.
// A null text copies as empty; a size of 0 writes nothing. The text may lie
// in the destination.
void copy_text(char* dest, std::size_t size, const char* text, std::size_t width = SIZE_MAX);
void copy_text(char* dest, std::size_t size, std::string_view text);
// Into a field of a row: the field's size is the destination's size; from
// a field, the source field's size is the width. The string_view form takes
// a text, never null.
template <std::size_t N>
void copy_text(char (&dest)[N], const char* text, std::size_t width) {
  copy_text(dest, N, text, width);
}
template <std::size_t N>
void copy_text(char (&dest)[N], std::string_view text) {
  copy_text(dest, N, text);
}
template <std::size_t N, std::size_t M>
void copy_text(char (&dest)[N], const char (&from)[M]) {
  copy_text(dest, N, from, M);
}

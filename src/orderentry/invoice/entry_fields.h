// The fields a form of invoice entry offers, collected in entry order with
// their buffers and formats, and the copy of a fixed-width text into a
// buffer field.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/strings.h"
#include "platform/screen/screen_args.h"

// Copies at most width characters of a fixed-width text (up to its zero)
// into the field, ending it with a zero.
template <std::size_t N>
void copy_field(char (&to)[N], const char* from, std::size_t width) {
  std::snprintf(to, N, "%s", field_text(from, width < N ? width : N - 1).c_str());
}

class entry_field_list {
 public:
  // array: the entry takes an element for each field (getarray).
  explicit entry_field_list(bool array = false) : array_(array) {}

  void add(const char* name, char* buffer, const char* format, int element = 1);
  // The field's number in entry order (1 when it is not offered).
  int number_of(const char* name) const;
  // The name of the field at the number, empty when there is none.
  const char* name_at(int number) const;
  // Runs the entry on the form from the field number given.
  int enter(const char* form, int start) const;

 private:
  bool array_;
  std::vector<screen_detail::Arg> args_;
  std::vector<std::string> names_;
};

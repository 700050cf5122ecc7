// The fields a form of invoice entry offers, collected in entry order with
// their buffers and formats, and the copy of a fixed-width text into a
// buffer field.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/screen/screen_args.h"

// Copies at most width characters of a fixed-width text (up to its zero)
// into the field, ending it with a zero.
template <std::size_t N>
void copy_field(char (&to)[N], const char* from, std::size_t width) {
  std::snprintf(to, N, "%s", field_text(from, width < N ? width : N - 1).c_str());
}

class entry_field_list {
 public:
  // Binds a section of fields that another routine declares: given the last
  // field number so far, it binds its fields from the next number on and
  // answers the last number it used.
  using section_binder = std::function<int(int last)>;

  // array: the entry takes an element for each field (getarray).
  explicit entry_field_list(bool array = false) : array_(array) {}

  void add(const char* name, char* buffer, const char* format, int element = 1);
  // A section bound by another routine (plain lists only); its fields count
  // in the numbering and have no name in the list. The binder runs once
  // here to learn the numbers it takes, and again before each entry.
  // The first and last number of the section (first > last when empty).
  std::pair<int, int> add_section(section_binder binder);
  // The field's number in entry order (1 when it is not offered).
  int number_of(const char* name) const;
  // The name of the field at the number, empty when there is none.
  const char* name_at(int number) const;
  // Runs the entry on the form from the field number given; a list with
  // sections binds its fields to the form by number and enters them bound.
  int enter(const char* form, int start) const;

 private:
  struct entry {
    std::string name;
    char* buffer = nullptr;
    const char* format = nullptr;
    int element = 1;
    section_binder section;  // set for a section, which takes `size` numbers
    int size = 1;
  };
  int enter_bound(const char* form, int start) const;
  bool array_;
  bool sections_ = false;
  std::vector<entry> entries_;
  std::vector<std::string> names_;  // one per field number
};

// The bound field list of a print section built up field by field: each
// value is kept with its entry, and bind numbers the entries from 1 for
// printout.
#pragma once

#include <string>
#include <vector>

#include "platform/core/output/print.h"

class PrintFields {
 public:
  // A field (an element from 1 of an array field, 0 for a plain one) and its
  // value, with the type code of its alignment ("S20", "N10.2" ...).
  void add(const char* field, const std::string& value, const char* type, int element = 0) {
    entries_.push_back({field, element, type, value});
  }
  // Binds the entries; their number.
  int bind() const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      usefield(static_cast<int>(i + 1), entries_[i].field, entries_[i].element, entries_[i].value.c_str(),
               entries_[i].type);
    return static_cast<int>(entries_.size());
  }
  // Binds them and prints the section with them.
  int print(const char* section) const { return printout(section, bind()); }

 private:
  struct Entry {
    const char* field;
    int element;
    const char* type;
    std::string value;
  };
  std::vector<Entry> entries_;
};

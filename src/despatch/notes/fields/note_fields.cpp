// Binding the fields of a note's print blocks.
#include "src/despatch/notes/fields/note_fields.h"

#include "platform/core/output/print.h"
#include "platform/globals/globals.h"

void note_fields::clear() {
  values_.clear();
  count_ = 0;
}

void note_fields::add(const char* field, const std::string& text, int subscript) {
  // A deque leaves its elements in place when it grows at the end, so the pointers already given
  // to usefield stay valid until clear().
  values_.push_back(text);
  // Fields are numbered from 1.
  usefield(++count_, field, subscript, values_.back().c_str(), "");
}

int note_fields::print(const char* block) const {
  printout(block, count_);
  return *Getprinterr();
}

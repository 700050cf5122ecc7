// The print field list of a despatch or ship note block: names bound in
// order with copies of their values, kept alive until the block is printed.
#pragma once

#include <deque>
#include <string>

class note_fields {
 public:
  // Starts an empty list.
  void clear();
  // Binds the next field (usefield) to a copy of the text.
  void add(const char* field, const std::string& text, int subscript = 0);
  // Prints the block with the bound fields; the print status.
  int print(const char* block) const;
  int count() const { return count_; }
  // The field count, for routines that bind fields of their own after it
  // (their values must outlive the block's print).
  int* counter() { return &count_; }

 private:
  std::deque<std::string> values_;
  int count_ = 0;
};

// The bound field list of one invoice block: fields declared in order with
// copies of their values, kept alive until the block is printed; optionally
// only the fields (and array elements) the named print form has.
#pragma once

#include <deque>
#include <string>

class print_fields {
 public:
  // Starts the list after field number start; with a form name only fields
  // that form has are declared from now on.
  void restart(int start = 0, const char* only_form = "");
  // Declares the next field with a copy of the text (element 0: a plain
  // field); false when the form test left it out.
  bool add(const char* field, const std::string& text, int subscript = 0, const char* type = "");
  int count() const { return count_; }
  // The field counter, for routines that declare fields of their own after
  // it (their values must outlive the block's print).
  int* counter() { return &count_; }

 private:
  bool form_has(const char* field, int subscript) const;

  std::deque<std::string> values_;
  int count_ = 0;
  std::string form_;
};

// The declarations of the header blocks (the header field set and the
// fields the page header adds), kept until the block has printed.
print_fields& header_field_list();

// The text of a fixed-width row column up to its first NUL.
template <std::size_t N>
std::string column(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n]) ++n;
  return std::string(field, n);
}
std::string column(const char* field, std::size_t width);
// The text with trailing blanks removed.
std::string trim_right(const std::string& text);
// At most width characters of the text.
std::string cut(const std::string& text, std::size_t width);

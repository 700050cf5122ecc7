// The bound field list of an invoice block.
#include "src/invoicing/print/print_fields.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/print.h"

// Keeps the numbered fields of a print block together with copies of their texts. A restart
// empties the list and sets the form filter; each add then tests the filter, stores the text and
// binds it under the next number. The bound pointers lead into values_, so a restart has to wait
// until the block has printed.
void print_fields::restart(int start, const char* only_form) {
  values_.clear();
  count_ = start;
  form_ = only_form ? only_form : "";
}

bool print_fields::form_has(const char* field, int subscript) const {
  if (form_.empty()) return true;
  int number = 0, line = 0, col = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
  char name[32];
  std::snprintf(name, sizeof name, "%s", field);
  if (PFieldenq(form_.c_str(), &number, name, &line, &col, &width, &block, &elements, &right, &page) != 1)
    return false;
  if (subscript <= 0) return true;
  // A field without elements counts as having one, so subscript 1 passes and 2 is refused.
  return subscript <= (elements > 0 ? elements : 1);
}

bool print_fields::add(const char* field, const std::string& text, int subscript, const char* type) {
  if (!form_has(field, subscript)) return false;
  // Appending to a deque leaves earlier elements where they are, so pointers already bound stay
  // valid.
  values_.push_back(text);
  usefield(++count_, field, subscript, values_.back().c_str(), type);
  return true;
}

std::string column(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

std::string trim_right(const std::string& text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string cut(const std::string& text, std::size_t width) { return text.substr(0, width); }

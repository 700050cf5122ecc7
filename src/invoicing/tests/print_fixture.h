// For the tests of the invoice print sections: a company with the run's
// print forms on a spool of its own, an invoice run state to print from and
// what the spool holds.
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"

namespace print_fixture {

// The spool of one test with the document's forms selected on it.
class DocumentSpool {
 public:
  DocumentSpool() {
    setapp("op", "spool_invoices", 0);
    spoolopn(12, "invoice", &stream_, &number_, "");
    for (const char* form : {"print_form1", "print_form2", "print_form3", "print_form4", "print_form4b"})
      useprint(form, stream_);
  }
  ~DocumentSpool() { close(); }
  FILE* stream() const { return stream_; }
  // Closes the spool and gives its text.
  std::string text() {
    close();
    std::stringstream content;
    content << std::ifstream(spool_path(number_)).rdbuf();
    return content.str();
  }

 private:
  void close() {
    if (!stream_) return;
    spoolcl(stream_, number_);
    stream_ = nullptr;
  }
  FILE* stream_ = nullptr;
  int number_ = 0;
};

inline std::unique_ptr<invoice_run> new_run() { return std::make_unique<invoice_run>(); }

template <std::size_t N>
void put(char (&to)[N], const std::string& text) {
  copy_text(to, text);
}

// The bound field list: name (with "[element]" for array elements) per entry.
inline std::vector<std::string> bound_names(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) {
    std::string field;
    int subscript = 0;
    if (!BoundField(n, &field, &subscript)) break;
    names.push_back(subscript ? field + "[" + std::to_string(subscript) + "]" : field);
  }
  return names;
}

inline int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace print_fixture

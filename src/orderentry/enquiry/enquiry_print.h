// The print of the order shown in the order enquiry: its header blocks on
// "print_form", then every line on "print_details", and the order's texts
// and lots that only this print reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/orderentry/enquiry/enquiry_run.h"

// Prints run->header with the totals worked out when it was opened to a
// spool file, and writes the quantity and margin headings of the screen.
void enquiry_print_order(enquiry_run* run);

// The order's header texts (ophtxt.m) or invoice texts (opihtxt.m) whose
// print code is "d", "di", "ds" or blank and whose text is not blank, each
// as block "header_text".
void print_header_texts(const char* order_no);
void print_invoice_header_texts(const char* order_no);
// The line's extra texts (opxtxt.m) that are not blank, each as block
// "detail_line" with "extra_text".
void print_line_extra_texts(const char* line_key);
// The line's lots (oplott.m), each as block "detail_line".
void print_line_lots(const char* line_key);

// A block's field texts, printed together.
class enquiry_print_fields {
 public:
  enquiry_print_fields& add(const char* field, std::string value);
  enquiry_print_fields& add(const char* field, int element, std::string value);
  int print(const char* block) const;

 private:
  struct entry {
    const char* field;
    int element;
    std::string value;
  };
  std::vector<entry> entries_;
};

// The sorted print-order list of a document run: the orders the run prints,
// kept in the order the operator chose (analysis codes, customer or order
// number) and taken out one by one. One list per program.
#pragma once

#include <string>

namespace print_order_mode {
constexpr int add = 1;
constexpr int next = 2;
constexpr int free = 3;
}  // namespace print_order_mode

// Mode 1 adds the order (its first 10 characters) under its 40-character
// sort key "%-10.10s%-10.10s%-10.10s%-10.10s": three sort columns and the
// order number. Sort 'a': the header's analysis codes 1 to 3 chosen by the
// three indexes (0, 1 or 2; any other index a blank column); 'c' with
// feature DA0349: two blank columns and the customer; anything else three
// blank columns. The header is read by exact key without lock through the
// handle; a header not on file gives blank columns, and so does one that
// cannot be read, which is told and logged. Mode 2 gives the next key in
// key order (from the first after the list was built or freed), "" at the
// end; mode 3 frees the list. Modes 1 and 3 and any other give "".
std::string print_order_list(const char* order_no, int header_handle, char sort_letter, int mode, int index1,
                             int index2, int index3);

// Printing through print forms: a form is selected on a spool (or the system
// log) with useprint, its blocks are printed with named values (printfld,
// printhdx, printarr) or with the bound field list (usefield, printout), and
// the page is kept: a block that does not fit leaves -1 in Getprinterr and
// is not printed. The status of every print call is left in Getprinterr:
//   0 printed, -1 did not fit on the page, -2 no form in use holds the block
//   (or no such form), -3 the output could not be written.
#pragma once

#include <string>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace printstatus {
constexpr int ok = 0;
constexpr int page_full = -1;
constexpr int no_block = -2;
constexpr int write_failed = -3;
}  // namespace printstatus

// Selects a form of the program's print files for output to the stream (a
// spool or the system log); selecting it again moves it to another stream.
// 0, or -1 (print status -2) when the form is not found or the stream is null.
int useprint(const char* form, FILE* stream);

// Ends output through the form; its page heading is forgotten. 0, or -1
// when the form was not in use.
int endprint(const char* form);

// One value for a field; element counts from 1 for array fields, 0 otherwise.
struct PrintValue {
  const char* field;
  int element;
  const char* value;
};

// A block is looked for in the forms in use, the last selected first.
int print_block(const char* block, const std::vector<PrintValue>& values);
// As print_block, and the block becomes the page heading of its stream,
// printed again at the top of every following page.
int print_heading(const char* block, const std::vector<PrintValue>& values);

namespace print_detail {
inline const char* as_text(const char* text) { return text; }
inline const char* as_text(char* text) { return text; }
inline const char* as_text(std::nullptr_t) { return nullptr; }
inline const char* as_text(int end_mark) { return end_mark == 0 ? nullptr : ""; }
inline const char* as_text(long end_mark) { return end_mark == 0 ? nullptr : ""; }

inline void pairs(std::vector<PrintValue>&) {}
template <class End>
void pairs(std::vector<PrintValue>&, End) {}
template <class Name, class Value, class... Rest>
void pairs(std::vector<PrintValue>& out, Name name, Value value, Rest... rest) {
  const char* field = as_text(name);
  if (!field) return;
  out.push_back({field, 0, as_text(value)});
  pairs(out, rest...);
}

inline void triples(std::vector<PrintValue>&) {}
template <class End>
void triples(std::vector<PrintValue>&, End) {}
template <class End1, class End2>
void triples(std::vector<PrintValue>&, End1, End2) {}
template <class Name, class Value, class... Rest>
void triples(std::vector<PrintValue>& out, Name name, int element, Value value, Rest... rest) {
  const char* field = as_text(name);
  if (!field) return;
  out.push_back({field, element, as_text(value)});
  triples(out, rest...);
}
}  // namespace print_detail

// printfld(block, field, value, ..., 0): prints the block with those values.
template <class... Args>
int printfld(const char* block, Args... args) {
  std::vector<PrintValue> values;
  print_detail::pairs(values, args...);
  return print_block(block, values);
}

// printhdx(block, field, value, ..., 0): a page heading, see print_heading.
template <class... Args>
int printhdx(const char* block, Args... args) {
  std::vector<PrintValue> values;
  print_detail::pairs(values, args...);
  return print_heading(block, values);
}

// printarr(block, field, element, value, ..., 0): values of array fields.
template <class... Args>
int printarr(const char* block, Args... args) {
  std::vector<PrintValue> values;
  print_detail::triples(values, args...);
  return print_block(block, values);
}

// printblk(stream, n, 0): n empty lines; printpg(stream): a new page begins
// with the next line printed.
int printblk(FILE* stream, int lines, int flag);
int printpg(FILE* stream);

// The bound field list: entry n (from 1) names a field and the address of
// its value text, read when the block is printed; setting entry n drops the
// entries above it. The subscript is the element of an array field (0 for a
// plain field). The type code is kept for number alignment ("N", "M" print
// right-aligned). 0, or -1 for a number outside 1 to 10000 or no name.
int usefield(int n, const char* field, int subscript, const char* value, const char* type);
// Entry n (from 1) of the bound field list: its field name and subscript;
// false when there is no such entry.
bool BoundField(int n, std::string* field, int* subscript);
// Prints the block with entries 1 to count; a name repeated at a higher
// position shows that entry's value.
int printout(const char* block, int count);
// Prints the block with every bound entry.
int newprintout(const char* block);

// Enquiry of a print form's field, by name, or by the shared field number
// (Getfieldnum) when the name is empty (the name is then written into field,
// which must hold 32 bytes). *value receives the field number; the seven
// cells its line, column, width, block number (from 1), number of array
// elements, 1 when right-aligned, and the form's page length. 1 when the
// field exists, 0 when not, -1 when there is no such form.
int PFieldenq(const char* form, int* value, char* field, int* line, int* column, int* width,
              int* block_number, int* elements, int* right, int* page_length);

// The blocks (sub-forms) of a print form: up to print_subform_max names, in
// the order of the form file, into names; their count, or -1 when there is
// no such form.
inline constexpr int print_subform_max = 10;
inline constexpr int print_name_size = 32;
int FillSubForms(const char* form, char (*names)[print_name_size]);
// 1 when a field of that name lies on the block of the form, else 0. The
// program argument is not read: forms come from the current program's files.
int FieldOnSubform(const char* program, const char* form, const char* subform, const char* field);

// Called when a stream is closed: forms selected on it stop printing there.
void print_stream_closing(FILE* stream);

// The page state of an output stream at a point (the lines on its page,
// whether its page has ended, its page heading), kept so that it can be put
// back when what was printed after that point is taken off the output.
struct PrintPageMark;
std::shared_ptr<const PrintPageMark> print_page_mark(FILE* stream);
// Puts the stream's page state back as the mark holds it.
void print_page_restore(FILE* stream, const PrintPageMark& mark);

// Print forms: the blocks of lines and named fields a program prints through,
// read from resources/prints/<module>/<program>.prt (then the module's file,
// then "sy"). The file format is described in docs/printing.md.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct PrintField {
  std::string name;
  int number = 0;       // from 1, in the order of the form file
  int line = 1;         // from 1 within the block
  int column = 1;       // from 1
  int width = 1;
  bool right = false;   // right-aligned in its width
  int elements = 1;     // an array field prints element e on line + e - 1
  // Report forms only: a hidden field is never printed; a yes/no field
  // prints "Y" and "N" as "Yes" and "No"; a value equal to a translation's
  // first text prints as its second (each at most 21 characters).
  bool hidden = false;
  bool yesno = false;
  std::vector<std::pair<std::string, std::string>> translations;
};

struct PrintBlock {
  std::string name;
  bool foot = false;    // may use the page's foot lines and ends the page
  std::vector<std::string> lines;
  std::vector<PrintField> fields;
};

struct PrintForm {
  std::string name;
  int page_length = 0;  // lines a page; 0 prints without pages
  int foot_lines = 0;   // lines at the page end kept for foot blocks
  std::vector<PrintBlock> blocks;

  const PrintBlock* block(const std::string& name) const;
  // The field of that number, with the block it lies in.
  const PrintField* field(int number, const PrintBlock** in = nullptr) const;
  const PrintField* field(const std::string& name, const PrintBlock** in = nullptr) const;
};

// The form of that name from the current module and program's print files,
// or null when no file holds it or its definition is faulty (the fault is
// written to standard error).
std::shared_ptr<const PrintForm> find_print_form(const char* name);

// Reads one print file; the forms it holds, or an error text in *error.
std::vector<std::shared_ptr<const PrintForm>> parse_print_file(const std::string& path,
                                                               std::string* error);

// Drops cached print files (tests that write print files use it).
void print_forms_reload();

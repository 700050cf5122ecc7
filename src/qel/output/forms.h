// Report forms: an event of a print output may name a form and one of its
// subforms (a block of a print-form file of the run's module and program).
// The subform's lines are the event's background, and its fields are the
// places `print field' fills by name. Forms are loaded once a run.
#pragma once

#include <cstdio>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace qel {

struct out_stream;
struct print_line;

struct form_field {
  const char* name = nullptr;  // interned
  int row = 0;                 // within the subform, from 1
  int column = 0;
  int width = 0;
  char type = 'S';             // S text, N number (right-aligned), Y yes/no
  std::string format;
  bool output = true;          // false: a hidden field, never printed
  std::vector<std::pair<std::string, std::string>> translations;
  form_field* next_occurrence = nullptr;  // the same name elsewhere in the subform
};

struct form_fixed_text {
  int line = 0;  // within the subform, from 1
  int column = 0;
  std::string text;
};

struct subform_desc {
  const char* name = nullptr;  // interned
  int lines = 0;
  std::vector<std::string> background;  // text rendering: the subform's lines
  std::vector<form_fixed_text> fixed;   // XML rendering: its fixed texts
  std::list<form_field> fields;         // every occurrence, in file order
};

// The subform of the form, loaded on first use (as XML forms when `xml'),
// or null when the form has no such subform. A form that no print-form
// file of the run holds ends the run.
const subform_desc* find_subform(const char* form, const char* subform, bool xml);

// Every subform of the form, loaded on first use.
const std::list<subform_desc>& form_subforms(const char* form, bool xml);

// The first occurrence of the field in the subform, or null.
const form_field* find_field(const subform_desc& subform, const char* name);

// Drops the loaded forms (at the end of a run).
void forms_reset();

// Writes the queued lines of an event on a subform as one XML form.
void xml_subform_output(out_stream& s, const subform_desc& subform, std::list<print_line>& queue);

}  // namespace qel

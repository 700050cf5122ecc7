// The forms open in the run, for the input, menu and browse routines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/formfile.h"

// The lines a form covers, whole: from its first text, option or field
// element to its last (a form is laid out in screen lines).
struct FormArea {
  int top = 0, bottom = -1;
};

struct OpenForm {
  FormModel model;
  FormArea area;
  // What the form shows on its lines, the last text written into a cell
  // standing (fields of one form may share cells); '*' on a highlighted cell.
  std::vector<std::string> cells, marks;
  std::map<std::string, int> attributes;  // by field: chattr's attribute, 0 plain
  unsigned shown_on = 0;                  // the screen it was last drawn on (the count of page clears)
  unsigned long drawn = 0;                // when it was last drawn, to stack forms that overlap
};

OpenForm* find_open_form(const char* name);  // null when it is not open

// Shows a value in a field or array element (from 1; 0 or 1 for a plain field).
void show_field_value(OpenForm& form, const FormField& field, int element, const std::string& value);

// What an element (from 1; 1 for a plain field) of the form's field shows,
// trailing blanks removed; empty when there is no such element.
std::string shown_value(const OpenForm& form, const char* field, int element);

// Screen position of a field's element; false when there is no such element.
bool field_position(const FormField& field, int element, int& line, int& column);

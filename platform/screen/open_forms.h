// The forms open in the run, for the input, menu and browse routines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/formfile.h"

struct OpenForm {
  FormModel model;
  std::map<std::string, std::vector<std::string>> values;  // by field; element 0 for a plain field
  std::map<std::string, std::vector<bool>> highlighted;    // by field, per element: written highlighted
  std::map<std::string, int> attributes;                   // by field: chattr's attribute, 0 plain
  unsigned shown_on = 0;      // the screen it was last drawn on (the count of page clears)
  unsigned long drawn = 0;    // when it was last drawn, to stack forms that overlap
};

OpenForm* find_open_form(const char* name);  // null when it is not open

// Shows a value in a field or array element (from 1; 0 or 1 for a plain field).
void show_field_value(OpenForm& form, const FormField& field, int element, const std::string& value);

// Screen position of a field's element; false when there is no such element.
bool field_position(const FormField& field, int element, int& line, int& column);

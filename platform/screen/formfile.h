// Form definitions: the text files under resources/forms, compiled at load
// into one in-memory model of texts, fields, arrays and menu options.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct FormText {
  int line = 0, column = 0;
  std::string text;
};

// A field, or an array when rows > 0 (element n stands on line + n - 1).
struct FormField {
  std::string name;
  int line = 0, column = 0, width = 0;
  int rows = 0;
  std::string initial;  // the initial value getinitval gives
};

struct FormOption {
  int line = 0, column = 0;
  std::string text;
};

struct FormModel {
  std::string name;
  std::vector<FormText> texts;
  std::vector<FormField> fields;    // in file order
  std::vector<FormOption> options;  // menu options, numbered from 1 in file order
  const FormField* find(std::string_view field) const;
};

// Parses a file's text; source names it in error texts ("file:line: ...").
bool parse_forms(const std::string& text, const std::string& source,
                 std::map<std::string, FormModel>& forms, std::string& error);

// The form of the module and program (their file, then the module's, then
// the shared one). 1 found, 0 no such form, -1 a file is faulty (error set).
int load_form(const char* module, const char* program, const char* name, FormModel& form, std::string& error);

// Program parameters: the prompt() initialisations and forms the parser
// records, values from the command line, and asking for the rest.
#pragma once

#include <cstdio>

namespace qel {

struct sym_entry;
struct tree_node;

// One parameter to be asked for.
struct formal_param {
  char type = ' ';  // 'C' for a choice among the allowed values
  const char* name = nullptr;
  const char* prompt = nullptr;
  const char* default_text = nullptr;
  int allowed_count = 0;
  const char* const* allowed = nullptr;
  char answer[81] = "";
};

// Records a declared parameter's `:= prompt(text, default)' (its own, even
// where another parameter has its name); any other initialiser of a
// parameter is reported. Without a parameter (a record field declared in a
// parameter section) the initialiser is only checked.
void add_param_init(sym_entry* parameter, tree_node* initialiser);
// Records a parameter section (its form name, when given, and the symbols
// of its parameters in order).
void buildform(const char* form, tree_node* params);
// name=value and name:=value arguments.
void params_from_args(int count, char** arguments);
// A name with a dot is a field parameter's path (record.field).
void param_set_from_text(const char* name, const char* value);
// Binds the field parameter a path (variable, then components) names to
// the field its value names.
void field_param_from_text(const char* path, const char* value);
// Where parameters are asked for on a form: the module and application of
// a report's own forms.
struct parameter_screen {
  const char* module = "rw";
  const char* application = "report_writer";
};
// Reports parameters that have no value and no prompt, and asks for those
// with a prompt, form by form (each form once, its parameters in order; the
// sections without a form name make one form): on the screen when one is
// given (the standard form for the sections without a name), else line by
// line. Answers are stripped of their blanks; no_prompts takes the
// defaults. Abandoning a form ends the run with status 0.
void params_prompt(bool no_prompts, std::FILE* in, std::FILE* out, const parameter_screen* screen = nullptr);
// The entry type letter of a value type ("S", "D", "F", "I", "M", "T", "E").
char rwltoparamtype(int code);
// Line-mode entry: prompts "prompt (default) " and reads one answer per
// parameter. Always 0.
int getparam(int count, formal_param* records, bool no_prompts, std::FILE* in, std::FILE* out);
// Today as day/month/year (four digits).
const char* today_text();
// The time now as hh:mm:ss.
const char* now_text();
void parameters_reset();

}  // namespace qel

// Program parameters: the prompt() initialisations and forms the parser
// records, values from the command line, and asking for the rest.
#pragma once

#include <cstdio>

namespace qel {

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

// Records a parameter's `:= prompt(text, default)'; any other initialiser
// of a parameter is reported.
void add_param_init(const char* name, tree_node* initialiser);
// Records a parameter section (its form name, when given, and its
// parameters in order).
void buildform(const char* form, tree_node* params);
// name=value and name:=value arguments.
void params_from_args(int count, char** arguments);
void param_set_from_text(const char* name, const char* value);
// Reports parameters that have no value and no prompt, and asks for those
// with a prompt (line by line unless no_prompts, which takes the defaults).
void params_prompt(bool no_prompts, std::FILE* in, std::FILE* out);
// Line-mode entry: prompts "prompt (default) " and reads one answer per
// parameter. Always 0.
int getparam(int count, formal_param* records, bool no_prompts, std::FILE* in, std::FILE* out);
// Today as day/month/year (four digits).
const char* today_text();
void parameters_reset();

}  // namespace qel

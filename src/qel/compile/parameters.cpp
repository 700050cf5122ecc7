/*
 * Gives a report's parameters their values, from the command line or by asking for them. While the
 * report is parsed, prompts with their defaults and the form each parameter is listed on are
 * recorded in per-thread state. Values from arguments are stored next and mark their parameter as
 * given. The prompting step then asks for the rest form by form and stores those answers the same
 * way, so it must come after both. A field parameter takes the dotted path of a field in its
 * record instead of a value.
 */
#include "src/qel/compile/parameters.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "src/qel/compile/initialisers.h"
#include "src/qel/compile/names.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/values/strings.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/value_heap.h"
#include "src/qel/parameter_entry.h"

namespace qel {
namespace {

// The symbol is the key, by address, so two declarations of the same name keep separate prompts.
struct parameter_init {
  const sym_entry* parameter;
  const char* prompt;
  const char* default_text;
};

struct parameter_form {
  const char* form;              // null: the standard form
  const sym_entry* parameter;    // listed by the section
};

struct parameters_state {
  std::vector<parameter_init> inits;  // newest last; the latest of a parameter wins
  std::vector<parameter_form> forms;  // in the order of the sections
  // today_text and now_text return these buffers, and their next call overwrites them; a caller
  // that keeps the text has to copy it.
  char today[40] = "";
  char now[16] = "";
};

parameters_state& parameters() {
  thread_local parameters_state p;
  return p;
}

// Searches from the back so that the newest entry is found first. The pointer leads into the
// vector and is good only until another prompt is added.
const parameter_init* parameter_init_of(const sym_entry* parameter) {
  const auto& inits = parameters().inits;
  for (auto i = inits.rbegin(); i != inits.rend(); ++i) {
    if (i->parameter == parameter) return &*i;
  }
  return nullptr;
}

// The most text a computed default can have when it is cast to a string.
constexpr int kDefaultRoom = 1024;

// The text of a default: a constant as it is written (numbers, strings, a
// negated constant, today, now and null); any other expression is worked
// out now and taken as text.
const char* parameter_default_text(tree_node* constant) {
  // No default and a null default both become empty text, so later steps cannot tell them apart.
  if (!constant) return "";
  char buffer[32];
  switch (constant->op) {
    case O_INT:
      std::snprintf(buffer, sizeof buffer, "%ld", constant->left.number);
      return qel_strsave(buffer);
    case O_STR: case O_FLOAT:
      return constant->left.text;
    case O_TODAY:
      return qel_strsave(today_text());
    case O_NOW:
      return qel_strsave(now_text());
    case O_NULL:
      return "";
    // Evaluated while the declaration is being handled, not when the user is prompted, so it can
    // only use what has a value by then. Results that are not strings are cast first.
    default: {
      const val value = ev_expr(constant);
      if (val_isnull(value)) return "";
      const val text = value.type->code == T_STR ? value : val_cast(value, heap_str_type(kDefaultRoom, current_heap()));
      return qel_strsave(text.payload.text);
    }
  }
}

// A value for a parameter, checked against its type as an initialiser.
void parameter_store(sym_entry* s, const char* value) {
  // Only a program parameter has a typed value to set. For a field parameter the path text alone
  // is kept.
  if (s->kind == V_PROGPAR) store_initialiser(s->base.name, mkstr(O_STR, value), s->base.type);
  s->given = qel_strsave(value);
}

// The leaf fields of a record as dotted paths.
void parameter_leaf_paths(const type_node* record, const std::string& prefix, std::vector<const char*>& paths) {
  if (!record || record->code != T_REC || !record->fields) return;
  // The field array ends with a null pointer. Nested records are entered and do not appear
  // themselves: a record with name and address{street, city} gives name, address.street and
  // address.city.
  for (symbol** f = record->fields; *f; ++f) {
    const std::string path = prefix.empty() ? (*f)->name : prefix + "." + (*f)->name;
    if ((*f)->type && (*f)->type->code == T_REC) parameter_leaf_paths((*f)->type, path, paths);
    else paths.push_back(qel_strsave(path.c_str()));
  }
}

// A field parameter is a choice among the fields of its record.
void parameter_choices(const sym_entry* s, formal_param& record, std::vector<const char*>& paths) {
  // The record only points into the vector, so the caller must keep the vector alive and unchanged
  // until the answers are in.
  parameter_leaf_paths(s->owner, "", paths);
  record.type = 'C';
  record.allowed_count = static_cast<int>(paths.size());
  record.allowed = paths.data();
}

// The form a parameter is listed on (null: the standard form).
const char* parameter_form_of(const sym_entry* parameter) {
  // The first listing found decides the form, unlike the prompts, where the newest one counts.
  for (const parameter_form& f : parameters().forms) {
    if (f.parameter == parameter) return f.form;
  }
  return nullptr;
}

bool parameter_same_form(const char* a, const char* b) { return (!a && !b) || (a && b && std::strcmp(a, b) == 0); }

// Each form once, with every parameter listed on it in order (on the
// screen, or line by line without one); the values entered are stripped of
// their blanks.
void parameter_forms_enter(const std::vector<sym_entry*>& asked, std::vector<formal_param>& records, bool no_prompts,
                           const parameter_screen* screen, std::FILE* in, std::FILE* out) {
  std::vector<bool> done(asked.size(), false);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    // Already entered with the form of an earlier parameter.
    if (done[i]) continue;
    const char* form = parameter_form_of(asked[i]);
    std::vector<std::size_t> members;
    // Starting at i is enough, since earlier parameters are done. With the forms X, standard, X
    // the first round takes parameters 0 and 2 together and the second takes 1.
    for (std::size_t k = i; k < asked.size(); ++k) {
      if (!done[k] && parameter_same_form(parameter_form_of(asked[k]), form)) members.push_back(k);
    }
    std::vector<formal_param> group;
    // The entry functions need the records side by side, so they work on copies; the answers are
    // copied back below to where each parameter stood.
    for (std::size_t k : members) group.push_back(records[k]);
    if (!screen) {
      getparam(static_cast<int>(group.size()), group.data(), no_prompts, in, out);
    } else if (enter_parameters(screen->module, screen->application, static_cast<int>(group.size()), form,
                                group.data(), nullptr, nullptr, no_prompts) != 0) {
      // A result other than 0 from the screen ends the whole program with status 0, before any
      // answer is stored.
      qel_exit(0);
    }
    for (std::size_t m = 0; m < members.size(); ++m) {
      records[members[m]] = group[m];
      strip(records[members[m]].answer);
      done[members[m]] = true;
    }
  }
}

// Returns at least one part: "a.b.c" gives a, b and c, a name without a dot gives itself, and "a."
// gives a and an empty part.
std::vector<std::string> parameter_path_names(const char* path) {
  std::vector<std::string> parts;
  std::string rest = path;
  for (std::size_t dot; (dot = rest.find('.')) != std::string::npos; rest.erase(0, dot + 1)) {
    parts.push_back(rest.substr(0, dot));
  }
  parts.push_back(rest);
  return parts;
}

// Binds a field parameter to the field the dotted path names in its
// record; a path naming no field is reported and binds nothing.
void setfieldparam(const char* name, sym_entry* parameter, const char* path) {
  const type_node* record = parameter->owner;
  std::string previous;
  for (const std::string& part : parameter_path_names(path)) {
    // With no previous part the owner itself is not a record, which is an internal error and not
    // the user's. Otherwise the path goes on below a plain field.
    if (!record || record->code != T_REC) {
      if (previous.empty()) badcase("_setfieldparam");
      else comp_error("field parameter %s: %s is not a record", name, previous.c_str());
      return;
    }
    const symbol* field = record_field(record, part.c_str());
    if (!field) {
      comp_error("field parameter %s: %s is not a valid fieldname", name, path);
      return;
    }
    record = field->type;
    previous = part;
  }
  // Setting this also keeps params_prompt from asking for the parameter.
  parameter->given = qel_strsave(path);
}

}  // namespace

// Two dotted paths meet here: `path' leads from a variable to the field parameter, and `value'
// names the real field it is to stand for. In cust.key=address.city, key is the parameter of the
// record cust, and address.city is then followed from the parameter's owner.
void field_param_from_text(const char* path, const char* value) {
  const std::vector<std::string> parts = parameter_path_names(path);
  std::string so_far = parts[0];
  const sym_entry* variable = sym_lookup(parts[0].c_str());
  if (!variable) {
    comp_error("program parameter %s: unknown variable %s", path, so_far.c_str());
    return;
  }
  const type_node* record = variable->base.type;
  // Starts at 1 because the first part was the variable. The caller sends only names with a dot,
  // so there is at least one more.
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (!record || record->code != T_REC) {
      comp_error("program parameter %s: %s is not a record variable", path, so_far.c_str());
      return;
    }
    so_far += "." + parts[i];
    const bool last = i + 1 == parts.size();
    if (last) {
      // Field parameters are tried before real fields and only for the last part, since a
      // parameter cannot lead on to further fields.
      if (sym_entry* parameter = record_field_parameter(record, parts[i].c_str())) {
        setfieldparam(path, parameter, value);
        return;
      }
    }
    const symbol* field = record_field(record, parts[i].c_str());
    if (!field) {
      comp_error("program parameter %s: unknown variable %s", path, so_far.c_str());
      return;
    }
    if (last) {
      comp_error("program parameter %s does not name a field parameter", path);
      return;
    }
    record = field->type;
  }
}

const char* today_text() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &local)) comp_abandon("can't get current date/time");
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 100 print as 01 and 2000. The day comes
  // first.
  std::snprintf(parameters().today, sizeof parameters().today, "%02d/%02d/%04d", local.tm_mday,
                local.tm_mon + 1, local.tm_year + 1900);
  return parameters().today;
}

const char* now_text() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &local)) comp_abandon("can't get current date/time");
  std::snprintf(parameters().now, sizeof parameters().now, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                local.tm_sec);
  return parameters().now;
}

// Accepts only prompt(text) or prompt(text, default). A null initialiser is allowed and records
// nothing, in which case params_prompt later demands a value from elsewhere.
void add_param_init(sym_entry* parameter, tree_node* initialiser) {
  if (!initialiser) return;
  if (initialiser->op != O_PROMPT) {
    comp_error("parameters may only be initialised with prompt()");
    return;
  }
  tree_node* args = initialiser->left.node;
  if (!args || args->op != O_LIST) bad_tree("add_param_init");
  tree_node* prompt = args->left.node;
  if (!prompt || prompt->op != O_STR) {
    comp_error("prompt() first parameter must be a constant string");
    return;
  }
  tree_node* fallback = args->right.node ? args->right.node->left.node : nullptr;
  // A minus sign arrives as an operator around the constant. It is folded in here so that -5 is
  // taken as the constant it is written as and not evaluated as an expression.
  if (fallback && fallback->op == O_NEG && fallback->left.node) {
    fallback = negate_constant(fallback->left.node);
  }
  // With a null parameter the initialiser is checked and then dropped.
  if (parameter) parameters().inits.push_back({parameter, prompt->left.text, parameter_default_text(fallback)});
}

// The list mixes two shapes: a field parameter is a selection node that ends in its symbol, while
// other items are lists of declarations, each with its own list of names. Those names are looked
// up again, so they must already be declared.
void buildform(const char* form, tree_node* params) {
  for (tree_node* item = params; item; item = item->right.node) {
    tree_node* p = item->left.node;
    if (!p) continue;
    if (p->op == O_DOT) {
      tree_node* field = p->right.node;
      if (!field || field->op != O_VAR || field->left.symbol->kind != V_FIELD) comp_abandon("buildform");
      parameters().forms.push_back({form, field->left.symbol});
      continue;
    }
    for (tree_node* d = p; d; d = d->right.node) {
      tree_node* decl = d->left.node;
      if (!decl || (decl->op != O_VARDEC && decl->op != O_CONDEC)) bad_tree("buildform");
      for (tree_node* n = decl->left.node; n; n = n->right.node) {
        const sym_entry* parameter = sym_lookup(n->left.node->left.text);
        // A constant has its value: it is never asked for.
        if (parameter && parameter->kind == V_CONST) continue;
        if (!parameter || parameter->kind != V_PROGPAR) comp_abandon("buildform");
        parameters().forms.push_back({form, parameter});
      }
    }
  }
}

// Units share the letter of floats. A type without a letter here is an internal error, and the
// string letter is returned after it.
char rwltoparamtype(int code) {
  switch (code) {
    case T_STR: return 'S';
    case T_DATE: return 'D';
    case T_FLOAT: case T_UNIT: return 'F';
    case T_INT: return 'I';
    case T_CASH: return 'M';
    case T_TIME: return 'T';
    case T_DUR: return 'E';
    default:
      badcase("rwltoparamtype");
      return 'S';
  }
}

void params_from_args(int count, char** arguments) {
  for (int i = 0; i < count; ++i) {
    std::string argument = arguments[i];
    const std::size_t equals = argument.find('=');
    // Arguments without an equals sign are passed over without a message.
    if (equals == std::string::npos) continue;
    std::size_t name_end = equals;
    // Both name=value and name:=value are taken. In "region:=north" the sign is at 7 and the colon
    // at 6, so the name is the first six characters. Only the first equals sign splits, so the
    // value may contain more of them.
    if (name_end > 0 && argument[name_end - 1] == ':') --name_end;
    param_set_from_text(argument.substr(0, name_end).c_str(), argument.c_str() + equals + 1);
  }
}

void param_set_from_text(const char* name, const char* value) {
  if (std::strchr(name, '.')) {
    field_param_from_text(name, value);
    return;
  }
  sym_entry* s = sym_lookup(name);
  if (!s || s->kind != V_PROGPAR) {
    comp_error("%s is not a program parameter", name);
    return;
  }
  const int code = s->base.type ? s->base.type->code : T_STR;
  // Only the whole word in all lower or all upper case is replaced, and only for a parameter of
  // the matching type; a string parameter keeps "today" as its text.
  if (code == T_DATE && (std::strcmp(value, "today") == 0 || std::strcmp(value, "TODAY") == 0)) {
    value = today_text();
  } else if (code == T_TIME && (std::strcmp(value, "now") == 0 || std::strcmp(value, "NOW") == 0)) {
    value = now_text();
  }
  parameter_store(s, value);
}

// Works in three passes: choose the parameters still without a value, enter them form by form,
// then store the answers. Nothing is stored until the entry of every form is finished.
void params_prompt(bool no_prompts, std::FILE* in, std::FILE* out, const parameter_screen* screen) {
  std::vector<sym_entry*> asked;
  for (sym_entry* s = sym_first(); s; s = s->declared_next) {
    if ((s->kind != V_PROGPAR && s->kind != V_FIELD) || s->given) continue;
    // hidden by a later declaration
    if ((s->kind == V_FIELD ? record_field_parameter(s->owner, s->base.name) : sym_lookup(s->base.name)) != s) continue;
    // Without a prompt there is nothing to ask, so the missing value is reported at the place of
    // the declaration and the remaining parameters are still looked at.
    if (!parameter_init_of(s)) {
      pushpos(s->at);
      if (s->kind == V_FIELD) comp_error("field parameter %s must be associated with an actual field", s->base.name);
      else comp_error("program parameter %s must be given a value", s->base.name);
      pospop();
      continue;
    }
    asked.push_back(s);
  }
  if (asked.empty()) return;
  std::vector<formal_param> records(asked.size());
  // Holds the path lists that the records point into. It gets its full size at the start and must
  // live until the forms have been entered.
  std::vector<std::vector<const char*>> choices(asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const parameter_init* init = parameter_init_of(asked[i]);
    records[i].name = asked[i]->base.name;
    records[i].prompt = init->prompt;
    records[i].default_text = init->default_text;
    if (asked[i]->kind == V_FIELD) parameter_choices(asked[i], records[i], choices[i]);
    else records[i].type = rwltoparamtype(asked[i]->base.type ? asked[i]->base.type->code : T_STR);
  }
  parameter_forms_enter(asked, records, no_prompts, screen, in, out);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    pushpos(asked[i]->at);
    // Runs with the declaration's position pushed, so that a value refused by its type is reported
    // there.
    parameter_store(asked[i], records[i].answer);
    pospop();
  }
}

// Forgets prompts, forms and the two text buffers; values already stored in the symbols stay.
void parameters_reset() { parameters() = parameters_state{}; }

}  // namespace qel

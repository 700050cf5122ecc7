// Name resolution and the rules of the report's sections: what a name
// means where it stands (a variable, a column of a selected table, a field
// of a `with' record or of the output's record), the loop and `with'
// stacks, the checks each section makes, and the input and output
// declarations the parser collects.
#pragma once

namespace qel {

struct tree_node;
struct type_node;
struct sym_entry;

enum class section_flag { parameters, program, where, order, events };
void set_section_flag(section_flag flag, bool on);
bool section_flag_on(section_flag flag);
// Clears the context a section left behind (after a syntax error).
void section_context_reset();
bool program_seen();
void note_program_seen();

// An identifier as a tree node; an unknown one is reported and declared
// as a string variable so that it is reported once. Its variable is marked
// as read, unless it is the target of an assignment (read false).
tree_node* findvar(const char* name, bool global, bool read = true);
// An assignment of the value to the target, whose variable is marked as set.
tree_node* mkassign(tree_node* target, tree_node* value);
// A table of the select being compiled named before a `.' (table.column),
// else null.
tree_node* selected_table(const char* name);
void with_push(tree_node* record);
void with_pop();
void loop_push(const char* label);
void loop_pop();
// The depths of the `with' and loop stacks, and their return to them (after
// a syntax error inside a statement).
struct scope_depths {
  unsigned long withs = 0;
  unsigned long loops = 0;
};
scope_depths scopes_now();
void scopes_restore(const scope_depths& depths);
// Loop levels from the innermost loop to the labelled one (0 for none);
// the word ("exit" or "continue") names the statement in messages.
int loop_depth(const char* label, const char* word);

// The type of a variable or column (like ...), or with record_wanted the
// record type of a table or record (record like ...); the record of listed
// columns (record like group (...)).
type_node* type_of_lvalue(tree_node* lvalue, bool record_wanted);
type_node* record_of_columns(tree_node* columns);

tree_node* negate_constant(tree_node* constant);
const char* check_file_name(const char* name);
const char* check_no_dots(const char* name);
void check_output_stmt(tree_node* statement);
void check_read_write();
void check_row_count(tree_node* statement);
void check_print_row(tree_node* position);
// A page trailer takes one `header' and one `trailer' statement at most,
// each with a constant count, kept in the output declaration.
void check_trailer_counts(tree_node* statement);

// Inputs.
sym_entry* begin_input(const char* name, type_node* given);
void end_input();
// A table of a select's from-list: its table symbol (unknown tables are
// reported) as an O_VAR node, with the index name as its right side.
tree_node* from_table(const char* name, const char* index);
type_node* mkinputrec(tree_node* fields, tree_node* tables);
type_node* transfer_input_type(const char* name);
tree_node* compiled_inputs();

// A field parameter: a name declared as a field of a record variable.
tree_node* field_parameter(tree_node* newvar, tree_node* record);

// Outputs.
struct event_decl {
  int kind = 0;  // 0 before first row, 1 page header, 2 before group, 3 every row,
                 // 4 after group, 5 after last row, 6 page trailer
  tree_node* key = nullptr;  // the group's key (kinds 2 and 4)
  const char* form = nullptr;
  const char* subform = nullptr;
  tree_node* statements = nullptr;
  event_decl* next = nullptr;
};

struct output_decl {
  int kind = 0;              // 0 print output, 1 transfer file
  int destination_kind = 0;  // 0 file, 1 printer
  const char* destination = nullptr;
  const char* paper = nullptr;
  const char* title = nullptr;
  int top = -1, bottom = -1, left = -1, right = -1;  // -1: not given
  bool order_is = false;
  bool order_sort = false;
  tree_node* order = nullptr;
  event_decl* events = nullptr;  // in the order given
  int trailer_rows = 0;         // the largest print row of a page trailer
  int trailer_header_count = -1;   // -1: no header statement in the trailer
  int trailer_trailer_count = -1;
};
// The declaration under construction, reset.
output_decl& output_decl_begin();
sym_entry* begin_output(const char* name, type_node* type);
void set_current_output_record(sym_entry* output);
void set_event_kind(int kind);
// Group events (kinds 2 and 4) stand in the order of their keys in the
// order clause (before-group events outermost first, after-group events
// innermost first); a group event of a key already entered takes the
// statements. Other events are appended.
void add_event(output_decl& decl, int kind, tree_node* key, const char* form, const char* subform,
               tree_node* statements);
// An empty before-group and after-group event for every order item.
void add_group_events(output_decl& decl);
void add_output(sym_entry* output, const output_decl& decl);
void end_output();
tree_node* compiled_outputs();
// The declaration of a compiled output (an O_VAR node of the outputs list).
const output_decl* output_declaration(const tree_node* output);
const output_decl* output_declaration_of(const sym_entry* output);

void names_reset();

}  // namespace qel

// Printing to the database: the analysis of an event's statements before
// the program runs. Each `print' statement becomes a subform map record:
// the form and subform it prints on, the fields it prints and where; the
// row counters an event keeps in integer variables are followed as far as
// constants move them.
#include <array>
#include <string>

#include "platform/core/output/report_views.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/output/db_printing.h"
#include "src/qel/output/streams.h"

namespace qel {
namespace {

// Walks an event's statement tree and predicts where its print statements will put their fields.
// db_analyse_event sets up one analysis_walk and analysis_walk_node recurses through the tree; a
// print opens a record, the leaves below it fill the record, and analysis_finish hands it to the
// subform map. The row and spacing counters live in the walk and outlast single records, so left
// subtrees must be visited before right ones. An event with its own form stores no records here
// and only has its event type registered.
constexpr int kAnalysisDepths = 30;
constexpr const char* kAnalysisApplication = "rw";
constexpr const char* kAnalysisProgram = "report_writer";
constexpr const char* kAnalysisDefaultForm = "qel_vdf_form";

struct analysis_walk {
  const event_decl* event = nullptr;
  std::string print_form;  // the default print form of the output
  int group = 0;
  int job = 0;
  std::array<int, kAnalysisDepths> saved_rows{};
  std::array<int, kAnalysisDepths> saved_columns{};
  // The running counters, carried from one record to the next.
  int running_row = 0;
  int column_advance = 0;
  int spaces = 0;
  bool open = false;
  subform_map_record record;
};

// Keeps the index inside the saved arrays however deep the tree nests: depths 29, 30 and 45 all
// use slot 29.
int analysis_saved_at(int depth) { return depth < kAnalysisDepths ? depth : kAnalysisDepths - 1; }

void analysis_open(analysis_walk& w, const tree_node* print, int depth) {
  const event_decl& e = *w.event;
  w.record = subform_map_record{};
  w.record.form = e.form ? e.form : w.print_form;
  w.record.subform = e.subform ? e.subform : std::to_string(print->at.line);
  w.record.kind = e.kind;
  w.record.depth = depth;
  // On the default form a record starts from the counters that earlier prints left behind.
  if (!e.form) {
    w.record.running_row = w.running_row;
    w.record.column_advance = w.column_advance;
    w.record.spaces = w.spaces;
  }
  w.open = true;
}

// The field name a leaf gives: the last chain entry's text, else the
// record's own.
void analysis_name(analysis_walk& w, const char* name) {
  if (!w.record.fields.empty()) w.record.fields.back().text = name;
  else w.record.field = name;
}

// Moves the running row past the text gathered so far, then keeps count as the next gap. With a
// running row of 5, a column advance of 8 and 2 spaces pending, a step of 3 gives row 15 and
// leaves 3 spaces pending. A running row of 0 is not advanced; it becomes 1 if the record has no
// column yet.
void analysis_space_step(analysis_walk& w, int count) {
  subform_map_record& r = w.record;
  if (w.running_row > 0) w.running_row += (w.column_advance > 0 ? w.column_advance : 0) + w.spaces;
  if (r.field_list == 1) r.field_list = 2;
  if (r.column == 0 && w.running_row == 0) w.running_row = 1;
  if (r.row == 0) r.row = 1;
  w.spaces = count;
  r.running_row = w.running_row;
  r.spaces = count;
}

bool analysis_is_int(const tree_node* var) {
  const type_node* type = var->left.symbol->base.type;
  return type && type->code == T_INT;
}

// A row or column of a print position: a constant or an integer variable.
void analysis_position(analysis_walk& w, const tree_node* n, bool is_row) {
  if (!n) return;
  long value;
  // A variable gives the value that analysis_assignment has followed so far; other expressions
  // leave the record's position unchanged.
  if (n->op == O_INT) value = n->left.number;
  else if (n->op == O_VAR && analysis_is_int(n)) value = GetQELVariableValue(n->left.symbol->base.name);
  else return;
  subform_map_record& r = w.record;
  if (is_row) {
    // Moving to another row restarts the running row, while a position on the same row lets it
    // carry on.
    if (r.row != value) w.running_row = 0;
    r.row = static_cast<int>(value);
    r.row_state = 1;
  } else {
    r.column = static_cast<int>(value);
    r.column_state = 1;
  }
  r.running_row = w.running_row;
}

void analysis_leaf(analysis_walk& w, const tree_node* n, int parent) {
  subform_map_record& r = w.record;
  switch (n->op) {
    case O_VAR:
      // A record variable below a dot starts a chain entry, whose text analysis_name fills in when
      // the field name is reached.
      if (parent == O_DOT && n->left.symbol->base.type && n->left.symbol->base.type->code == T_REC) {
        r.fields.push_back({n->left.symbol->base.name, "", {0, 0}, 0});
        if (r.field_list == 0) r.field_list = 1;
      }
      return;
    case O_INT:
      if (parent == O_PASTE) {
        int* paste = r.fields.empty() ? r.paste : r.fields.back().paste;
        int& state = r.fields.empty() ? r.row_state : r.fields.back().paste_state;
        // The first constant goes to slot 0 and later ones to slot 1. The record's own paste tells
        // them apart by whether slot 0 is still 0, a chain entry by its state, so 3 and then 7 are
        // kept as 3, 7.
        const int at = r.fields.empty() ? (paste[0] == 0 ? 0 : 1) : (state == 0 ? 0 : 1);
        paste[at] = static_cast<int>(n->left.number);
        if (!r.fields.empty()) ++state;
      } else if (parent == O_SPACE) {
        analysis_space_step(w, static_cast<int>(n->left.number));
      }
      return;
    case O_STR:
      if (parent == O_DOT) {
        analysis_name(w, n->left.text);
      } else if (parent == O_USING) {
        r.format = n->left.text;
      } else if (parent == O_PRINT || parent == O_CAT) {
        const std::string text = n->left.text ? n->left.text : "";
        // An empty string acts as one space; other text adds its length plus one, so "Total"
        // advances the column by 6.
        if (text.empty()) analysis_space_step(w, 1);
        else w.column_advance += static_cast<int>(text.size()) + 1;
        r.column_advance = w.column_advance;
      }
      return;
    case O_FIELD:
      analysis_name(w, n->left.text);
      return;
    default:
      return;
  }
}

// `v := v + e' and `v := v - e' with a constant e, and `v := constant'.
void analysis_assignment(const tree_node* n) {
  const tree_node* target = n->left.node;
  const tree_node* value = n->right.node;
  if (!target || target->op != O_VAR || !value) return;
  const char* name = target->left.symbol->base.name;
  if (value->op == O_INT) {
    // Operator 0 marks a plain assignment; the call below passes O_ADD or O_SUB instead.
    UpdateQELVariableValue(name, value->left.number, 0);
    return;
  }
  if (value->op != O_ADD && value->op != O_SUB) return;
  const tree_node* own = value->left.node;
  const tree_node* by = value->right.node;
  // The target itself has to be the left operand: n := n + 2 is followed, but n := 2 + n and n :=
  // m + 2 are not.
  if (own && own->op == O_VAR && own->left.symbol == target->left.symbol && by && by->op == O_INT)
    UpdateQELVariableValue(name, by->left.number, value->op);
}

void analysis_finish(analysis_walk& w) {
  output_run& run = output_state();
  subform_map_record& r = w.record;
  // Tells db_printing_close to remove unused fields before it generates the definition.
  run.db_fields = true;
  if (r.row == 0) r.row = 1;
  if (w.group > 0) r.group = w.group;
  addFieldToSubformMap(run.db_report, kAnalysisApplication, kAnalysisProgram, r, run.db_section.data(),
                       &run.db_sections, w.job, 0);
  w.open = false;
}

// Relies on leaf operators being numbered from O_LEAFSTART upwards; O_FIELD is tested by itself.
bool analysis_is_leaf(int op) { return op >= O_LEAFSTART || op == O_FIELD; }
// Statements whose slots hold no subtrees to walk (a loop depth, a name,
// declarations).
bool analysis_has_no_subtrees(int op) {
  return op == O_EXIT || op == O_CONTINUE || op == O_NEWVAR || op == O_VARDEC || op == O_CONDEC;
}

void analysis_walk_node(analysis_walk& w, const tree_node* n, int depth, int parent) {
  if (!n) return;
  if (n->op == O_LIST) {
    // From depth 2 on, a list starts from the counters saved for its depth, which an O_IF stores
    // for the level below itself. The right-hand cells are walked at the same depth, so they
    // restore the counters again. Slots that no O_IF has written hold 0.
    if (depth >= 2) {
      w.running_row = w.saved_rows[static_cast<std::size_t>(analysis_saved_at(depth))];
      w.column_advance = w.saved_columns[static_cast<std::size_t>(analysis_saved_at(depth))];
    }
    analysis_walk_node(w, n->left.node, depth, parent);
    analysis_walk_node(w, n->right.node, depth, parent);
    return;
  }
  if (n->op == O_ASSIGN) {
    analysis_assignment(n);
    return;
  }
  if (n->op == O_PRINT) {
    // Only the print that opened the record may finish it, so a print nested inside another adds
    // to the outer record.
    const bool opened = !w.open;
    if (opened) analysis_open(w, n, depth);
    // Row and column are read as positions and not walked, which keeps their constants away from
    // analysis_leaf.
    if (n->left.node && n->left.node->op == O_ROWCOL) {
      analysis_position(w, n->left.node->left.node, true);
      analysis_position(w, n->left.node->right.node, false);
    } else if (n->left.node) {
      analysis_walk_node(w, n->left.node, depth + 1, O_PRINT);
    }
    analysis_walk_node(w, n->right.node, depth + 1, O_PRINT);
    if (opened && w.open && !w.event->form) analysis_finish(w);
    return;
  }
  if (analysis_has_no_subtrees(n->op)) return;
  if (analysis_is_leaf(n->op)) {
    // Leaves outside a print, such as those of a condition, have no record to fill.
    if (w.open) analysis_leaf(w, n, parent);
    return;
  }
  if (n->op == O_IF) {
    w.saved_rows[static_cast<std::size_t>(analysis_saved_at(depth + 1))] = w.running_row;
    w.saved_columns[static_cast<std::size_t>(analysis_saved_at(depth + 1))] = w.column_advance;
  }
  analysis_walk_node(w, n->left.node, depth + 1, n->op);
  analysis_walk_node(w, n->right.node, depth + 1, n->op);
}

}  // namespace

void db_analyse_event(const event_decl& e, const char* output, int group, int job) {
  // A new walk for each event, so the counters start at 0 and nothing carries over from the event
  // before.
  analysis_walk w;
  w.event = &e;
  w.print_form = std::string(kAnalysisDefaultForm) + "_" + output;
  w.group = group;
  w.job = job;
  analysis_walk_node(w, e.statements, 0, -1);
  if (e.form) {
    addToQELEventTypeMap(e.form, e.subform ? e.subform : "", e.kind);
    return;
  }
  dbp_dbi_create(kAnalysisApplication, kAnalysisProgram, kAnalysisDefaultForm);
}

}  // namespace qel

// The entry screen of analysis codes, their validation and look-ups.
#include "src/pricing/analysis/analysis_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/common/screens/main_form.h"
#include "src/datafile/settings/module_switches.h"
#include "src/pricing/analysis/analysis_file.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/upper_calls.h"

namespace {

// Edits the analysis codes of a document line in a working grid and checks them against the
// narratives. The entry copies the codes from the list's nodes into the grid, the screen runs on
// the grid until its codes pass or the operator abandons, and just an accepted grid is copied
// back. Fields are numbered from 1 across the three codes of each line, and look-ups, validation
// and the cursor all rely on that numbering. The ledger selected in the analysis file decides
// which checks and look-ups apply, so it must be selected before the screen runs. The six-field
// functions stand apart from the grid and use the field numbers of the calling form.
bool purchase_order() { return std::strcmp(Get_module(), "po") == 0; }

bool not_applicable(const char* code) {
  return std::strncmp(code, analysis_not_applicable, analysis_code_size - 1) == 0;
}

// Checks the codes line by line: 1 valid, else 0 with the field.
template <class TypeOf>
int validate(analysis_codes codes, int lines, int* field, TypeOf type_of, bool skip_not_applicable) {
  for (int line = 0; line < lines; ++line) {
    // The first code alone marks a line as not applicable; its other two are then not looked at.
    if (skip_not_applicable && not_applicable(codes[line][0])) continue;
    for (int position = 0; position < 3; ++position) {
      if (narrative_check(type_of(position), codes[line][position], 1, 1)) continue;
      *field = line * 3 + position + 1;
      return 0;
    }
  }
  return 1;
}

// The position is not range checked here: it must be 0 to 5.
const char* abc_type(int position) {
  static const char* const types[6] = {"052", "053", "054", "055", "056", "057"};
  return types[position];
}

}  // namespace

const char* sales_analysis_type(int position) {
  static const char* const types[3] = {"011", "012", "013"};
  return types[position];
}

const char* purchase_analysis_type(int position) {
  static const char* const types[3] = {"052", "053", "054"};
  if (purchase_order() && position == pricing_upper_calls().po_dept_code_index()) return "009";
  return types[position];
}

int sales_analysis_validate(analysis_codes codes, int lines, int* field) {
  return validate(codes, lines, field, sales_analysis_type, false);
}

int purchase_analysis_validate(analysis_codes codes, int lines, int* field) {
  if (!PLABCAnalysis()) return 1;
  // Lines marked not applicable are passed over for purchase orders alone; elsewhere the mark is
  // checked like any other code.
  return validate(codes, lines, field, purchase_analysis_type, purchase_order());
}

void purchase_analysis_lookup(analysis_codes codes) {
  const int field = *Getfieldnum();
  if (field < 1 || field > analysis_lines_a_document_line * 3) return;
  const int line = (field - 1) / 3, position = (field - 1) % 3;
  narrative_pick(purchase_analysis_type(position), codes[line][position], nullptr);
}

int analysis_codes_screen(analysis_codes codes, int lines_in_use) {
  openform("main");
  useform("main");
  // A null ledger asks for the selection without changing it.
  const int ledger = analysis_file(nullptr, analysis_ledger, 0);
  const bool sales = ledger == analysis_sales;
  const bool purchase = ledger == analysis_purchase && PLABCAnalysis();
  const bool lookups = sales || purchase;
  fkeys(lookups ? join_msgs("1", "2", "9", nullptr) : join_msgs("1", "9", nullptr), 0);
  if (lookups)
    setkeys(fkey::abandon, 1, 2, 1, fkey::accept, 1, 0);
  else
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);

  // Codes beyond the lines in use are blanked in the grid, and the entry copies the whole grid
  // back, so accepting also clears them in the list.
  for (int line = lines_in_use; line < analysis_lines_a_document_line; ++line)
    for (auto& code : codes[line]) code[0] = '\0';
  int fields = 0;
  for (int line = 0; line < lines_in_use; ++line) {
    const bool marked = purchase_order() && not_applicable(codes[line][0]);
    for (int position = 0; position < 3; ++position) {
      const std::string name = "analysis" + std::to_string(position + 1);
      // Marked lines take field numbers too; otherwise the line and position worked out from a
      // field number would be wrong for the lines after them.
      AccessScreen(bindkind::input, nullptr, nullptr, ++fields, name.c_str(), line + 1, codes[line][position],
                   marked ? "-S1" : "S10", 0, 0);
    }
  }

  int start = 1, answer = 0;
  for (;;) {
    WRecordSourceLocation("GET", "analysis_entry", 1);
    get(fields, start, 1);
    const int key = *Getfnkey();
    // The next round starts at the field the operator left, unless validation below moves it to
    // the refused code.
    start = *Getfieldnum();
    if (key == fkey::abandon) break;
    if (key == 2 && lookups && start >= 1) {
      const int line = (start - 1) / 3, position = (start - 1) % 3;
      if (sales)
        narrative_pick(sales_analysis_type(position), codes[line][position], nullptr);
      else
        purchase_analysis_lookup(codes);
      continue;
    }
    if (key != fkey::accept) continue;
    int failing = 0;
    if (sales && !sales_analysis_validate(codes, lines_in_use, &failing)) {
      start = failing;
      continue;
    }
    // Tests the ledger itself rather than the purchase flag, since the validation passes at once
    // when the purchase analysis is off.
    if (ledger == analysis_purchase && !purchase_analysis_validate(codes, lines_in_use, &failing)) {
      start = failing;
      continue;
    }
    answer = 1;
    break;
  }
  closform("main");
  return answer;
}

void analysis_codes_entry(ListHead* list, const char* first_part, const char* second_part, int lines_in_use,
                          int document_line) {
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  const char* module = purchase_order() && PLABCAnalysis() ? "po" : "ce";
  open_main_form(module, "analysis_codes", 1, "");
  ListNode* first = analysis_nodes_get(list, first_part, second_part, document_line, analysis_lines_a_document_line);
  analysis_codes codes = {};
  // The grid starts blank and the copy ends with the list or the grid, whichever is shorter, so a
  // line without a node shows empty codes.
  ListNode* node = first;
  for (int line = 0; node && line < analysis_lines_a_document_line; ++line, node = node->next)
    for (int position = 0; position < 3; ++position)
      std::snprintf(codes[line][position], analysis_code_size, "%.10s",
                    static_cast<analysis_node_data*>(node->data)->working.code[position]);
  if (analysis_codes_screen(codes, lines_in_use)) {
    node = first;
    for (int line = 0; node && line < analysis_lines_a_document_line; ++line, node = node->next)
      for (int position = 0; position < 3; ++position)
        std::snprintf(static_cast<analysis_node_data*>(node->data)->working.code[position], analysis_code_size,
                      "%s", codes[line][position]);
  }
  restapp(saved);
}

int abc_analysis_lookup(const int fields[6], char codes[6][analysis_code_size], int* field) {
  if (!PLABCAnalysis()) return 0;
  const int current = *Getfieldnum();
  for (int position = 0; position < 6; ++position) {
    // A negative number marks a field the form lacks and is passed over before the comparison.
    if (fields[position] < 0 || fields[position] != current) continue;
    narrative_pick(abc_type(position), codes[position], nullptr);
    *field = current;
    return 1;
  }
  return 0;
}

int abc_analysis_check(const int fields[6], char codes[6][analysis_code_size], int* field) {
  if (!PLABCAnalysis()) return 1;
  for (int position = 0; position < 6; ++position) {
    // A field the form lacks is not checked, as the operator could not correct a code refused
    // there.
    if (fields[position] < 0 || narrative_check(abc_type(position), codes[position], 1, 1)) continue;
    *field = fields[position];
    return 0;
  }
  return 1;
}

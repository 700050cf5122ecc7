// The texts of rules and base formulas, joined from their lines in
// cgcrit.m and cgbasseq.m.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/rule_text_edit.h"
#include "src/charges/rules/rule_cache.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Joins the lines stored under one key into a single string that grows as it is appended to. Each
// builder positions the table with a "D" read on the key, then steps with "N" reads until a row no
// longer begins with that key, so the lines are joined in the table's order.
constexpr int criteria_step = 100;
constexpr int criteria_key_width = 17;
constexpr int base_field_width = 20;

// True while the row's first characters are the key (trailing blanks aside).
bool rule_texts_row_of(const void* row, int width, const char* key) {
  const std::string first(static_cast<const char*>(row), static_cast<std::size_t>(width));
  return _scomp(first.c_str(), key) == 0;
}

}  // namespace

int CGReadCriteriaRow(const char* mode, char* key, LinkedList* criteria_list, cgcrit_rec* row) {
  // A positive table result becomes -1 and anything else 0, so callers can test it as true or
  // false.
  if (criteria_list) return list_read(criteria_list, mode, 0, key, row);
  return cg_table_read(cgcrit_file, mode, key, row) > 0 ? -1 : 0;
}

void CGCriteriaText(char** text, const char* key) {
  int capacity = 0;
  *text = nullptr;
  // CGBaseCalcText has no such call and leaves *text null when no line matches.
  CGAppendText("", 0, text, &capacity, criteria_step);
  char position[121] = {};
  std::snprintf(position, sizeof position, "%s", key);
  cgcrit_rec row{};
  CGReadCriteriaRow("D", position, nullptr, &row);
  // The 17 characters compared are the kind (1) and the criteria id (16), so the line number does
  // not matter.
  while (CGReadCriteriaRow("N", position, nullptr, &row) && rule_texts_row_of(&row, criteria_key_width, key)) {
    row.text[sizeof row.text - 1] = '\0';
    CGAppendText(s_rspace(row.text), -1, text, &capacity, criteria_step);
  }
}

void CGBaseCalcText(char** text, const char* base_field) {
  int capacity = 0;
  *text = nullptr;
  char position[121] = {};
  std::snprintf(position, sizeof position, "%s", base_field);
  cgbasseq_rec row{};
  cg_table_read(cgbasseq_file, "D", position, &row);
  while (cg_table_read(cgbasseq_file, "N", position, &row) > 0 && rule_texts_row_of(&row, base_field_width, base_field)) {
    row.formula[sizeof row.formula - 1] = '\0';
    CGAppendText(s_rspace(row.formula), -1, text, &capacity, criteria_step);
  }
}

// The criteria text of a scheme rule, built from the rule's lines on the rule
// screens and stored in "C" criteria rows.
#pragma once

#include <string>
#include <vector>

#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"

// Texts in a criteria row stay below this length; a condition that would
// reach it starts the next row, so no condition is split between rows.
inline constexpr std::size_t criteria_line_limit = 95;

// The name of the first field of the line whose value cannot stand in a rule
// text (a double quote in a quoted value, a unit that is not letters and
// digits where it becomes part of a token), or an empty text.
std::string rule_line_unsafe_field(const rule_line_rec& line);

// The criteria text of the rule made of the lines, in order, cut into the
// texts of its criteria rows.
std::vector<std::string> rule_criteria_lines(const std::vector<rule_line_rec>& lines);

// The "C" criteria id of a rule: scheme code (4) + criteria id (12).
std::string rule_criteria_id(const std::string& scheme_code, const std::string& criteria_id);

// Replaces the stored criteria text of the rule whose rule number the line
// carries with the text of all its lines in the rule-line list. -1 done,
// 0 refused (a value unsafe in a rule text) or a table failed.
int rule_criteria_text_write(const cgchgsch_rec& header, LinkedList* rule_lines, const rule_line_rec& line);

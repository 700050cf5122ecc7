// The rules of a scheme as the rules screens hold them: a list of rule lines
// (rule_line_rec) in rule order, rebuilt from the stored criteria texts;
// storing, inserting, moving and deleting rules; and the checks of a line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/charges/scheme_rows.h"
#include "src/datafile/list/linked_list.h"

// Creates the list: duplicate keys on the rule number, lines of a rule in
// the order they are written.
void rule_line_list_create(LinkedList* list);
// All lines of the list in order, and the list made of the lines given.
std::vector<rule_line_rec> rule_lines_of(LinkedList* list);
void rule_lines_replace(LinkedList* list, const std::vector<rule_line_rec>& lines);

// Puts the condition (token with its line prefix, operator element code,
// value) into the line.
void criteria_token_to_rule_line(rule_line_rec* line, const std::string& token, int op, const std::string& value);
// Fills the empty list with the lines of the scheme's stored rules; the
// number of lines. A rule whose criteria text cannot be read is left out;
// when a rule row cannot be read the count (and the answer) is -1: the list
// is not the scheme's and must not be stored.
int scheme_rules_from_criteria(LinkedList* list, const char* scheme_code, int* count);
// Replaces the scheme's rule rows by those of the list. -1, or 0 when a
// table failed.
int scheme_rules_write(LinkedList* list, const char* scheme_code);

// A criteria id one above the highest in the list ("0001" for none).
std::string criteria_id_next(LinkedList* list);
// Inserts a new rule after the rule of the line (or as "0001" in an empty
// list); its first line, which the list holds too.
rule_line_rec rule_insert(LinkedList* list, const rule_line_rec* after, int* count);
// Moves rule from to position to, renumbering the rules between.
void rule_move(LinkedList* list, int from, int to);

// Deletes the rule of the line with its criteria and charge rows and closes
// the gap in the rule numbers, in one transaction; in mode "R" the list
// (when given) is loaded again. -1, or 0 when a table failed (rolled back).
int scheme_rule_delete(const cgchgsch_rec& header, LinkedList* list, const rule_line_rec& line, int* count,
                       const char* mode);

// The first check of the line that fails: message and field; an empty
// message when all pass. before is the line as it was when its entry began.
std::pair<const char*, const char*> scheme_rule_check(const rule_line_rec& line, const rule_line_rec& before,
                                                      const cgchgsch_rec& header);

// The order of a scheme's rules by customer or product and by hierarchy:
// rules for one customer (product) first, then rules for hierarchy codes by
// their lowest top hierarchy with the deepest codes first, then the rest.
#pragma once

#include <vector>

#include "src/datafile/hierarchy_row.h"
#include "src/datafile/list/linked_list.h"

#pragma pack(push, 1)
// The rank of one rule; the text from its start is the sort key.
struct rule_rank_rec {
  char sort_code[10];      // the top hierarchy; 10 blanks for a customer or product, high characters for none
  char depth[3];           // 999 less the depth below the top; "000" for a customer or product
  char code[11];
  char rule_number[5];
  hier_row hierarchy;      // the row of the rule's hierarchy code
};
#pragma pack(pop)
static_assert(sizeof(rule_rank_rec) == 71);
static_assert(offsetof(rule_rank_rec, code) == 13);
static_assert(offsetof(rule_rank_rec, rule_number) == 24);
static_assert(offsetof(rule_rank_rec, hierarchy) == 29);

// Reorders and renumbers the rules of the rule-line list (rule_line_rec),
// by customer and customer hierarchy with the flag set, else by product and
// product hierarchy. The caller writes the rules back to the tables. False,
// with the list as it was, when the hierarchy table could not be opened or
// read (reported): a failed read is not taken for a code without rows.
[[nodiscard]] bool CGSortRulesByHierarchy(int customer, LinkedList* rule_lines);
// Ranks the record by the top hierarchies its hierarchy row leads up to;
// false when the table failed.
[[nodiscard]] bool CGHierarchyRank(int depth, rule_rank_rec* rank, int handle);
// Sorts the ranking records by their text; equal texts keep their order.
void CGSortTexts(std::vector<rule_rank_rec>& ranks);
// Gives the rules of the list the numbers of their places in the ranking.
void CGRenumberRuleLines(const std::vector<rule_rank_rec>& ranks, LinkedList* rule_lines);

// The order of a scheme's rules by customer or product and by hierarchy.
#include "src/charges/maintenance/schemes/rule_hierarchy_order.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/hierarchy_top_entry.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/tables/customer_hierarchy_table.h"
#include "src/stock/rows/product_group_tables.h"

namespace {

// The rows that hold the code (key 2), one per parent of the code; false
// when the table failed rather than ran out of them (the status code says
// why).
bool rows_of_code(int handle, const char* code, std::vector<hier_row>* rows) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", code);
  // The padded code is kept apart from key, since key is handed to the reads as their working
  // buffer.
  const std::string wanted(key, hier_code_length);
  hier_row row{};
  int status = ARead(handle, readmode::exact, key, 2, lockflag::none, &row, sizeof row);
  // Without an exact match, the next read goes on to the first key after the code alone, which is
  // where a longer key beginning with it would stand.
  if (status < 0 && dbstatus::no_row(status))
    status = ARead(handle, readmode::next, key, 2, lockflag::none, &row, sizeof row);
  while (status >= 0 && std::string(row.member, hier_code_length) == wanted) {
    rows->push_back(row);
    status = ARead(handle, readmode::next, key, 2, lockflag::none, &row, sizeof row);
  }
  // Running out of rows and meeting another code both count as success, even with nothing
  // collected; another negative status is a failure.
  return status >= 0 || dbstatus::no_row(status);
}

// The rank of the rule of the line; false when the hierarchy table failed.
bool rank_of(const rule_line_rec& line, bool customer, int handle, rule_rank_rec* ranked) {
  rule_rank_rec rank{};
  // This is the rank of a rule that names neither a code nor a hierarchy: high characters put it
  // behind the others.
  std::memcpy(rank.sort_code, HighChar(10), sizeof rank.sort_code);
  std::memcpy(rank.depth, "999", 3);
  const std::string named = customer ? field_text(line.customer, sizeof line.customer)
                                     : field_text(line.product, sizeof line.product);
  const std::string hierarchy = customer ? field_text(line.customer_hierarchy, sizeof line.customer_hierarchy)
                                         : field_text(line.product_hierarchy, sizeof line.product_hierarchy);
  if (!named.empty()) {
    // Blanks sort ahead of letters and digits, so a rule for one customer or product comes before
    // the hierarchy rules.
    std::memset(rank.sort_code, ' ', sizeof rank.sort_code);
    std::memcpy(rank.depth, "000", 3);
  }
  // A product ranks by its first 11 characters, then by rule number.
  (named.empty() ? hierarchy : named).copy(rank.code, sizeof rank.code);
  std::memcpy(rank.rule_number, line.rule_number, 4);
  std::vector<hier_row> rows;
  if (!rows_of_code(handle, named.empty() ? hierarchy.c_str() : named.c_str(), &rows)) return false;
  // One row is enough as a start, because CGHierarchyRank uses its member code to read all the
  // rows again.
  if (!rows.empty()) rank.hierarchy = rows.front();
  *ranked = rank;
  return true;
}

// A hierarchy table that could not be read: reported, and the rules stay
// in their order.
bool failed_read(int file) {
  cg_report_failed_read(file);
  return false;
}

}  // namespace

// Climbs from the code to its parents by calling itself, with depth counting the steps taken. Each
// top entry reached is weighed against the best one so far, which is held in rank itself. A branch
// ends at a top entry or at a code without rows.
bool CGHierarchyRank(int depth, rule_rank_rec* rank, int handle) {
  std::vector<hier_row> rows;
  if (!rows_of_code(handle, rank->hierarchy.member, &rows)) return false;
  for (const hier_row& row : rows) {
    if (IsTopHierarchyEntry(handle, &row) != 0) {
      const std::string top(row.member, hier_code_length);
      const int cmp = std::strncmp(top.c_str(), rank->sort_code, sizeof rank->sort_code);
      // The stored text is turned back into a depth: "997" stands for 2, and the starting "999"
      // for 0.
      const int recorded = 999 - std::atoi(std::string(rank->depth, 3).c_str());
      // The lowest top code wins, and under the same top the longest way up. As depth is stored as
      // 999 less the steps, two steps give "997", which sorts before "998" for one.
      if (cmp < 0 || (cmp == 0 && depth > recorded)) {
        std::memcpy(rank->sort_code, top.data(), sizeof rank->sort_code);
        char text[40];
        std::snprintf(text, sizeof text, "%3.3d%-10.10s", (999 - depth) % 1000, rank->code);
        // The 13 bytes fill depth and the first ten places of code together, which relies on the
        // packed layout. The text is built beforehand because it reads the code it then
        // overwrites.
        std::memcpy(rank->depth, text, 13);
        rank->code[10] = 0;
      }
      continue;
    }
    // The row is put back after the climb, before its result is tested, so the caller finds its
    // own row again on failure too.
    const hier_row kept = rank->hierarchy;
    char parent_row[40];
    // Ten blanks precede the parent's code so that it lands in the member field, which the next
    // call looks up.
    std::snprintf(parent_row, sizeof parent_row, "          %-10.10s", std::string(row.parent, hier_code_length).c_str());
    rank->hierarchy = hier_row{};
    std::memcpy(&rank->hierarchy, parent_row, 2 * hier_code_length);
    const bool ranked = CGHierarchyRank(depth + 1, rank, handle);
    rank->hierarchy = kept;
    if (!ranked) return false;
  }
  return true;
}

void CGSortTexts(std::vector<rule_rank_rec>& ranks) {
  std::stable_sort(ranks.begin(), ranks.end(), [](const rule_rank_rec& a, const rule_rank_rec& b) {
    // The comparison starts at sort_code and runs on through depth and code up to the first zero
    // byte, so the fields must stay adjacent and in this order.
    return std::strcmp(a.sort_code, b.sort_code) < 0;
  });
}

void CGRenumberRuleLines(const std::vector<rule_rank_rec>& ranks, LinkedList* rule_lines) {
  std::vector<rule_line_rec> ordered;
  int number = 0;
  for (const rule_rank_rec& rank : ranks) {
    char renumbered[16];
    std::snprintf(renumbered, sizeof renumbered, "%4.4d", ++number % 10000);
    char key[6] = {};
    std::memcpy(key, rank.rule_number, 4);
    rule_line_rec line{};
    // Every line of the rule is fetched under its old number and takes the new one, which keeps
    // the lines of a rule together. The first rule in the ranking becomes "0001".
    for (const char* mode = "D"; list_read(rule_lines, mode, 0, key, &line) &&
                                 std::strncmp(line.rule_number, rank.rule_number, 4) == 0;
         mode = "N") {
      std::memcpy(line.rule_number, renumbered, 5);
      ordered.push_back(line);
    }
  }
  // The list is emptied only once all lines have been copied; renumbering in place could give a
  // rule a number another one still uses.
  list_clear(rule_lines);
  for (const rule_line_rec& line : ordered) list_write(rule_lines, &line);
}

bool CGSortRulesByHierarchy(int customer, LinkedList* rule_lines) {
  const int file = customer ? slcusths_file : sthier_file;
  const int handle = FileOpenInstance(file, 1, 0);
  if (handle < 0) return failed_read(file);
  std::vector<rule_rank_rec> ranks;
  rule_line_rec line{};
  std::string last_rule;
  for (const char* mode = "F"; list_read(rule_lines, mode, 0, nullptr, &line); mode = "N") {
    const std::string rule(line.rule_number, 4);
    // A rule is ranked once, by its first line. Only neighbouring repeats are skipped, so the list
    // must be in rule order.
    if (rule == last_rule) continue;
    last_rule = rule;
    rule_rank_rec rank{};
    if (!rank_of(line, customer != 0, handle, &rank)) return failed_read(file);
    ranks.push_back(rank);
  }
  // All ranks are completed before the list is touched, so a failed read leaves it unchanged.
  for (rule_rank_rec& rank : ranks)
    if (!CGHierarchyRank(0, &rank, handle)) return failed_read(file);
  CGSortTexts(ranks);
  CGRenumberRuleLines(ranks, rule_lines);
  return true;
}

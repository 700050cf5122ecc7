// The rules of a scheme as the rules screens hold them.
#include "src/charges/maintenance/schemes/scheme_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_memory.h"
#include "src/charges/maintenance/charge_detail_rows.h"
#include "src/charges/maintenance/schemes/rule_criteria_text.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/maintenance/schemes/scheme_texts.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rules/rule_cache.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

// Converts a scheme's rules between their stored rows and the flat list of lines that the screens
// edit. Loading reads the rule rows by number from 1, splits each criteria text into elements and
// makes one line per bracketed group; saving replaces the rule rows from the lines that end a
// rule. Inserting and moving renumber the list alone, while deletion changes the tables in a
// transaction of its own. Numbers must run without gaps, because loading stops at the first
// missing one. The criteria id, not the number, ties a rule to its conditions and charge.
std::string rule_key(const char* scheme_code, int rule) {
  char key[16];
  // The scheme code is padded to four places: rule 3 of scheme AB has the key "AB  0003".
  std::snprintf(key, sizeof key, "%-4.4s%04d", scheme_code, rule % 10000);
  return key;
}

// set_number writes four characters and no terminator, so exactly four are read back.
int number_of(const char* field) { return std::atoi(std::string(field, 4).c_str()); }

void set_number(char* field, int n) { sequence_of(n).copy(field, 4); }

// The quoted code in a token part, up to its closing quote.
std::string quoted_code(const std::string& text) {
  const std::size_t open = text.find('"');
  if (open == std::string::npos) return "";
  const std::size_t close = text.find('"', open + 1);
  // At most ten characters are kept; without a closing quote the code runs to the end of the text.
  return text.substr(open + 1, std::min<std::size_t>(close == std::string::npos ? std::string::npos : close - open - 1, 10));
}

// The lines of one stored rule, from its criteria text.
void rule_lines_from_text(const cgsrule_rec& rule, const char* text, std::vector<rule_line_rec>* lines) {
  LinkedList elements{};
  int error_code = 0;
  if (!CreateElementLists(text, &elements, nullptr, nullptr, "", 0, &error_code)) return;
  std::vector<element_rec> all;
  element_rec element{};
  for (const char* mode = "F"; list_read(&elements, mode, 0, nullptr, &element); mode = "N") all.push_back(element);
  // Two opening brackets at the start are taken as an outer pair around the groups, so a group
  // then ends on the return to depth 1 instead of 0. In ((a) && (b)) the depth runs 1, 2, 1, 2, 1,
  // 0, and a line is made at each return to 1.
  const int base_depth = std::string(text).starts_with("((") ? 1 : 0;
  rule_line_rec line{};
  int depth = 0;
  int number = 1;
  std::string token;
  int op = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int code = all[i].code;
    const std::string value = all[i].text ? all[i].text : "";
    if (element::is_blank(code)) continue;
    // Token and operator are held until a value arrives, which then goes into the line with both.
    // Values with codes in the 300s lose their first and last character, so one of five characters
    // keeps the middle three, and are cut at 20.
    if (element::is_token(code)) token = value;
    else if ((code >= 1001 && code <= 1099) || (code >= 1101 && code <= 1199)) op = code;
    else if ((code >= 200 && code <= 299) || (code >= 2000 && code <= 2099)) criteria_token_to_rule_line(&line, token, op, value);
    else if (code >= 300 && code <= 399)
      criteria_token_to_rule_line(&line, token, op, value.substr(1, std::min<std::size_t>(value.size() >= 2 ? value.size() - 2 : 0, 20)));
    else if (code == element::open_bracket) ++depth;
    else if (code == element::close_bracket && --depth == base_depth) {
      // What follows the closed group, blanks aside, decides the link: a double and gives A, a
      // double or gives O, and anything else ends the rule, whose calculation type then takes the
      // link's place.
      std::size_t next = i + 1;
      while (next < all.size() && element::is_blank(all[next].code)) ++next;
      const int after = next < all.size() ? all[next].code : 0;
      if (after == element::double_and) std::snprintf(line.link, sizeof line.link, "A");
      else if (after == element::double_or) std::snprintf(line.link, sizeof line.link, "O");
      else std::snprintf(line.link, sizeof line.link, "%.1s", rule.calculation_type);
      std::memcpy(line.rule_number, rule.rule_number, 4);
      set_number(line.line_number, number++);
      std::snprintf(line.criteria_id, sizeof line.criteria_id, "%.4s", rule.criteria_id);
      std::snprintf(line.description, sizeof line.description, "%.20s", rule.description);
      lines->push_back(line);
      // Cleared so that the next group does not inherit conditions from this one.
      line = rule_line_rec{};
    }
  }
  CGFreeElementLists(&elements, nullptr, nullptr);
}

}  // namespace

void rule_line_list_create(LinkedList* list) {
  *list = LinkedList{};
  list->data_size = sizeof(rule_line_rec);
  list->mode = 'D';
  list->key_count = 1;
  list->key_length[0] = 5;
  list_create(list);
}

std::vector<rule_line_rec> rule_lines_of(LinkedList* list) {
  std::vector<rule_line_rec> lines;
  rule_line_rec line{};
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &line); mode = "N") lines.push_back(line);
  return lines;
}

void rule_lines_replace(LinkedList* list, const std::vector<rule_line_rec>& lines) {
  std::vector<rule_line_rec> ordered = lines;
  // Only rule numbers are compared and the sort is stable, so the lines of a rule keep the order
  // they came in. Text comparison gives number order as long as the numbers are filled to equal
  // width.
  std::stable_sort(ordered.begin(), ordered.end(), [](const rule_line_rec& a, const rule_line_rec& b) {
    return std::strncmp(a.rule_number, b.rule_number, 4) < 0;
  });
  list_clear(list);
  for (const rule_line_rec& line : ordered) list_write(list, &line);
}

// Puts one condition into the field its token names and passes over tokens it does not know. The
// operator counts only for PRICINGDATE, where it separates start from end. Quantity and unit may
// come in either order: quantity 5 alone sets the mark to N, and a unit CASE after it turns the
// mark to Y.
void criteria_token_to_rule_line(rule_line_rec* line, const std::string& token, int op, const std::string& value) {
  // The first four characters of the token are dropped; a token no longer than that names no
  // field.
  const std::string name = token.size() > 4 ? token.substr(4, 44) : "";
  auto set = [](char* field, std::size_t size, const std::string& text) {
    std::memset(field, 0, size);
    text.copy(field, size - 1);
  };
  if (name == "WAREHOUSE") set(line->warehouse, sizeof line->warehouse, value);
  else if (name == "PRODUCT") set(line->product, sizeof line->product, value);
  else if (name == "CUSTOMER") set(line->customer, sizeof line->customer, value);
  else if (name == "PRICELIST") set(line->price_list, sizeof line->price_list, value);
  else if (name == "SALESUNIT") {
    set(line->unit, sizeof line->unit, value);
    set(line->in_sales_unit, sizeof line->in_sales_unit, line->minimum_quantity != 0 ? "Y" : "N");
  } else if (name == "SALESQTY") {
    line->minimum_quantity = std::atof(value.c_str());
    set(line->in_sales_unit, sizeof line->in_sales_unit, line->unit[0] ? "Y" : "N");
  } else if (name == "PRICINGDATE" && op == element::greater_equal) set(line->start_date, sizeof line->start_date, value);
  else if (name == "PRICINGDATE" && op == element::less_equal) set(line->end_date, sizeof line->end_date, value);
  else if (name.starts_with("SALESQTY_SALESUNIT")) {
    line->minimum_quantity = std::atof(value.c_str());
    // The fixed name has 18 characters and a separator follows, so the unit starts at 19 and runs
    // to the next underscore, six characters at most: SALESQTY_SALESUNIT_CASE gives CASE.
    const std::string rest = name.size() > 19 ? name.substr(19) : "";
    set(line->unit, sizeof line->unit, rest.substr(0, std::min<std::size_t>(rest.find('_'), 6)));
    set(line->in_sales_unit, sizeof line->in_sales_unit, "N");
  } else if (name.find("CUSTHIER") != std::string::npos) {
    set(line->customer_hierarchy, sizeof line->customer_hierarchy, quoted_code(name));
  } else if (name.find("PRODHIER") != std::string::npos) {
    set(line->product_hierarchy, sizeof line->product_hierarchy, quoted_code(name));
  }
}

// Adds the scheme's lines to the list, which the caller must have emptied, and returns their
// number, 0 for a scheme without rules. A failed read gives -1 in both result and count and leaves
// the list untouched, because the lines are gathered first and written at the end.
int scheme_rules_from_criteria(LinkedList* list, const char* scheme_code, int* count) {
  std::vector<rule_line_rec> lines;
  for (int rule = 1;; ++rule) {
    std::string key = rule_key(scheme_code, rule);
    cgsrule_rec row{};
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
    const int found = cg_table_read(cgsrule_file, "D", buffer, &row);
    if (found < 0) {
      *count = -1;  // a rule that cannot be read: the list is not the scheme's
      return -1;
    }
    if (found == 0) break;
    char* text = nullptr;
    const std::string id = "C" + rule_criteria_id(scheme_code, std::string(row.criteria_id, 4));
    // A criteria line that cannot be read (reported) ends the text early:
    // the rule would stand without the rest of its conditions.
    const int failed_before = cg_failed_read_count();
    CGCriteriaText(&text, id.c_str());
    if (cg_failed_read_count() != failed_before) {
      CGFree(text);
      *count = -1;
      return -1;
    }
    rule_lines_from_text(row, text ? text : "", &lines);
    CGFree(text);
  }
  for (const rule_line_rec& line : lines) list_write(list, &line);
  *count = static_cast<int>(lines.size());
  return *count;
}

// Returns -1 when done and 0 when a table failed. The old rows go first, so a later failure leaves
// the set incomplete; it has to run inside the caller's transaction, as enter_charge does.
int scheme_rules_write(LinkedList* list, const char* scheme_code) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%-4.4s", scheme_code);
  // The prefix includes the padding blanks, so scheme AB does not take the rules of scheme ABC
  // with it.
  if (cg_rows_remove_with_prefix(cgsrule_file, prefix) < 0) return 0;
  for (const rule_line_rec& line : rule_lines_of(list)) {
    // Joined lines get no row of their own; the rule's row comes from its last line, whose link
    // holds the calculation type.
    if (flag_is(line.link, 'A') || flag_is(line.link, 'O')) continue;
    cgsrule_rec row{};
    cg_set_row_key(&row, std::string(prefix) + std::string(line.rule_number, 4));
    std::snprintf(row.criteria_id, sizeof row.criteria_id, "%.4s", line.criteria_id);
    std::snprintf(row.description, sizeof row.description, "%.20s", line.description);
    std::snprintf(row.charge_code, sizeof row.charge_code, "%-4.4s%-4.4s", scheme_code, line.criteria_id);
    std::snprintf(row.calculation_type, sizeof row.calculation_type, "%.1s", line.link);
    if (!cg_row_put(cgsrule_file, &row)) return 0;
  }
  return -1;
}

std::string criteria_id_next(LinkedList* list) {
  int highest = 0;
  // One above the highest id in the list, leaving gaps unfilled: 0001 and 0004 give 0005, and an
  // empty list gives 0001.
  for (const rule_line_rec& line : rule_lines_of(list)) highest = std::max(highest, number_of(line.criteria_id));
  char id[8];
  std::snprintf(id, sizeof id, "%04d", (highest + 1) % 10000);
  return id;
}

rule_line_rec rule_insert(LinkedList* list, const rule_line_rec* after, int* count) {
  std::vector<rule_line_rec> lines = rule_lines_of(list);
  rule_line_rec added{};
  // 0 when no rule is chosen, which puts the new one first. With rule 2 of 4 chosen, rules 3 and 4
  // become 4 and 5 and the new rule is 3.
  const int chosen = after && !lines.empty() ? number_of(after->rule_number) : 0;
  std::snprintf(added.criteria_id, sizeof added.criteria_id, "%s", criteria_id_next(list).c_str());
  for (rule_line_rec& line : lines)
    if (number_of(line.rule_number) > chosen) set_number(line.rule_number, number_of(line.rule_number) + 1);
  set_number(added.rule_number, chosen + 1);
  set_number(added.line_number, 1);
  lines.push_back(added);
  rule_lines_replace(list, lines);
  ++*count;
  return added;
}

// Judges each line once by its old number, so no line shifts twice and a rule's lines stay
// together. Moving 2 to 4 turns 2 into 4, 3 into 2 and 4 into 3. Criteria ids are left alone, so
// charges follow their rules.
void rule_move(LinkedList* list, int from, int to) {
  if (from == to) return;
  std::vector<rule_line_rec> lines = rule_lines_of(list);
  for (rule_line_rec& line : lines) {
    const int n = number_of(line.rule_number);
    if (n == from) set_number(line.rule_number, to);
    else if (from < to && n > from && n <= to) set_number(line.rule_number, n - 1);
    else if (from > to && n >= to && n < from) set_number(line.rule_number, n + 1);
  }
  rule_lines_replace(list, lines);
}

// Deletes the rule with its conditions and charge and closes the gap in the numbers, in one
// transaction. Returns -1 when committed, which includes a rule that was not stored, and 0
// otherwise.
int scheme_rule_delete(const cgchgsch_rec& header, LinkedList* list, const rule_line_rec& line, int* count,
                       const char* mode) {
  const std::string scheme = field_text(header.scheme_code);
  const int number = number_of(line.rule_number);
  TransactionScope together;
  bool done = true;
  cgsrule_rec rule{};
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", rule_key(scheme.c_str(), number).c_str());
  const int found = cg_table_read(cgsrule_file, "D", buffer, &rule);
  if (found < 0) done = false;
  if (found == 1) {
    // Rule number 0 serves only to get the scheme code padded to four places.
    const std::string charge_code = rule_key(scheme.c_str(), 0).substr(0, 4) + std::string(rule.criteria_id, 4);
    // A row that is already missing gives 0 and does not stop the deletion; only a failed table
    // does.
    done = cg_row_remove(cgsrule_file, buffer) >= 0 &&
           cg_rows_remove_with_prefix(cgcrit_file, "C" + rule_criteria_id(scheme, std::string(rule.criteria_id, 4))) >= 0 &&
           cg_row_remove(cgchcode_file, charge_code) >= 0 && charge_rows_remove(charge_code);
    // Each later rule moves down by one: after deleting 2 of 4, row 3 is stored as 2, row 4 as 3,
    // and finding no row 5 ends the loop. Working upwards, the number written to has just been
    // freed.
    for (int n = number; done; ++n) {
      std::snprintf(buffer, sizeof buffer, "%s", rule_key(scheme.c_str(), n + 1).c_str());
      cgsrule_rec next{};
      const int more = cg_table_read(cgsrule_file, "D", buffer, &next);
      if (more < 0) done = false;
      if (more != 1) break;
      done = cg_row_remove(cgsrule_file, buffer) >= 0;
      cg_set_row_key(&next, rule_key(scheme.c_str(), n));
      done = done && cg_row_put(cgsrule_file, &next);
    }
  }
  if (!done) together.fail("the rule was not deleted");
  const bool committed = done && together.commit();
  // Mode R reloads the list after the transaction has been committed or failed, in both cases, so
  // that the screen goes on from the stored rows.
  if (list && mode && std::string(mode) == "R") {
    list_clear(list);
    scheme_rules_from_criteria(list, scheme.c_str(), count);
  }
  return committed ? -1 : 0;
}

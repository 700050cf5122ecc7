// The rules of a scheme: lines rebuilt from the stored criteria texts,
// rules stored, inserted, moved and deleted, and the checks of a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/schemes/rule_criteria_text.h"
#include "src/charges/maintenance/schemes/scheme_rules.h"
#include "src/charges/tests/unit_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Warehouse 01 and hierarchy H1 are the values that exist for the line checks, so 99 can stand for
// an unknown warehouse. The hierarchy code is stored padded to ten characters, although the rules
// are given it short.
const char* const rule_tables = R"(
table cgsrule.m
table cgcrit.m
table cgchcode.m
table cgchgdet.m
table cgratcod.m
table cgratdet.m
table cgbascal.m
table cgbasseq.m
table cgtoken.m
table cgtkxref.m
table cgchgsch.m
table stunitd.m
table stunitc.m
table slcusths.m
row
parent "          "
code "H1        "
table sthier.m
table stkwh.m
row
warehouse "01"
table slcust.m
table stock.m
table oplist.m
)";

std::string fixture_text() {
  std::string text(ledger_currency);
  return text.append(rule_tables);
}

// The base class sets up the company first, and only then does path() lead to a place where the
// unit rows can be written. Units such as BOX are therefore there before a test stores its first
// rule.
class RuleCompany : public fixture::RunCompany {
 public:
  explicit RuleCompany(const char* tag) : fixture::RunCompany(fixture_text(), tag) {
    unit_rows::write(path(), 0);
  }
};

// The code is given as "T1" without blanks, while the rows are stored and read under "T1  "; the
// maintenance functions have to do the padding.
cgchgsch_rec scheme(const char* level = "L", const char* free_of_charge = "N") {
  cgchgsch_rec header{};
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "T1");
  std::snprintf(header.level, sizeof header.level, "%s", level);
  std::snprintf(header.free_of_charge, sizeof header.free_of_charge, "%s", free_of_charge);
  return header;
}

// The criteria id is separate from the rule number because a rule keeps its id when it is
// renumbered. The start date is set on each line, so even a rule without other values has a
// condition and thus a criteria text.
rule_line_rec line_of(int rule, int line_number, const char* criteria_id, const char* link) {
  rule_line_rec line{};
  std::snprintf(line.rule_number, sizeof line.rule_number, "%04d", rule);
  std::snprintf(line.line_number, sizeof line.line_number, "%04d", line_number);
  copy_text(line.criteria_id, sizeof line.criteria_id, criteria_id);
  std::snprintf(line.link, sizeof line.link, "%s", link);
  std::snprintf(line.start_date, sizeof line.start_date, "01/01/15");
  std::snprintf(line.description, sizeof line.description, "rule %d", rule);
  return line;
}

// Owns its list from construction to destruction. Hand it on by reference, as store does, because
// the destructor frees the list.
struct RuleList {
  LinkedList list{};
  RuleList() { rule_line_list_create(&list); }
  ~RuleList() { list_free(&list); }
  void add(const rule_line_rec& line) { list_write(&list, &line); }
  // "rule criteria-id link" of each line.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const rule_line_rec& line : rule_lines_of(&list))
      out.push_back(std::string(line.rule_number) + " " + line.criteria_id + " " + line.link);
    return out;
  }
};

// Stores every rule of the list with its criteria text.
void store(const cgchgsch_rec& header, RuleList& rules) {
  for (const rule_line_rec& line : rule_lines_of(&rules.list))
    if (std::string(line.line_number) == "0001") {
      // A failing ASSERT leaves only this function. The calling test goes on and then fails at
      // what it reads back.
      ASSERT_EQ(rule_criteria_text_write(header, &rules.list, line), -1);
    }
  ASSERT_EQ(scheme_rules_write(&rules.list, "T1"), -1);
}

}  // namespace

// A rule of three lines is one rule row and one text; read back it gives
// its three lines with their links and conditions, a short hierarchy code
// unchanged.
TEST(SchemeRules, ThreeLinesStoredAndReadBack) {
  RuleCompany company("scheme_rules_round_trip");
  RuleList rules;
  rule_line_rec first = line_of(1, 1, "0001", "A");
  std::snprintf(first.warehouse, sizeof first.warehouse, "01");
  std::snprintf(first.customer_hierarchy, sizeof first.customer_hierarchy, "H1");
  rule_line_rec second = line_of(1, 2, "0001", "O");
  // With in_sales_unit "N" the quantity is counted in BOX whatever unit is sold. The text has
  // another form for "Y", and reading it back must tell the two apart.
  second.minimum_quantity = 10;
  std::snprintf(second.unit, sizeof second.unit, "BOX");
  std::snprintf(second.in_sales_unit, sizeof second.in_sales_unit, "N");
  rule_line_rec third = line_of(1, 3, "0001", "S");
  std::snprintf(third.product, sizeof third.product, "ABC");
  std::snprintf(third.end_date, sizeof third.end_date, "31/12/15");
  rules.add(first);
  rules.add(second);
  rules.add(third);
  store(scheme(), rules);

  const std::vector<cgsrule_rec> stored = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(stored.size(), 1u);
  // The type of the rule is the link of its last line, S. The links A and O of the earlier lines
  // merely join each one to the next.
  EXPECT_STREQ(stored[0].calculation_type, "S");
  EXPECT_STREQ(stored[0].charge_code, "T1  0001");

  RuleList loaded;
  int count = 0;
  // The result counts the lines, three, and not the single rule they belong to.
  EXPECT_EQ(scheme_rules_from_criteria(&loaded.list, "T1", &count), 3);
  EXPECT_EQ(loaded.shown(), (std::vector<std::string>{"0001 0001 A", "0001 0001 O", "0001 0001 S"}));
  const std::vector<rule_line_rec> lines = rule_lines_of(&loaded.list);
  EXPECT_STREQ(lines[0].warehouse, "01");
  EXPECT_STREQ(lines[0].customer_hierarchy, "H1");
  EXPECT_STREQ(lines[0].start_date, "01/01/15");
  EXPECT_EQ(double{lines[1].minimum_quantity}, 10);
  EXPECT_STREQ(lines[1].unit, "BOX");
  EXPECT_STREQ(lines[1].in_sales_unit, "N");
  EXPECT_STREQ(lines[2].product, "ABC");
  EXPECT_STREQ(lines[2].end_date, "31/12/15");
  // The criteria conditions hold no description, so the third line has to get it from the rule.
  EXPECT_STREQ(lines[2].description, "rule 1");
}

// Works on the list alone: no company is set up, as inserting and moving touch no table.
TEST(SchemeRules, InsertAndMove) {
  RuleList rules;
  int count = 0;
  // Without a rule to insert after, the empty list gets its first rule, numbered 0001 and with
  // criteria id 0001.
  rule_line_rec added = rule_insert(&rules.list, nullptr, &count);
  EXPECT_STREQ(added.rule_number, "0001");
  EXPECT_STREQ(added.criteria_id, "0001");
  for (int i = 0; i < 4; ++i) {
    // Read again on each pass, because the vector is a copy and would not show the rule added by
    // the pass before.
    std::vector<rule_line_rec> lines = rule_lines_of(&rules.list);
    added = rule_insert(&rules.list, &lines.back(), &count);
  }
  EXPECT_EQ(count, 5);
  // A rule inserted after rule 1 pushes the others down.
  const rule_line_rec one = rule_lines_of(&rules.list).front();
  added = rule_insert(&rules.list, &one, &count);
  EXPECT_STREQ(added.rule_number, "0002");
  // Ids 0001 to 0005 are in use, so the new rule takes 0006 although it stands second. Ids follow
  // the order of creation and rule numbers the order in the list.
  EXPECT_STREQ(added.criteria_id, "0006");
  EXPECT_EQ(rules.shown(), (std::vector<std::string>{"0001 0001 ", "0002 0006 ", "0003 0002 ", "0004 0003 ",
                                                    "0005 0004 ", "0006 0005 "}));
  // The rule at place 5, id 0004, goes to place 2, and the rules at 2 to 4 move down by one: ids 1
  // 6 2 3 4 5 become 1 4 6 2 3 5.
  rule_move(&rules.list, 5, 2);
  EXPECT_EQ(rules.shown(), (std::vector<std::string>{"0001 0001 ", "0002 0004 ", "0003 0006 ", "0004 0002 ",
                                                    "0005 0003 ", "0006 0005 "}));
  // The move back passes over the same three rules in the other direction and must restore the
  // list exactly.
  rule_move(&rules.list, 2, 5);
  EXPECT_EQ(rules.shown(), (std::vector<std::string>{"0001 0001 ", "0002 0006 ", "0003 0002 ", "0004 0003 ",
                                                    "0005 0004 ", "0006 0005 "}));
}

// Deleting rule 2 of 4 closes the gap; criteria ids and charge codes stay,
// and the deleted rule's criteria and charge rows go.
TEST(SchemeRules, DeleteClosesTheGap) {
  RuleCompany company("scheme_rules_delete");
  RuleList rules;
  for (int rule = 1; rule <= 4; ++rule) {
    char id[8];
    // Ids 0011 to 0014 differ from the rule numbers 1 to 4, so using a number where an id belongs
    // would show in the results.
    std::snprintf(id, sizeof id, "%04d", rule + 10);
    rule_line_rec line = line_of(rule, 1, id, "S");
    std::snprintf(line.warehouse, sizeof line.warehouse, "01");
    rules.add(line);
  }
  store(scheme(), rules);
  // A charge row for rule 2. Its code is made of the scheme and the criteria id 0012, not the rule
  // number, and the deletion has to find it by that code.
  cgchcode_rec charge{};
  std::snprintf(charge.charge_code, sizeof charge.charge_code, "T1  0012");
  ASSERT_EQ(FileWrite(cgchcode_file, 2, &charge, 0), 1);
  int count = 0;
  // Taken as a copy, since the vector it comes from lives only for this statement and the list
  // itself changes during the deletion.
  const rule_line_rec second = rule_lines_of(&rules.list)[1];
  EXPECT_EQ(scheme_rule_delete(scheme(), &rules.list, second, &count, "R"), -1);
  // The count went in as 0 and comes back as 3: it is set from the remaining rules, not reduced by
  // one.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(rules.shown(), (std::vector<std::string>{"0001 0011 S", "0002 0013 S", "0003 0014 S"}));
  const std::vector<cgsrule_rec> stored = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(stored.size(), 3u);
  // The former rule 3 is now rule 2 and still names the charge 0013, so no charge rows have to be
  // moved to new keys when the gap closes.
  EXPECT_STREQ(stored[1].charge_code, "T1  0013");
  EXPECT_TRUE(cg_rows_with_prefix<cgcrit_rec>(cgcrit_file, "CT1  0012").empty());
  EXPECT_TRUE(cg_rows_with_prefix<cgchcode_rec>(cgchcode_file, "T1  0012").empty());
}

// A later rule held by another user when the gap is to be closed: the
// deletion is refused whole, the rules and the deleted rule's text stay.
TEST(SchemeRules, DeleteRefusedWholeWhenARuleIsHeld) {
  RuleCompany company("scheme_rules_delete_held");
  RuleList rules;
  for (int rule = 1; rule <= 4; ++rule) {
    char id[8];
    std::snprintf(id, sizeof id, "%04d", rule + 10);
    rules.add(line_of(rule, 1, id, "S"));
  }
  store(scheme(), rules);
  const std::string path = std::string(FilePrefix(cgsrule_file)) + FileName(cgsrule_file);
  // Rule 4 is the last one to be renumbered, to 0003. Holding it checks that a refusal met so late
  // leaves the earlier rules and texts untouched as well.
  fixture::while_row_held_elsewhere(path, "T1  0004", [&] {
    int count = 0;
    const rule_line_rec second = rule_lines_of(&rules.list)[1];
    // 0 means refused, where a completed deletion gives -1; the count then still covers the four
    // rules.
    EXPECT_EQ(scheme_rule_delete(scheme(), &rules.list, second, &count, "R"), 0);
    EXPECT_EQ(count, 4);
  });
  const std::vector<cgsrule_rec> stored = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(stored.size(), 4u);
  // The second row still names charge 0012, so rule 2 is in its place and nothing has moved up.
  EXPECT_STREQ(stored[1].charge_code, "T1  0012");
  EXPECT_FALSE(cg_rows_with_prefix<cgcrit_rec>(cgcrit_file, "CT1  0012").empty());
}

// Rules that cannot be read (the table damaged) are not an empty scheme:
// the count says -1, so the screen neither shows nor stores them.
TEST(SchemeRules, RulesThatCannotBeReadAreNoList) {
  RuleCompany company("scheme_rules_unreadable");
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cgsrule.m")));
  RuleList rules;
  int count = 0;
  EXPECT_EQ(scheme_rules_from_criteria(&rules.list, "T1", &count), -1);
  EXPECT_EQ(count, -1);
}

// So are rules whose criteria text cannot be read: a rule shown without
// its conditions, or not at all, would be stored so by the screen's next
// save of the scheme's rules.
TEST(SchemeRules, CriteriaThatCannotBeReadAreNoList) {
  RuleCompany company("scheme_rules_criteria_unreadable");
  RuleList rules;
  rule_line_rec only = line_of(1, 1, "0001", "S");
  std::snprintf(only.warehouse, sizeof only.warehouse, "01");
  rules.add(only);
  // Stored in good order first, so that the rule row can be read and the failure comes from its
  // text alone.
  store(scheme(), rules);
  // At least one row has to be damaged, or the test would say nothing about unreadable criteria.
  ASSERT_GE(fixture::damage_rows(company.file("ce/cgcrit.m")), 1);
  RuleList loaded;
  int count = 0;
  EXPECT_EQ(scheme_rules_from_criteria(&loaded.list, "T1", &count), -1);
  EXPECT_EQ(count, -1);
}

TEST(SchemeRules, LineChecks) {
  RuleCompany company("scheme_rules_checks");
  const rule_line_rec empty{};
  // Here type is the link entered and before the link the line had, empty for a new line. Going
  // from S to A is accepted, as the rule is then carried on; A to S is refused with
  // more_criteria_exist, and S to T with cannot_change_calc.
  const struct {
    const char* level;
    const char* free_of_charge;
    const char* type;
    const char* before;
    const char* warehouse;
    const char* expected;
  } cases[] = {
      {"L", "N", "S", "", "01", ""},
      {"L", "N", "S", "", "99", "invalid_whouse"},
      {"L", "N", "", "", "", "invalid_cat_type"},
      {"O", "N", "P", "", "", "invalid_part"},
      {"L", "Y", "S", "", "", "only_foc"},
      {"L", "N", "S", "A", "", "more_criteria_exist"},
      {"L", "N", "T", "S", "", "cannot_change_calc"},
      {"L", "N", "A", "S", "", ""},
  };
  for (const auto& c : cases) {
    rule_line_rec line = line_of(1, 1, "0001", c.type);
    std::snprintf(line.warehouse, sizeof line.warehouse, "%s", c.warehouse);
    rule_line_rec before = empty;
    std::snprintf(before.link, sizeof before.link, "%s", c.before);
    // Only the message is compared; the second part of the result is left aside.
    EXPECT_STREQ(scheme_rule_check(line, before, scheme(c.level, c.free_of_charge)).first, c.expected) << c.type;
  }
  rule_line_rec quoted = line_of(1, 1, "0001", "S");
  // The hierarchy code goes between quotation marks in the criteria text, and the mark inside it
  // would end the value early.
  std::snprintf(quoted.customer_hierarchy, sizeof quoted.customer_hierarchy, "H\"1");
  EXPECT_STREQ(scheme_rule_check(quoted, empty, scheme()).first, "invalid_cust_hier");
  rule_line_rec quantity = line_of(1, 1, "0001", "S");
  // Neither a unit nor in_sales_unit is set yet, so the check asks for in_sales_unit first. Once
  // that is "Y", the complaint moves on to the missing unit.
  quantity.minimum_quantity = 5;
  EXPECT_STREQ(scheme_rule_check(quantity, empty, scheme()).first, "required_unit_exp");
  std::snprintf(quantity.in_sales_unit, sizeof quantity.in_sales_unit, "Y");
  EXPECT_STREQ(scheme_rule_check(quantity, empty, scheme()).first, "invalid_unit_exp");
}

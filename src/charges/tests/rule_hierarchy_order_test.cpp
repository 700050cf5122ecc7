// The order of a scheme's rules by customer or product and by hierarchy,
// and the look-up of a hierarchy code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "src/charges/maintenance/hierarchy_lookup.h"
#include "src/charges/maintenance/schemes/rule_hierarchy_order.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/salesledger/tables/customer_hierarchy_table.h"
#include "tools/run_company.h"

namespace {

std::string hierarchy_rows(const std::vector<std::pair<const char*, const char*>>& links) {
  std::string text;
  for (const auto& [parent, code] : links) {
    char row[120];
    std::snprintf(row, sizeof row, "row\nparent \"%-10.10s\"\ncode \"%-10.10s\"\n", parent, code);
    text += row;
  }
  return text;
}

struct RuleList {
  LinkedList list{};
  RuleList() {
    list.data_size = sizeof(rule_line_rec);
    list.mode = 'D';
    list.key_count = 1;
    list.key_length[0] = 5;
    list_create(&list);
  }
  ~RuleList() { list_free(&list); }
  // A rule of one line naming a customer, a customer hierarchy or a product
  // hierarchy (an empty text names nothing); lines of a rule share its number.
  void add(int rule, const char* customer, const char* customer_hierarchy, const char* product_hierarchy = "") {
    rule_line_rec line{};
    std::snprintf(line.rule_number, sizeof line.rule_number, "%04d", rule);
    std::snprintf(line.customer, sizeof line.customer, "%s", customer);
    std::snprintf(line.customer_hierarchy, sizeof line.customer_hierarchy, "%s", customer_hierarchy);
    std::snprintf(line.product_hierarchy, sizeof line.product_hierarchy, "%s", product_hierarchy);
    std::snprintf(line.description, sizeof line.description, "rule %d", rule);
    list_write(&list, &line);
  }
  // The descriptions in list order, with the new rule numbers.
  std::vector<std::string> order() {
    std::vector<std::string> lines;
    rule_line_rec line{};
    for (const char* mode = "F"; list_read(&list, mode, 0, nullptr, &line); mode = "N")
      lines.push_back(std::string(line.rule_number) + " " + line.description);
    return lines;
  }
};

}  // namespace

TEST(RuleHierarchyOrder, CustomerThenDeeperHierarchyThenTheRest) {
  fixture::RunCompany company("table slcusths.m\n" + hierarchy_rows({{"", "H1"}, {"H1", "H11"}}) +
                                  "table sthier.m\n",
                              "rule_hierarchy_customer");
  RuleList rules;
  rules.add(1, "", "");
  rules.add(2, "", "H1");
  rules.add(3, "", "H11");
  rules.add(3, "", "");  // a second line of rule 3 goes with it
  rules.add(4, "C1", "");
  rules.add(5, "", "NOSUCH");
  ASSERT_TRUE(CGSortRulesByHierarchy(1, &rules.list));
  EXPECT_EQ(rules.order(), (std::vector<std::string>{"0001 rule 4", "0002 rule 3", "0002 rule 3", "0003 rule 2",
                                                     "0004 rule 1", "0005 rule 5"}));
}

// A code under two tops ranks under the lower one; reachable from one top
// by paths of depth 1 and 3, it ranks at depth 3.
TEST(RuleHierarchyOrder, LowestTopAndDeepestPath) {
  fixture::RunCompany company("table slcusths.m\ntable sthier.m\n" +
                                  hierarchy_rows({{"", "TB"}, {"", "TA"}, {"TB", "X"}, {"TA", "Y"}, {"Y", "X"},
                                                  {"", "TC"}, {"TC", "Z"}, {"TC", "Z1"}, {"Z1", "Z2"}, {"Z2", "Z"},
                                                  {"TC", "W"}, {"W", "W2"}}),
                              "rule_hierarchy_product");
  RuleList rules;
  rules.add(1, "", "", "W2");  // TC, depth 1
  rules.add(2, "", "", "Z");   // TC, depth 3
  rules.add(3, "", "", "TB");  // TB, depth 0
  rules.add(4, "", "", "X");   // TA (depth 2) rather than TB
  ASSERT_TRUE(CGSortRulesByHierarchy(0, &rules.list));
  EXPECT_EQ(rules.order(),
            (std::vector<std::string>{"0001 rule 4", "0002 rule 3", "0003 rule 2", "0004 rule 1"}));
}

// A hierarchy table that cannot be read (here it does not exist) is not
// taken for codes without rows: the rules keep their order and numbers.
TEST(RuleHierarchyOrder, AnUnreadableHierarchyTableLeavesTheRulesAsTheyWere) {
  fixture::RunCompany company("table sthier.m\n", "rule_hierarchy_unreadable");
  RuleList rules;
  rules.add(1, "", "H1");
  rules.add(2, "C1", "");
  EXPECT_FALSE(CGSortRulesByHierarchy(1, &rules.list));
  EXPECT_EQ(rules.order(), (std::vector<std::string>{"0001 rule 1", "0002 rule 2"}));
}

namespace {

const char* const hierarchy_fixture = "table sthier.m\n";

int customer_hierarchy_handle() {
  FileOpenInstance(slcusths_file, 1, 0);
  return FileHandle(slcusths_file, 1);
}

}  // namespace

// Down from the top hierarchies to a child, chosen with F9.
TEST(HierarchyLookUp, WalksDownFromTheTops) {
  fixture::RunCompany company(std::string(hierarchy_fixture) + "table slcusths.m\n" +
                                  hierarchy_rows({{"", "H1"}, {"H1", "H11"}, {"", "H2"}}),
                              "hierarchy_lookup_tops", {}, "<DOWN>\n<ENTER>\n<F8>\n<F9>\n");
  setapp("op", "charge_scheme_entry", 0);
  char code[11] = "";
  EXPECT_EQ(HierarchyCodeLookUp(customer_hierarchy_handle(), code, 0), 1);
  EXPECT_STREQ(code, "H11");
  EXPECT_NE(company.capture().find("Children of H1"), std::string::npos);
}

// With the lowest-only flag a code with children is refused; F8 on a code
// without children is refused; F1 leaves with nothing chosen.
TEST(HierarchyLookUp, LowestOnlyAndLeaving) {
  fixture::RunCompany company(std::string(hierarchy_fixture) + "table slcusths.m\n" +
                                  hierarchy_rows({{"", "H1"}, {"H1", "H11"}}),
                              "hierarchy_lookup_lowest", {}, "<ENTER>\n<F9>\n<ENTER>\n<DOWN>\n<F8>\n<ENTER>\n<F1>\n");
  setapp("op", "charge_scheme_entry", 0);
  char code[11] = "H1";
  EXPECT_EQ(HierarchyCodeLookUp(customer_hierarchy_handle(), code, 1), 0);
  EXPECT_STREQ(code, "H1");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Hierarchy code H1 is not of the lowest level"), std::string::npos);
  EXPECT_NE(capture.find("Hierarchy code H11 has no children"), std::string::npos);
}

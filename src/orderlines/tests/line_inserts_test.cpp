// The display sequence of an order's lines: a line put in before another,
// taken out again, and the empty line that line entry inserts and the line
// then typed into it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/detail_steps/details_transport.h"
#include "src/orderlines/inserts/line_display_sequence.h"
#include "src/orderlines/inserts/line_insert.h"
#include "src/release/transport/transport_tables.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// Lines 1 to 3 of ORD1, each shown in its own place, and line 6 that has
// no place yet.
const char* const sequence_tables = R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
system PR_INSTAL "NO"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
row
order_no "ORD1"
lineno "   2"
16 "P"
row
order_no "ORD1"
lineno "   3"
16 "P"
row
order_no "ORD1"
lineno "   6"
16 "P"
table opdeth.m
row
0 "ORD1         1"
15 "ORD1         1"
row
0 "ORD1         2"
15 "ORD1         2"
row
0 "ORD1         3"
15 "ORD1         3"
)";

// The line numbers in display order.
std::string display_order() {
  std::string order;
  char key[121] = {};
  opdeth_rec row{};
  for (bool found = FileRead(opdeth_file, 3, "F", 2, key, 0, &row, 0); found;
       found = FileRead(opdeth_file, 3, "N", 2, key, 0, &row, 0))
    order += std::to_string(opdet_key_lineno(row.line_key));
  return order;
}

bool line_stored(int lineno) {
  opdet_rec line{};
  std::string key = opdet_key("ORD1", lineno);
  return FileRead(opdet_file, 3, "D", 1, key.data(), 0, &line, 0);
}

}  // namespace

TEST(LineDisplaySequence, LinesGoInBeforeOthersAndComeOutAgain) {
  fixture::RunCompany company(sequence_tables, "display_sequence");
  struct Step {
    const char* name;
    int before, added, delete_flag, result;
    const char* order;
  } steps[] = {
      {"before line 2", 2, 4, 0, -1, "1423"},
      {"before line 2 again: after the first insert", 2, 5, 0, -1, "14523"},
      {"before an inserted line: the ones after move up", 4, 6, 0, -1, "164523"},
      {"taken out: the ones after move down", 6, 0, -1, -1, "14523"},
      {"before the first line: nothing to follow", 1, 7, 0, -1, "14523"},
      {"a line without a place", 9, 8, 0, 0, "14523"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(attached_lines_renumber(opdet_key("ORD1", s.before).c_str(),
                                      s.added ? opdet_key("ORD1", s.added).c_str() : "", s.delete_flag, 0),
              s.result);
    EXPECT_EQ(display_order(), s.order);
  }
  EXPECT_FALSE(line_stored(6));
  // The places are kept as anchor and sequence: 4 and 5 follow line 1.
  opdeth_rec row{};
  char key[121] = "ORD1         5";
  ASSERT_TRUE(FileRead(opdeth_file, 3, "D", 1, key, 0, &row, 0));
  EXPECT_STREQ(row.display_key, "ORD1         10003");
}

TEST(LineInsert, AnEmptyLineGoesInBeforeTheRowAndCanBeTakenBack) {
  fixture::RunCompany company(sequence_tables, "line_insert", {"DA0619"});
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2);
  module_switches modules{0, 0, 0};
  c.order.modules = &modules;
  for (int slot = 1; slot <= 3; ++slot) {
    std::string key = opdet_key("ORD1", slot);
    oi_saved_fields(slot, key.data(), 2);
  }
  c.line.row = 3;
  c.line.page = 1;
  c.line.reading = -1;
  EXPECT_EQ(line_insert(&c.order, &c.line), -1);
  // The next key follows the order's last line (6).
  EXPECT_EQ(display_order(), "1273");
  EXPECT_TRUE(line_stored(7));
  EXPECT_EQ(c.line.row, 3);
  EXPECT_EQ(c.line.reading, 0);
  EXPECT_EQ(saved_line_key(3), "ORD1         7");

  EXPECT_EQ(line_insert_cancel(&c.order, &c.line), -1);
  EXPECT_EQ(display_order(), "123");
  EXPECT_FALSE(line_stored(7));
  EXPECT_EQ(c.line.row, 2);
  EXPECT_EQ(c.line.reading, -1);
}

// A line taken out whose place has no row after it cannot be taken out of
// the sequence; inside the row's transaction the operator is told once the
// transaction has ended, so that no pop-up stands while its rows are held.
TEST(LineDisplaySequence, ALineThatCannotComeOutIsToldAfterTheTransaction) {
  fixture::RunCompany company(sequence_tables, "display_sequence_told_after", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(attached_lines_renumber(opdet_key("ORD1", 3).c_str(), "", -1, 1), 0);
  EXPECT_EQ(company.capture().find("The line cannot be inserted"), std::string::npos) << company.capture();
  dbi_abortx();
  EXPECT_NE(company.capture().find("The line cannot be inserted"), std::string::npos) << company.capture();
  EXPECT_EQ(display_order(), "123");
  EXPECT_TRUE(line_stored(3));
}

// A line typed into an inserted line is stored under the insert's number:
// the transport plan it is given on its details form is that line's plan,
// not one for the order's next number, and the plan dropped when it is
// left is that one too.
TEST(LineInsert, ALineTypedIntoAnInsertIsPlannedUnderItsNumber) {
  // Line 7, after the order's last (6), is the empty line the insert left;
  // it has a plan.
  std::string tables = std::string(sequence_tables) + R"(
table opdttp.m
table opordtp.m
row
  0 "ORD1         7"
  28 5
table tpexpb.m
table slcsttp.m
)";
  const std::string last = "lineno \"   6\"\n16 \"P\"\n";
  tables.insert(tables.find(last) + last.size(), "row\norder_no \"ORD1\"\nlineno \"   7\"\n");
  fixture::RunCompany company(tables, "line_insert_plan", {"DA0619", "DA0746", "DA0820"});
  OrderContexts c(order_mode::sales_order, 2);
  c.header_ext.planning_level[0] = '1';
  c.line.reading = 0;
  c.line.insert_pending = -1;
  c.line.line = opdet_new();
  c.line.line_ext.planning_required[0] = 'Y';
  company.script("<F9>\n");
  EXPECT_TRUE(details_transport_plan_accepted(&c.order, &c.line, ' ')) << company.capture();
  EXPECT_EQ(std::string(c.line.line.order_no, 14), "ORD1         7");
  const auto plan_keys = [] {
    std::vector<std::string> keys;
    char key[121] = {};
    opordtp_rec plan{};
    for (bool found = FileRead(opordtp_file, 2, "F", 1, key, 0, &plan, 0); found;
         found = FileRead(opordtp_file, 2, "N", 1, key, 0, &plan, 0))
      keys.emplace_back(plan.key, 14);
    return keys;
  };
  EXPECT_EQ(plan_keys(), std::vector<std::string>{"ORD1         7"});

  // Left with F1 after the price check has keyed the line by the line
  // counter (0 after an insert, so line 1): the plan that goes is its own.
  std::memcpy(c.line.line.order_no, opdet_key("ORD1", 1).c_str(), opdet_key_length);
  opordtp_rec other{};
  std::memcpy(other.key, opdet_key("ORD1", 1).c_str(), opdet_key_length);
  ASSERT_TRUE(FileWrite(opordtp_file, 2, &other, 0));
  details_transport_plan_abandoned(c.order, c.line);
  EXPECT_EQ(plan_keys(), std::vector<std::string>{"ORD1         1"});
}

// Deleting the line of the current row: confirmed or kept, one line or a
// whole bundle, in order entry (type "D" then deleted) and invoice entry
// (the delete mark), and the line a returned-goods line takes with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_delete_line.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "platform/core/storage/dbi.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Lines 1 to 5 of ORD1: a product line, a bundle (3) with components 3 and
// 4, and a comment line.
const char* const lines = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
table opmem.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
22 "PLAIN"
row
order_no "ORD1"
lineno "   2"
16 "B"
22 "KIT"
row
order_no "ORD1"
lineno "   3"
16 "P"
22 "PART-A"
732 "B   2"
row
order_no "ORD1"
lineno "   4"
16 "P"
22 "PART-B"
732 "B   2"
row
order_no "ORD1"
lineno "   5"
16 "C"
92 "after the bundle"
)";

// A returned product line marked "X" followed by its replacement line.
const char* const returned = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
table opmem.m
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
22 "RETURNED"
134 "X"
row
order_no "ORD1"
lineno "   2"
16 "P"
22 "REPLACEMENT"
row
order_no "ORD1"
lineno "   3"
16 "C"
92 "note"
)";

// The line numbers of ORD1 still stored, with their types.
std::string stored_lines() {
  std::string found;
  for (int lineno = 1; lineno <= 5; ++lineno) {
    opdet_rec line{};
    std::string key = opdet_key("ORD1", lineno);
    if (FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0))
      found += std::to_string(lineno) + line.line_type[0];
  }
  return found;
}

// Puts line n of ORD1 into the line context as the row's existing line.
void hold_line(OrderContexts& c, int lineno, int row = 1) {
  std::string key = opdet_key("ORD1", lineno);
  FXSelect(opdet_file, -1);
  ASSERT_TRUE(readx(opdet_file, c.files.opdet, "D", 1, key.data(), 0, &c.line.line, &c.line.line_ext, 0, 0,
                    sizeof c.line.line_ext));
  c.line.reading = -1;
  c.line.row = row;
  c.line.page = 1;
  c.line.last_line = 5;
  oi_saved_fields(row, key.data(), 2);
}

struct Case {
  const char* name;
  unsigned mode;
  int line;
  const char* keys;
  int result;
  const char* left;
};

}  // namespace

TEST(DeleteLine, ConfirmedLinesGoAndKeptLinesStay) {
  const Case cases[] = {
      {"order entry, confirmed", order_mode::load_orders, 1, "<F9>\n", -1, "2B3P4P5C"},
      {"invoice entry, confirmed", order_mode::load_invoices, 5, "<F9>\n", -1, "1P2B3P4P"},
      {"order entry, kept", order_mode::load_orders, 1, "<F1>\n", 0, "1P2B3P4P5C"},
      {"bundle line takes its components", order_mode::load_orders, 2, "<F9>\n", -1, "1P5C"},
      {"component takes its bundle", order_mode::load_invoices, 4, "<F9>\n", -1, "1P5C"},
      {"bundle kept", order_mode::load_orders, 3, "<F1>\n", 0, "1P2B3P4P5C"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(lines, std::string("delete_line_") + std::to_string(&t - cases));
    company.script(t.keys);
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c(t.mode, 2);
    stock_context stock{};
    hold_line(c, t.line);
    EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), t.result);
    EXPECT_EQ(stored_lines(), t.left);
    if (t.line >= 2 && t.line <= 4) {
      EXPECT_NE(company.capture().find("whole bundle"), std::string::npos);
    }
  }
}

TEST(DeleteLine, ReturnedGoodsLineMarkedXTakesTheNextLine) {
  const Case cases[] = {
      {"returned goods", order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, 1,
       "<F9>\n", -1, "3C"},
      {"ordinary credit note", order_mode::direct_invoice | order_mode::credit_note, 1, "<F9>\n", -1, "2P3C"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(returned, std::string("delete_returned_") + std::to_string(&t - cases));
    company.script(t.keys);
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c(t.mode, 2);
    stock_context stock{};
    hold_line(c, t.line);
    EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), t.result);
    EXPECT_EQ(stored_lines(), t.left);
  }
}

// A following line that cannot be read does not split the pair: the
// returned line stays and the operator is told.
TEST(DeleteLine, AReturnedLineWhoseNextLineCannotBeReadStays) {
  fixture::RunCompany company(returned, "delete_returned_damaged");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         2%'"), 1);
  company.script("<F9>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, 2);
  stock_context stock{};
  hold_line(c, 1);
  EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), 0);
  EXPECT_EQ(stored_lines(), "1P3C");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// The line a returned line takes with it that cannot be erased - held by
// another user - does not split the pair: the deletion fails, and the row's
// transaction rolls the returned line back with it.
TEST(DeleteLine, AReturnedLineWhoseNextLineCannotBeErasedStays) {
  fixture::RunCompany company(returned, "delete_returned_held");
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, 2);
  stock_context stock{};
  hold_line(c, 1);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int result = 0;
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), opdet_key("ORD1", 2), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    result = oi_delete_line(&c.order, &c.line, &stock);
    if (result)
      EXPECT_GE(dbi_commitx(), 0);
    else
      dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(stored_lines(), "1P2P3C");
}

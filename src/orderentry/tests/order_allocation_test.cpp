// The allocation helpers of order entry: the cost by type, allocating one
// line against a stored stock item, and an order taken to forward order
// and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/allocation/order_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/despatch/picking/pick_row.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// One item: 10 in stock, 4 allocated, 3 awaiting inspection; standard and
// current costs and their elements told apart by their size.
const char* const stock_item = R"(
table stock.m
row
  warehouse "01"
  product "WIDGET"
  618 10.0
  626 4.0
  674 100.0
  682 200.0
  690 300.0
  1122 1.0
  1130 2.0
  1138 4.0
  1146 8.0
  1250 40.0
  1258 10.0
  1266 20.0
  1274 80.0
  1282 3.0
)";

// Reads what is on file through handle 1, apart from handle 2 that the routines work with, so the
// tests check the stored item and not the caller's copy.
stock_rec stored_item() {
  stock_rec stock{};
  char key[121];
  set_stock_key(key, "01", "WIDGET");
  EXPECT_GE(ARead(FileHandle(stock_file, 1), 1, key, 1, 0, &stock, sizeof stock), 0);
  return stock;
}

opdet_rec stock_line(double ordered) {
  opdet_rec line{};
  // Fifteen bytes hold the 14 characters of the line's key, ten of order number and four of line
  // number, and the terminator.
  std::snprintf(line.order_no, 15, "%-10.10s%4d", "ORD1", 1);
  std::memcpy(line.line_type, "P", 2);
  std::snprintf(line.warehouse, sizeof line.warehouse, "01");
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "WIDGET");
  std::memcpy(line.order_line_status, " ", 2);
  // With a factor of 1 and the operator "*" the quantity is the same in both units, so one figure
  // serves for both.
  line.qty_ordered = line.unit_qty_ordered = ordered;
  line.conv_factor = 1;
  line.conv_operator[0] = '*';
  return line;
}

}  // namespace

TEST(StockCostByType, CostTypeAndElementLetters) {
  struct Case {
    const char* type;
    const char* letters;
    double cost;
  };
  // Without letters, types S and C give the whole cost, 100 or 200. With letters they work from
  // the cost elements instead, so "LLS" is 10 under S and 100 under C. Type E gives 300 even when
  // letters are passed.
  const Case cases[] = {
      {"S", "", 100}, {"C", "", 200}, {"E", "LS", 300}, {"S", "LLS", 10}, {"C", "LLS", 100}, {"S", "MX", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.letters);
    // The cost type is a system setting, so each case needs a company of its own.
    fixture::RunCompany company(std::string("system STCOSTTYPE \"") + c.type + "\"\n" + stock_item, "cost-by-type");
    const stock_rec stock = stored_item();
    EXPECT_DOUBLE_EQ(stock_cost_by_type(&stock, c.letters), c.cost);
  }
}

TEST(AllocateLineQuantity, RulesAgainstTheFreeQuantity) {
  struct Case {
    const char* rule;
    double free;
    int result;
    double allocated, back_ordered;
  };
  // The line asks for 5. With 3 free, rule B allocates the 3 and back-orders the other 2, while A
  // and X allocate nothing and back-order all 5. With exactly 5 free the line is covered in full
  // and the result is 0 instead of 1.
  const Case cases[] = {{"B", 3, 1, 3, 2}, {"A", 3, 1, 0, 5}, {"X", 3, 1, 0, 5}, {"A", 5, 0, 5, 0}, {"B", 5, 0, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " free " + std::to_string(c.free));
    // No company is opened here: the item is built in memory, so its number of decimals has to be
    // set by hand.
    stock_rec stock{};
    stock.qty_decimals[0] = '2';
    opdet_rec line = stock_line(5);
    EXPECT_EQ(allocate_line_quantity(c.rule, &stock, &line, c.free), c.result);
    EXPECT_DOUBLE_EQ(line.qty_allocated, c.allocated);
    EXPECT_DOUBLE_EQ(stock.allocated_qty, c.allocated);
    EXPECT_DOUBLE_EQ(stock.back_order_qty, c.back_ordered);
    // Any shortfall sets the status to B, even when part of the line was allocated.
    EXPECT_EQ(line.order_line_status[0], c.result ? 'B' : ' ');
  }
}

TEST(AllocateLineStock, StoredItemAllocatedOrForwardOrdered) {
  // Free is 10 - 4 = 6, less the 3 awaiting inspection when it is forbidden.
  struct Case {
    const char* inspection;
    int a, b;
    double allocated, back_ordered, forward;
    int mark;
  };
  // The stored item already has 4 allocated. The first case finds 6 free and adds all 5, giving 9.
  // The second finds 3 free, so it adds 3, back-orders 2 and sets the mark. In the third, a value
  // of 3 for a sends the whole 5 to forward order and leaves the 4 as they were.
  const Case cases[] = {
      {"N", 1, 1, 4 + 5, 0, 0, 0},
      {"FORBIDDEN", 1, 2, 4 + 3, 2, 0, 1},
      {"N", 3, 2, 4, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.inspection) + " a " + std::to_string(c.a));
    fixture::RunCompany company(stock_item, "allocate-line-stock");
    // The item is passed in empty, so totals that build on the stored 4 show that the routine
    // reads it from file by the line's warehouse and product.
    stock_rec stock{};
    opdet_rec line = stock_line(5);
    char format_1[] = "%10.2f", format_2[] = "%10.2f";
    int decimals = -1, mark = 0;
    double free = 0;
    allocate_line_stock(&line, &stock, "B", format_1, "3", format_2, c.inspection, FileHandle(stock_file, 2), 1,
                        &decimals, c.a, c.b, &mark, &free);
    EXPECT_EQ(mark, c.mark);
    EXPECT_EQ(decimals, 3);
    // The "3" passed in also rewrites both number formats, which started with two decimals.
    EXPECT_STREQ(format_1, "%10.3f");
    EXPECT_STREQ(format_2, "%10.3f");
    const stock_rec after = stored_item();
    EXPECT_DOUBLE_EQ(after.allocated_qty, c.allocated);
    EXPECT_DOUBLE_EQ(after.back_order_qty, c.back_ordered);
    EXPECT_DOUBLE_EQ(after.forward_order_qty, c.forward);
  }
}

TEST(AllocateLineStock, ServiceLinesNeedNoStock) {
  fixture::RunCompany company(stock_item, "allocate-service");
  stock_rec stock{};
  opdet_rec line = stock_line(2.345);
  std::memcpy(line.line_type, "S", 2);
  char format_1[] = "%10.2f", format_2[] = "%10.2f";
  int decimals = 0, mark = 0;
  double free = 0;
  allocate_line_stock(&line, &stock, "B", format_1, "2", format_2, "N", FileHandle(stock_file, 2), 1, &decimals, 1,
                      1, &mark, &free);
  // The quantity is rounded to the two decimals passed in and allocated in full, while the stored
  // item keeps its 4.
  EXPECT_DOUBLE_EQ(line.qty_allocated, 2.35);
  EXPECT_DOUBLE_EQ(stored_item().allocated_qty, 4);
}

TEST(ForwardOrders, ConvertedThenReleasedAgain) {
  // The line of 5 has 3 allocated and 2 back-ordered; F9 confirms the
  // conversion, F1 at the second offer changes nothing.
  std::string rows = stock_item;
  // Makes the item agree with the line below: 3 allocated instead of 4, and a new field for the 2
  // on back order. Otherwise the conversion would not bring both totals to exactly 0.
  rows.replace(rows.find("626 4.0"), 7, "626 3.0\n  634 2.0");
  rows += R"(
table ophead.m
row
  order_no "ORD1"
  status "5"
table opdet.m
row
  order_no "ORD1"
  lineno "   1"
  16 "P"
  18 "01"
  22 "WIDGET"
  78 "B"
  202 5.0
  210 3.0
)";
  rows += std::string(library_stock_settings) + R"(
table stmem.m
table stkhst.m
table opmem.m
table oppick.m
)";
  fixture::RunCompany company(rows, "forward-orders", {}, "<F9>\n<F1>\n<ENTER>\n");
  char order_key[] = "ORD1      ", line_key[] = "ORD1         1";
  ophead_rec header{};
  ASSERT_GE(ARead(FileHandle(ophead_file, 1), 1, order_key, 1, 0, &header, sizeof header), 0);
  stock_rec stock{};
  opdet_rec line{};
  char format_1[] = "%10.2f", format_2[] = "%10.2f";
  int decimals = 0;
  convert_to_forward_order(&stock, &header, &line, "ORD1", format_1, "2", format_2, FileHandle(stock_file, 2),
                           FileHandle(opdet_file, 2), FileHandle(ophead_file, 2), -1, &decimals);
  stock_rec after = stored_item();
  EXPECT_DOUBLE_EQ(after.allocated_qty, 0);
  EXPECT_DOUBLE_EQ(after.back_order_qty, 0);
  // The 3 allocated and the 2 back-ordered have moved together to forward order.
  EXPECT_DOUBLE_EQ(after.forward_order_qty, 5);
  ophead_rec stored_header{};
  ASSERT_GE(ARead(FileHandle(ophead_file, 1), 1, order_key, 1, 0, &stored_header, sizeof stored_header), 0);
  EXPECT_EQ(stored_header.status[0], '1');

  // F1 at the offer leaves everything as it is.
  convert_to_forward_order(&stock, &header, &line, "ORD1", format_1, "2", format_2, FileHandle(stock_file, 2),
                           FileHandle(opdet_file, 2), FileHandle(ophead_file, 2), -1, &decimals);
  // A second conversion would have shown in this total, which is still 5.
  EXPECT_DOUBLE_EQ(stored_item().forward_order_qty, 5);

  // Released with back orders on: free is 10 - 0 = 10, less 3 uninspected
  // = 7, enough for the 5.
  char key[121] = "";
  int back_orders = 0;
  double free = 0;
  release_forward_order(&stock, &line, "ORD1", key, format_1, "2", format_2, "F", FileHandle(stock_file, 2),
                        FileHandle(opdet_file, 2), &back_orders, &decimals, 1, -1, &free);
  after = stored_item();
  EXPECT_EQ(back_orders, 0);
  EXPECT_DOUBLE_EQ(free, 7);
  EXPECT_DOUBLE_EQ(after.allocated_qty, 5);
  EXPECT_DOUBLE_EQ(after.forward_order_qty, 0);
  opdet_rec stored_line{};
  // The line is read again from file, since the release has to store it as well as the item; its
  // status has gone from B back to blank.
  ASSERT_GE(ARead(FileHandle(opdet_file, 1), 1, line_key, 1, 0, &stored_line, sizeof stored_line), 0);
  EXPECT_DOUBLE_EQ(stored_line.qty_allocated, 5);
  EXPECT_EQ(stored_line.order_line_status[0], ' ');
}

// Another user holds the second picking-list row of ORD1 past the lock-wait
// bound of an unattended run: the marking gives up and fails its
// transaction, so neither row stays marked.
TEST(PickListMarkOrder, ARowHeldElsewhereFailsTheWholeMarking) {
  const std::string first = "000001" + std::string(36, 'A'), second = "000002" + std::string(36, 'A');
  // The second key starts with the order and line number, which ties both rows to ORD1; the first
  // key names the single row to be held.
  const std::string rows = "table oppick.m\nrow\n  key1 \"" + first + "\"\n  key2 \"ORD1         1\"\nrow\n  key1 \"" +
                           second + "\"\n  key2 \"ORD1         2\"\n";
  fixture::RunCompany company(rows, "pick-mark-held");
  // Shortens the wait for the held row to a fraction of a second. It is set before the marking
  // starts and removed afterwards, so that later tests keep the usual bound.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("op/oppick.m"), second, [&] {
    // The transaction is opened here, around the marking, so a failure is left on it for the
    // caller to see and to undo. The failure is checked before the abort ends the transaction, and
    // the abort takes back a mark already put on the first row.
    ASSERT_GE(dbi_beginx(), 0);
    pick_list_mark_order("ORD1", company.file("op").c_str());
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  const std::vector<oppick_rec> stored = fixture::rows_of<oppick_rec>(company.file("op/oppick.m"));
  // Without this check the loop below would pass on an empty table.
  ASSERT_EQ(stored.size(), 2u);
  for (const oppick_rec& row : stored) EXPECT_NE(row.pick_status[0], 'X');
  // With the row free again the same call marks both rows, so it was the held row that stopped the
  // first attempt.
  pick_list_mark_order("ORD1", company.file("op").c_str());
  for (const oppick_rec& row : fixture::rows_of<oppick_rec>(company.file("op/oppick.m")))
    EXPECT_EQ(row.pick_status[0], 'X');
}

// Deleting line-history rows by line or by whole order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/charges/charge_repository.h"
#include "src/cyclor/oi_remove_line.h"
#include "src/cyclor/order_line.h"
#include "src/cyclor/order_line_history.h"
#include "src/cyclor/tests/order_stock_fixture.h"
#include "src/datafile/row_access.h"
#include "src/discounts/free_qty_lines.h"

namespace {

using order_stock::Company;
using order_stock::Order;

// The shared stock company text extended with two more settings and with the tables this test
// needs, opdeth.m among them for the history rows.
std::string company_text() {
  return order_stock::company_text("FIFO", "system CEFILESDD \"ce/\"\nsystem OPPARTREL \"NO\"\n") + "table opdet.m\ntable opdeth.m\ntable cgrepos.m\n" ;
}

// Line_key always belongs to order 000101, whichever order earned the row. Display_key is the
// 14-character earning line and a four-digit sequence: "000101       1" with 1 gives "000101
// 10001".
void add_history(const char* earning_line, int sequence, int generated_line) {
  opdeth_rec row{};
  std::snprintf(row.line_key, sizeof row.line_key, "%-10.10s%4d", "000101", generated_line);
  std::snprintf(row.display_key, sizeof row.display_key, "%-14.14s%04d", earning_line, sequence);
  ASSERT_EQ(FileWrite(opdeth_file, 2, &row, 0), 1);
}

// Key 2 of every history row left, in key order.
std::vector<std::string> history_left() {
  // Mode F reads the first row and N each one after it, until a read returns something other than
  // 1.
  std::vector<std::string> keys;
  char key[121] = "";
  opdeth_rec row{};
  for (const char* mode = "F"; FileRead(opdeth_file, 2, mode, 2, key, 0, &row, 0) == 1; mode = "N")
    keys.emplace_back(row.display_key, strnlen(row.display_key, sizeof row.display_key));
  return keys;
}

// The row earned by 000102 has a line_key of order 000101 and yet outlives the deletion of that
// order, so rows are matched on the earning line. The counts run 2, then 1, then 0 when nothing is
// left to delete.
TEST(LineHistoryDelete, ByLineOrByWholeOrder) {
  Company company(company_text(), "history-delete");
  add_history("000101       1", 1, 2);
  add_history("000101       1", 2, 3);
  add_history("000101       2", 1, 4);
  add_history("000102       1", 1, 2);
  EXPECT_EQ(line_history_delete("000101       1"), 2);
  EXPECT_EQ(history_left(), (std::vector<std::string>{"000101       20001", "000102       10001"}));
  EXPECT_EQ(line_history_delete("000101"), 1);
  EXPECT_EQ(history_left(), (std::vector<std::string>{"000102       10001"}));
  EXPECT_EQ(line_history_delete("000101"), 0);
}

}  // namespace

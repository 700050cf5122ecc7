// A stock read error ends the run: what its open transaction wrote is rolled
// back and its rows are free before the operator is told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/run_company.h"

// The child locks the row and writes 9 in an open transaction before it calls stock_error_exit,
// while the parent reads the same file from outside.
TEST(StockErrorExit, TheTransactionIsRolledBackBeforeTheMessage) {
  fixture::RunCompany company("table stock.m\nrow\nwarehouse \"W1\"\nproduct \"BOLT\"\nqty_in_stock 5.0\n",
                              "stock_error_exit");
  const std::string path = company.file("st/stock.m");
  fixture::ChildAtTerminal child([path] {
    const int handle = dbi_open(path.c_str(), 2, 0, 0);
    char key[121] = "W1BOLT                ";
    stock_rec row{};
    // Exit codes 20 and 21 tell a failed preparation from the error exit under test.
    if (handle < 0 || dbi_beginx() < 0 ||
        dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row) < 0)
      return 20;
    row.qty_in_stock = 9;
    if (dbi_rewrt(handle, &row, sizeof row, 1) < 0) return 21;
    stock_error_exit(-3);
  });
  ASSERT_TRUE(child.started());
  // The message is the signal to look: the child is now waiting for a key and still alive, so the
  // row cannot have been freed merely by its process ending.
  ASSERT_TRUE(child.shows("Stock record error -3"));
  {
    stock_rec row{};
    EXPECT_GE(fixture::read_locked_meanwhile(path, "W1BOLT                ", row), 0)
        << "the stock row is free while the operator reads the message";
    // 5 is the stored quantity; 9 would mean that the write outlived the error.
    EXPECT_DOUBLE_EQ(row.qty_in_stock, 5.0);
  }
  // The key is sent only after the row has been checked, since it lets the child finish.
  child.type("\r");
  EXPECT_EQ(child.exit_code(), exit_status::failed);
}

// Reading a stock row another user holds, at the screen: with no transaction
// open the operator is told at once; inside one nobody is asked, the run
// waits its bound (none when it gives up at once) and the row still held is
// told once the transaction has ended, so that nothing the transaction holds
// stays held while the message stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_row_wait.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

TEST(StockRowWait, AHeldRowIsToldWithNoTransactionOpen) {
  const struct {
    const char* name;
    bool in_transaction;
    bool give_up;
  } cases[] = {{"waited inside", true, false}, {"given up inside", true, true}, {"given up outside", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("table stock.m\nrow\nwarehouse \"W1\"\nproduct \"BOLT\"\n",
                                std::string("stock_row_wait_") + (c.in_transaction ? "in" : "out") +
                                    (c.give_up ? "_given_up" : "_waited"));
    company.script("<ENTER>\n<ENTER>\n");
    set_run_attended(true);
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    const std::string shown = fmsg("record_in_use", "W1BOLT", 0);
    const char* key = "W1BOLT                ";
    int status = 0;
    fixture::while_row_held_elsewhere(company.file("st/stock.m"), key, [&] {
      const int handle = FileHandle(stock_file, 2);
      ASSERT_GE(handle, 0);
      if (c.in_transaction) {
        ASSERT_GE(dbi_beginx(), 0);
      }
      stock_rec row{};
      status = stock_row_read_waiting(handle, key, &row, "record_in_use", c.give_up);
      if (c.in_transaction) {
        EXPECT_EQ(company.capture().find(shown), std::string::npos) << company.capture();
        dbi_abortx();
      }
    });
    EXPECT_EQ(status, dbstatus::locked);
    const std::string capture = company.capture();
    const std::size_t at = capture.find(shown);
    EXPECT_NE(at, std::string::npos) << capture;
    EXPECT_EQ(capture.find(shown, at + 1), std::string::npos) << capture;  // told once
    unsetenv("CYCLOR_LOCKWAIT");
  }
}

// The stock library's own waits and notices inside a transaction: a row
// still held after the bounded wait, and less issued than asked, are told
// once the transaction has ended, in that order.
TEST(StockRowWait, TheStockNoticesOfATransactionFollowItsEnd) {
  fixture::RunCompany company("table stock.m\nrow\nwarehouse \"W1\"\nproduct \"BOLT\"\n", "stock_notices_after");
  company.script("<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const std::string held = fmsg("record_in_use", 0);
  const char* key = "W1BOLT                ";
  stock_rec row{};
  std::memcpy(&row, key, 22);  // the warehouse and product lead the row
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), key, [&] {
    const int handle = FileHandle(stock_file, 2);
    ASSERT_GE(handle, 0);
    ASSERT_GE(dbi_beginx(), 0);
    stock_rec read{};
    EXPECT_EQ(StockReadLocked(handle, key, &read, sizeof read, "record_in_use"), dbstatus::locked);
    {
      StockAppScope scope;
      StockShortfall("issue_reduced", "issued_only", &row, 1, 3, 0);
    }
    EXPECT_EQ(company.capture().find(held), std::string::npos) << company.capture();
    EXPECT_EQ(company.capture().find("Not all of W1BOLT"), std::string::npos) << company.capture();
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  const std::string capture = company.capture();
  ASSERT_NE(capture.find(held), std::string::npos) << capture;
  ASSERT_NE(capture.find("Not all of W1BOLT"), std::string::npos) << capture;
  EXPECT_GT(capture.find("Not all of W1BOLT"), capture.find(held)) << capture;
  EXPECT_NE(capture.find("Issued 1 of 3"), std::string::npos) << capture;
}

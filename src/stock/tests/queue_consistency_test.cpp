// The queue consistency check: exact comparison of the stock quantity with
// the queue's, and the entries of the discrepancy file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

using stock_fixture::StockCompany;

// Each test builds a small company on disk, adds stock and queue rows, points STTRANVAL at a
// discrepancy file and runs CheckQueueConsistency. The file is then read back as text, or expected
// not to exist. Run mode and environment variable belong to the whole process, so they are reset
// after each test, or a later one would inherit them.
class QueueConsistency : public ::testing::Test {
 protected:
  void SetUp() override { stock_settings.stock_run_mode = 2; }  // no operator: messages go to the log
  void TearDown() override {
    unsetenv("STTRANVAL");
    stock_settings.stock_run_mode = 0;
  }
};

TEST_F(QueueConsistency, NearlyEqualQuantitiesAreADiscrepancy) {
  StockCompany company("consistency_near");
  company.build();
  company.add_stock_row("01P1", 10);
  // Only 0.0000001 below the stock quantity of 10: both print as 10.000000 at six decimals, so the
  // entry shows equal figures although the exact comparison found a difference.
  company.add_queue_row("01P1                  000000", 9.9999999);
  const std::string path = company.dir() + "/discrepancies.txt";
  setenv("STTRANVAL", path.c_str(), 1);
  // The entry names the program that was running, so one is set before the check.
  setapp("op", "order_load", 0);
  CheckQueueConsistency("01P1", "G");
  const std::string text = stock_fixture::file_text(path);
  EXPECT_NE(text.find("Program             : order_load\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Transaction         : Goods received\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Stock key           : 01P1                  \n"), std::string::npos) << text;
  EXPECT_NE(text.find("Queue free          : 0.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Queue quantity      : 10.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Stock quantity      : 10.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nQueue records exist\n#\n"), std::string::npos) << text;
  EXPECT_STREQ(getprog(), "order_load");  // the caller's program again

  CheckQueueConsistency("01P1", "X");  // a second entry is appended
  const std::string both = stock_fixture::file_text(path);
  // The text of the first entry must still open the file unchanged, which an overwrite would
  // break.
  EXPECT_EQ(both.substr(0, text.size()), text);
  EXPECT_NE(both.find("Transaction         : Unknown transaction\n"), std::string::npos);
}

TEST_F(QueueConsistency, StockWithoutQueueRecords) {
  StockCompany company("consistency_none");
  company.build();
  company.add_stock_row("01P2", 4);
  // The quantity is 4 on purpose: counted by mistake for 01P2, it would equal that stock and no
  // entry would appear.
  company.add_queue_row("01P1                  000000", 4);  // another product's queue
  const std::string path = company.dir() + "/discrepancies.txt";
  setenv("STTRANVAL", path.c_str(), 1);
  CheckQueueConsistency("01P2", "I");
  const std::string text = stock_fixture::file_text(path);
  EXPECT_NE(text.find("Transaction         : Goods issued\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Queue quantity      : 0.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n* No queue records exist *\n#\n"), std::string::npos) << text;
}

TEST_F(QueueConsistency, NothingWrittenWhenEqualOffOrWithoutQueues) {
  StockCompany company("consistency_quiet");
  company.build();
  company.add_stock_row("01P1", 3);
  company.add_queue_row("01P1                  000000", 1);
  company.add_queue_row("01P1                  000001", 2);
  // 5 in stock and no queue rows is a discrepancy, so the checks of 01P3 below stay quiet only
  // because something switches them off.
  company.add_stock_row("01P3", 5);
  const std::string path = company.dir() + "/discrepancies.txt";
  setenv("STTRANVAL", path.c_str(), 1);
  CheckQueueConsistency("01P1", "G");  // 1 + 2 = 3
  CheckQueueConsistency("", "G");
  setenv("STTRANVAL", "OFF", 1);
  CheckQueueConsistency("01P3", "G");
  EXPECT_FALSE(std::filesystem::exists(path));
  // STTRANVAL names a file again after this, so the system key alone must keep 01P3 quiet.
  fixture::put_syskey(company.sysdir(), "STLIFOFIFO", "");
  setenv("STTRANVAL", path.c_str(), 1);
  CheckQueueConsistency("01P3", "G");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(QueueConsistency, AFileThatCannotBeWrittenLosesOnlyTheEntry) {
  StockCompany company("consistency_unwritable");
  company.build();
  // No queue row is added, so 3 against 0 gives the check an entry to write.
  company.add_stock_row("01P1", 3);
  const std::string path = company.dir() + "/no-such-dir/discrepancies.txt";
  setenv("STTRANVAL", path.c_str(), 1);
  CheckQueueConsistency("01P1", "G");  // "audit_error" to the log, and the run goes on
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A queue that cannot be read is not a stock record without queue records:
// the check says so and writes no entry of a quantity it does not know.
TEST_F(QueueConsistency, AQueueThatCannotBeReadWritesNoEntry) {
  StockCompany company("consistency_unreadable");
  company.build();
  company.add_stock_row("01P1", 4);
  // The table is created directly instead of through add_queue_row. If the failed read passed for
  // an empty queue, 4 against 0 would be written as a discrepancy.
  ASSERT_GE(dbi_create(company.stock_path("stque.m").c_str(), 0, 20, -1, 1, 0, 4, 0, 0), 0);
  const std::string path = company.dir() + "/discrepancies.txt";
  setenv("STTRANVAL", path.c_str(), 1);
  CheckQueueConsistency("01P1", "G");
  EXPECT_FALSE(std::filesystem::exists(path)) << stock_fixture::file_text(path);
}

}  // namespace

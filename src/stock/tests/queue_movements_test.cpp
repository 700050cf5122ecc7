// Automatic cost-queue movements and their history: an issue takes the
// records in queue order at their own costs, an allocation earmarks free
// quantity for a line, a receipt makes a new record at the cost given, and
// each movement leaves history rows with their counters.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

// Each test gets a company holding one product with two cost-queue records, 3 at 2.0 in bin A1 and
// 5 at 4.0 in bin B2, and a stock row whose 8 is their sum. A test calls a movement on the open
// stock record, then checks the return value, stock_, the shared stock_settings and the tables,
// which rows() reads back from disk.
class QueueMovements : public ::testing::Test {
 protected:
  // GoogleTest has a current test while it constructs the fixture, so the company can be named
  // after it and each test works under its own name.
  QueueMovements() : company_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  void SetUp() override {
    company_.build({{"STBATINFO", "NO"}, {"STSTOCOST", "NO"}});
    ASSERT_GE(dictionary::create_table("stalloc", company_.stock_path("stalloc.m").c_str()), 0);
    ASSERT_GE(dictionary::create_table("stkhst", company_.stock_path("stkhst.m").c_str()), 0);
    buffers_.load();
    add_queue("01WIDGET              000001", 3, 2.0, "A1");
    add_queue("01WIDGET              000002", 5, 4.0, "B2");
    stock_rec row{};
    set_stock_key(row, "01", "WIDGET");
    // This must agree with the queue records above, 3 + 5; the totals the tests expect after a
    // movement start from this 8.
    row.qty_in_stock = 8;
    write(company_.stock_path("stock.m"), &row, sizeof row);
    // The handle stays open for the whole test because the movements are given it along with the
    // record; TearDown closes it.
    stock_handle_ = dbi_open(company_.stock_path("stock.m").c_str(), 1, 0, 0);
    ASSERT_GE(stock_handle_, 0);
    // The key is the company "01" and the product padded to 20 characters, 22 in all. The read
    // asks for the lock, so the movement starts from a record read under it.
    char key[121] = "01WIDGET              ";
    ASSERT_GE(dbi_read(stock_handle_, readmode::exact, key, 1, lockflag::lock, &stock_, sizeof stock_), 0);
  }
  void TearDown() override { dbi_close(stock_handle_, 0); }

  // The key is the 22-character stock key followed by a six-digit sequence, so 000001 is read, and
  // used up, before 000002.
  void add_queue(const char* key, double quantity, double unit_cost, const char* bin) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-28.28s", key);
    // Remaining and free start equal, meaning that nothing is allocated yet; an allocation later
    // lowers only the free part.
    row.qty_remaining = row.qty_free = quantity;
    row.unit_cost = unit_cost;
    std::snprintf(row.bin, sizeof row.bin, "%s", bin);
    std::snprintf(row.inspected, sizeof row.inspected, "Y");
    write(company_.stock_path("stque.m"), &row, sizeof row);
  }

  // ASSERT_ macros need a void function and return from this one only: after a failure the test is
  // marked failed, but the caller carries on.
  static void write(const std::string& path, const void* row, int length) {
    const int handle = dbi_open(path.c_str(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    ASSERT_GE(dbi_write(handle, row, length, 0), 0);
    dbi_close(handle, 0);
  }

  // Returns copies of a table's rows in the order of index 1, so tests can address them by
  // position. An empty table gives an empty vector, as the first read already fails.
  template <class Row>
  std::vector<Row> rows(const char* table) {
    std::vector<Row> found;
    const int handle = dbi_open(company_.stock_path(table).c_str(), 0, 0, 0);
    Row row{};
    char key[121] = {};
    int mode = readmode::first;
    while (dbi_read(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0) {
      found.push_back(row);
      // Without the change from first to next, the loop would read the first row for ever.
      mode = readmode::next;
    }
    dbi_close(handle, 0);
    return found;
  }

  stock_fixture::StockCompany company_;
  stock_fixture::SettingBuffers buffers_;
  int stock_handle_ = -1;
  // The movements update this copy through its address, and the tests check the new stock quantity
  // here, not in the file.
  stock_rec stock_{};
};

TEST_F(QueueMovements, AnIssueTakesTheRecordsInQueueOrderAtTheirOwnCosts) {
  int lock_flag = 0;
  char batch[12] = {};
  const double issued = QueueIssue("V", "op", stock_handle_, &stock_, 4, "31/01/25", "CUST01", "000101       1",
                                   "Sale", "First Customer", "", batch, "", &lock_flag, "");
  EXPECT_DOUBLE_EQ(issued, 4);
  // The issue leaves its total cost here: 6 from the first record and 4 from the second make 10.
  // An average cost of 26 / 8 = 3.25 would have given 13.
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 3 * 2.0 + 1 * 4.0);
  EXPECT_DOUBLE_EQ(stock_.qty_in_stock, 4);

  const auto queue = rows<stque_rec>("stque.m");
  ASSERT_EQ(queue.size(), 2u);  // a used-up record stays, empty
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 0);
  // The first record covers 3 of the 4, so the second gives 1 and keeps 4. With no allocation
  // involved, its free quantity falls by the same amount.
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 4);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 4);

  const auto history = rows<stkhst_rec>("stkhst.m");
  ASSERT_EQ(history.size(), 2u);
  // One history row is written for each record taken from, with counters running on from zero;
  // just the six counter characters are compared.
  EXPECT_EQ(std::string(history[0].counter, 6), "000000");
  EXPECT_EQ(std::string(history[1].counter, 6), "000001");
  // Issues are recorded as negative quantities, with the bin on the "from" side and the "to" side
  // blank. Bins are padded to ten characters here.
  EXPECT_DOUBLE_EQ(history[0].quantity, -3);
  EXPECT_STREQ(history[0].bin_from, "A1        ");  // taken from the record's bin
  EXPECT_STREQ(history[0].bin_to, "          ");
  EXPECT_DOUBLE_EQ(history[1].unit_cost, 4.0);
}

TEST_F(QueueMovements, AnAllocationEarmarksFreeQuantityForTheLine) {
  EXPECT_DOUBLE_EQ(QueueAllocate("S", "op", &stock_, "", 4, "31/01/25", "000101       1", "", ""), 4);
  const auto queue = rows<stque_rec>("stque.m");
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_DOUBLE_EQ(queue[0].qty_free, 0);
  // Allocating moves no stock: all 3 are still there, though none is free. The second record
  // supplies the last 1, leaving 5 - 1 = 4 free.
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 4);
  const auto allocations = rows<stalloc_rec>("stalloc.m");
  ASSERT_EQ(allocations.size(), 2u);
  // The reference is the movement kind "S" followed by the 14-character line reference.
  EXPECT_EQ(std::string(allocations[0].alloc_ref, 15), "S000101       1");
  EXPECT_DOUBLE_EQ(allocations[0].qty_allocated + allocations[1].qty_allocated, 4);

  // The line's own allocation is issued to it; the allocation rows go.
  int lock_flag = 0;
  char batch[12] = {};
  // The kind and line reference must repeat those of the allocation above, since together they
  // make up the reference its rows are held under.
  EXPECT_DOUBLE_EQ(QueueIssue("S", "op", stock_handle_, &stock_, 4, "31/01/25", "CUST01", "000101       1", "Sale",
                              "", "", batch, "", &lock_flag, ""),
                   4);
  EXPECT_TRUE(rows<stalloc_rec>("stalloc.m").empty());
}

TEST_F(QueueMovements, AReceiptIsANewRecordAtTheCostGiven) {
  stock_settings.move_value = 15;  // cost of the whole quantity
  // With these three at zero the value of 15 stands alone, and the unit cost expected below is 15
  // / 3 = 5.
  stock_settings.move_labour = stock_settings.move_overhead = stock_settings.move_outwork = 0;
  int lock_flag = 0;
  char bin[12] = "R1";
  const double received =
      QueueReceipt("R", "op", stock_handle_, &stock_, 3, "31/01/25", "", "CN000126", "Cust", "Returned", bin,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, &lock_flag, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(received, 3);
  EXPECT_DOUBLE_EQ(stock_.qty_in_stock, 11);
  const auto queue = rows<stque_rec>("stque.m");
  ASSERT_EQ(queue.size(), 3u);
  // The new record sorts after the two existing ones, so it would be the last to be issued.
  EXPECT_DOUBLE_EQ(queue[2].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(queue[2].unit_cost, 5);
  EXPECT_STREQ(queue[2].bin, "R1        ");
  const auto history = rows<stkhst_rec>("stkhst.m");
  ASSERT_EQ(history.size(), 1u);
  EXPECT_DOUBLE_EQ(history[0].quantity, 3);
  // A receipt mirrors an issue: the quantity is positive and the bin is on the "to" side.
  EXPECT_STREQ(history[0].bin_to, "R1        ");
}

// With outbound publishing installed, a receipt publishes its new record
// and an issue each record it takes from, with the quantity taken negated;
// an order's memo rows are published too.
TEST_F(QueueMovements, MovementsArePublishedWhenOutboundPublishingIsInstalled) {
  // These settings and the tables below have to be in place before the first movement runs.
  ASSERT_TRUE(fixture::put_syskey(company_.sysdir(), "OU_INSTAL", "YES"));
  ASSERT_TRUE(fixture::put_syskey(company_.sysdir(), "OUFILESDD", "ou"));
  ASSERT_TRUE(fixture::put_syskey(company_.sysdir(), "OPFILESDD", "st"));
  std::filesystem::create_directories(company_.dir() + "/ou");
  for (const char* table : {"oup_stock_move", "oup_memo_alloc", "oup_location"}) {
    const auto* definition = dictionary::registered(table);
    ASSERT_GE(dictionary::create_table(table, (company_.dir() + "/ou/" + definition->file).c_str()), 0);
  }
  ASSERT_GE(dictionary::create_table("stmem", company_.stock_path("opmem.m").c_str()), 0);
  // Two locations are set up for warehouse 01, one with a blank bin and one for A1. B2 is left out
  // on purpose, which is what the counts at the end depend on.
  oupwhb_rec warehouse{};
  std::snprintf(warehouse.warehouse, sizeof warehouse.warehouse + sizeof warehouse.bin + 1, "%-2.2s%-12.12s", "01", "");
  write(company_.dir() + "/ou/oupwhb.m", &warehouse, sizeof warehouse);
  std::snprintf(warehouse.warehouse, sizeof warehouse.warehouse + sizeof warehouse.bin + 1, "%-2.2s%-12.12s", "01", "A1");
  write(company_.dir() + "/ou/oupwhb.m", &warehouse, sizeof warehouse);

  int lock_flag = 0;
  char batch[12] = {};
  EXPECT_DOUBLE_EQ(QueueIssue("V", "op", stock_handle_, &stock_, 4, "31/01/25", "CUST01", "000101       1", "Sale",
                              "First Customer", "", batch, "", &lock_flag, ""),
                   4);
  char bin[12] = "";
  // The issue has left its own value in this field, so it is set again: 6 for the 2 received.
  stock_settings.move_value = 6;
  QueueReceipt("R", "op", stock_handle_, &stock_, 2, "31/01/25", "", "CN000126", "Cust", "Returned", bin, nullptr,
               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, &lock_flag, nullptr, nullptr);
  // Taken from A1 (published) and B2 (not), received without a bin (published).
  const auto moves = audit_fixture::rows_at(company_.dir() + "/ou/oupste.m", sizeof(oupste_rec));
  // The issue takes 3 from A1 and 1 from B2, but only A1 has a location row; with the receipt that
  // makes two.
  ASSERT_EQ(moves.size(), 2u);
  oupste_rec issued{}, received{};
  // The rows come back as raw bytes, so they are copied into typed records before their fields are
  // read.
  std::memcpy(&issued, moves[0].data(), sizeof issued);
  std::memcpy(&received, moves[1].data(), sizeof received);
  EXPECT_STREQ(issued.kind, "U");
  EXPECT_STREQ(issued.bin, "A1");
  EXPECT_DOUBLE_EQ(issued.quantity, -3);
  EXPECT_DOUBLE_EQ(received.quantity, 2);
  // One memo row for each record taken from; the one of A1 is published.
  EXPECT_EQ(audit_fixture::rows_at(company_.dir() + "/ou/ouppm.m", sizeof(ouppm_rec)).size(), 1u);
}

}  // namespace

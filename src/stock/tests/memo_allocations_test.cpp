// Memo allocation rows: the memo table of each module, counters that run
// down from 999999 per queue record, the time extension, and the memo rows
// of an order line's serial numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "tools/test_rows.h"
#include "platform/core/values/strings.h"
#include "src/orderentry/serial_rows.h"
#include "src/stock/queues/memo_allocations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/stock_settings.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const std::string kTables = R"(
system BMFILESDD "bm/"
table stmem.m
table opmem.m
table bmmem.m
table opserial.m
)";

stque_rec queue_record(const char* seq) {
  stque_rec record{};
  std::snprintf(record.queue_key, sizeof record.queue_key, "01WIDGET              %s", seq);
  std::snprintf(record.lot_no, sizeof record.lot_no, "LOT7");
  std::snprintf(record.serial_no, sizeof record.serial_no, "QUEUE-SN");
  return record;
}

int write_memo(const char* module, const stque_rec& record, double quantity, const char* time_text = "") {
  return WriteMemoAllocation(module, &record, quantity, "05/02/24", "CUST01", "ORD0000001   1", "BATCH-TEXT-LONG",
                             "memo", nullptr, nullptr, "second", time_text);
}

std::vector<stmem_rec> memos(const fixture::RunCompany& company, const char* table) {
  return fixture::rows_of<stmem_rec>(company.file(table));
}

std::string key_of(const stmem_rec& memo) { return std::string(memo.queue_key, 34); }

}  // namespace

// Each module writes into its own table ("po" and "st" into stmem.m); one
// queue record's rows count down, so that the newest comes first.
TEST(MemoAllocations, EachModuleCountsDownInItsOwnTable) {
  fixture::RunCompany company(kTables, "memo-tables");
  const stque_rec first = queue_record("000001"), second = queue_record("000002");
  EXPECT_EQ(write_memo("op", first, 3), 0);
  EXPECT_EQ(write_memo("op", first, 2), 0);
  EXPECT_EQ(write_memo("po", first, 1), 0);
  EXPECT_EQ(write_memo("BM", second, 4), 0);  // the module code in either case
  EXPECT_EQ(write_memo("op", second, 5), 0);

  const auto order = memos(company, "op/opmem.m");
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(key_of(order[0]), "01WIDGET              000001999998");
  EXPECT_DOUBLE_EQ(order[0].quantity, 2);
  EXPECT_EQ(key_of(order[1]), "01WIDGET              000001999999");
  EXPECT_EQ(key_of(order[2]), "01WIDGET              000002999999");
  EXPECT_STREQ(order[1].account, "CUST01    ");
  EXPECT_STREQ(order[1].reference, "ORD0000001   1");
  EXPECT_STREQ(order[1].memo_text, "memo      ");
  EXPECT_STREQ(order[1].lot_no, "LOT7      ");
  EXPECT_STREQ(order[1].movement_date, "05/02/24");
  EXPECT_STREQ(order[1].batch, "BATCH-TE");
  EXPECT_STREQ(order[1].serial_no, "QUEUE-SN            ");
  const auto stock = memos(company, "st/stmem.m");
  ASSERT_EQ(stock.size(), 1u);
  EXPECT_EQ(key_of(stock[0]), "01WIDGET              000001999999");  // counted in its own table
  EXPECT_EQ(memos(company, "bm/bmmem.m").size(), 1u);

  stock_settings.stock_run_mode = 2;  // no operator: the refusal goes to the run's log
  EXPECT_EQ(write_memo("op", first, 0), -1);
  EXPECT_NE(fixture::run_log_text().find("needs a quantity above zero"), std::string::npos);
  EXPECT_EQ(memos(company, "op/opmem.m").size(), 3u);
}

// A memo table held by another user (a clear-down) is not a memo table
// missing: the memo row would be lost, so the issue's transaction fails.
// Without the table the issue goes on without memo rows.
TEST(MemoAllocations, AMemoTableHeldElsewhereFailsTheIssue) {
  for (const bool held : {true, false}) {
    fixture::RunCompany company(kTables, held ? "memo-held" : "memo-no-table");
    const std::string table = company.file("op/opmem.m");
    std::unique_ptr<fixture::TableHeldElsewhere> lock;
    if (held) {
      lock = std::make_unique<fixture::TableHeldElsewhere>(table);
      ASSERT_TRUE(lock->held());
    } else {
      ASSERT_TRUE(fixture::remove_table(table));
    }
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(write_memo("op", queue_record("000001"), 3), -1) << held;
    EXPECT_EQ(dbi_failedx() != nullptr, held) << (dbi_failedx() ? dbi_failedx() : "");
    if (held && dbi_failedx()) {
      EXPECT_NE(std::string(dbi_failedx()).find("memo table"), std::string::npos) << dbi_failedx();
    }
    dbi_abortx();
    lock.reset();
  }
}

// With DA0526 the memo row's time goes into its extension row.
TEST(MemoAllocations, TheTimeOfTheIssueGoesIntoTheExtensionRow) {
  fixture::RunCompany company(std::string(kTables) + "table opmemt.m\n", "memo-time", {"DA0526"});
  EXPECT_EQ(write_memo("op", queue_record("000001"), 3, "10:15:00"), 0);
  struct time_row {
    char key[35];
    char unused[1];
    char txntime[11];
  };
  const auto times = fixture::rows_of<time_row>(company.file("op/opmemt.m"));
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(std::string(times[0].key, 34), "01WIDGET              000001999999");
  EXPECT_STREQ(times[0].txntime, "10:15:00");
}

// A serial product despatched by order processing: one memo row of 1 for
// each of the line's serial numbers up to the quantity, each number used
// deleted.
TEST(MemoAllocations, AnOrderLinesSerialNumbersEachGiveAMemoRow) {
  fixture::RunCompany company(std::string(kTables) + R"(
row
  line_key "ORD0000001   1000001"
  serial_no "SN-A"
row
  line_key "ORD0000001   1000002"
  serial_no "SN-B"
row
  line_key "ORD0000001   1000003"
  serial_no "SN-C"
row
  line_key "ORD0000001   2000001"
  serial_no "SN-OTHER"
)",
                              "memo-serials");
  const stque_rec record = queue_record("000001");
  WriteSerialMemos("op", &record, 2, "05/02/24", "CUST01", "ORD0000001   1", "", "memo", nullptr, nullptr, "");
  const auto order = memos(company, "op/opmem.m");
  ASSERT_EQ(order.size(), 2u);
  EXPECT_DOUBLE_EQ(order[0].quantity, 1);
  EXPECT_DOUBLE_EQ(order[1].quantity, 1);
  EXPECT_STREQ(order[1].serial_no, "SN-A                ");  // the older row: the first number
  EXPECT_STREQ(order[0].serial_no, "SN-B                ");
  const auto left = fixture::rows_of<opserial_rec>(company.file("op/opserial.m"));
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(trimmed_right(left[0].serial_no), "SN-C");
  EXPECT_EQ(trimmed_right(left[1].serial_no), "SN-OTHER");
}

// A memo row that cannot be written (its table held by another user) uses
// up no serial number of the line: all stay for the next issue.
TEST(MemoAllocations, ANumberWhoseMemoRowIsNotWrittenStaysWithTheLine) {
  fixture::RunCompany company(std::string(kTables) + R"(
row
  line_key "ORD0000001   1000001"
  serial_no "SN-A"
row
  line_key "ORD0000001   1000002"
  serial_no "SN-B"
)",
                              "memo-serials-held");
  fixture::TableHeldElsewhere lock(company.file("op/opmem.m"));
  ASSERT_TRUE(lock.held());
  const stque_rec record = queue_record("000001");
  WriteSerialMemos("op", &record, 2, "05/02/24", "CUST01", "ORD0000001   1", "", "memo", nullptr, nullptr, "");
  lock.let_go();
  EXPECT_TRUE(memos(company, "op/opmem.m").empty());
  EXPECT_EQ(fixture::rows_of<opserial_rec>(company.file("op/opserial.m")).size(), 2u);
}

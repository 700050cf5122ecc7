// Issues from the cost queues: records taken in issue order with their memo,
// history and costs, a line's own allocations first, expired and uninspected
// stock, transfers into another warehouse, refusals, the stock row by
// movement letter, items without queues, and the diagnostics of a despatch.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_record_read.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kWidget = "01WIDGET              ";
constexpr const char* kQueueIssueLine = "ORD0000001   1";

// FIFO queues at 2 decimals, no batch information, no inspection, period 3;
// the run mode says whether an operator answers.
void queue_settings(int run_mode, char method = 'F') {
  stock_settings = stock_settings_rec{};
  stock_settings.qty_dec = stock_settings.value_dec = 2;
  stock_settings.queue_method = method;
  stock_settings.batch_info = 'N';
  stock_settings.inspection = 'N';
  stock_settings.cost_type = 'S';
  stock_settings.period = 3;
  stock_settings.stock_run_mode = run_mode;
}

// The stock table comes last, so that a test may add rows to it.
const std::string kTables = R"(
table stque.m
table stalloc.m
table stkhst.m
table opmem.m
table stmem.m
table stock.m
row
  warehouse "01"
  product "WIDGET"
  qty_in_stock 7.0
)";

struct queue_row {
  const char* seq;
  double remaining, free, unit_cost;
  const char* inspected = "Y";
  const char* expiry = "";
  const char* bin = "";
};

// A company with the WIDGET stock row (7 in stock) and empty movement
// tables; the stock row is read with its lock through a handle of its own.
class IssueCompany {
 public:
  IssueCompany(const std::string& tag, const std::string& extra = "", const std::vector<std::string>& features = {},
               const std::string& keys = "")
      : run_(kTables + extra, tag, features, keys) {
    handle_ = dbi_open(run_.file("st/stock.m").c_str(), 1, 0, 0);
    EXPECT_GE(handle_, 0);
    relock();
  }
  ~IssueCompany() { dbi_close(handle_, 0); }

  void add_queue(const queue_row& q, const char* stock = kWidget) const {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%s", stock, q.seq);
    std::snprintf(row.product, sizeof row.product + sizeof row.serial_no, "%-20.20s%-20.20s", stock + 2, "");
    row.qty_remaining = q.remaining;
    row.qty_free = q.free;
    row.unit_cost = q.unit_cost;
    std::snprintf(row.inspected, sizeof row.inspected, "%s", q.inspected);
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", q.expiry);
    std::snprintf(row.bin, sizeof row.bin, "%-10.10s", q.bin);
    FillQueueDateKeys(&row, false);
    ASSERT_TRUE(fixture::write_row(run_.file("st/stque.m"), &row, sizeof row));
  }
  void add_allocation(const char* seq, double quantity, const char* reference = "SORD0000001   1") const {
    stalloc_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key + sizeof row.alloc_ref + 1, "%-22.22s%s%-15.15s", kWidget, seq,
                  reference);
    row.qty_allocated = quantity;
    ASSERT_TRUE(fixture::write_row(run_.file("st/stalloc.m"), &row, sizeof row));
  }
  // Changes the stored stock row and reads it again with its lock.
  template <class Change>
  void change_stock(Change change) {
    change(stock_);
    ASSERT_GE(dbi_rewrt(handle_, &stock_, sizeof stock_, 1), 0);
    relock();
  }
  void relock() {
    char key[121];
    std::snprintf(key, sizeof key, "%s", kWidget);
    ASSERT_GE(dbi_read(handle_, readmode::exact, key, 1, lockflag::lock, &stock_, sizeof stock_), 0);
  }

  double issue(const char* letter, double quantity, const char* narrative = "First Customer",
               const char* module = "op", const char* reference = kQueueIssueLine) {
    char batch[62] = {};
    int abort_flag = 0;
    return QueueIssue(letter, module, handle_, &stock_, quantity, "05/02/24", "CUST01", reference, "sale", narrative,
                      "memo", batch, "", &abort_flag, "");
  }

  stock_rec stored(const char* key = kWidget) const {
    stock_rec row{};
    EXPECT_TRUE(fixture::read_row(run_.file("st/stock.m"), key, &row, sizeof row)) << key;
    return row;
  }
  std::vector<stque_rec> queue() const { return fixture::rows_of<stque_rec>(run_.file("st/stque.m")); }
  std::vector<stkhst_rec> history() const { return fixture::rows_of<stkhst_rec>(run_.file("st/stkhst.m")); }
  std::vector<stmem_rec> memos(const char* table = "op/opmem.m") const {
    return fixture::rows_of<stmem_rec>(run_.file(table));
  }
  std::vector<stalloc_rec> allocations() const { return fixture::rows_of<stalloc_rec>(run_.file("st/stalloc.m")); }
  const fixture::RunCompany& run() const { return run_; }
  stock_rec& stock() { return stock_; }
  int handle() const { return handle_; }

 private:
  fixture::RunCompany run_;
  int handle_ = -1;
  stock_rec stock_{};
};

std::string key_of(const stmem_rec& memo) { return std::string(memo.queue_key, 34); }

}  // namespace

// Two FIFO records, 3 at 2.00 and 4 at 3.00: a sale of 5 takes the first
// whole and 2 of the second, with one memo and one history row each, and
// the stock row shows the sale in stock, both movement tables and the
// current period.
TEST(QueueIssue, ASaleTakesTheRecordsInQueueOrder) {
  queue_settings(2);
  IssueCompany company("issue-sale");
  company.add_queue({"000001", 3, 3, 2.0});
  company.add_queue({"000002", 4, 4, 3.0});
  EXPECT_DOUBLE_EQ(company.issue("V", 5), 5);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 12.00);

  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 0);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 2);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 2);

  const auto memos = company.memos();
  ASSERT_EQ(memos.size(), 2u);
  EXPECT_EQ(key_of(memos[0]), std::string(kWidget) + "000001999999");
  EXPECT_DOUBLE_EQ(memos[0].quantity, 3);
  EXPECT_EQ(key_of(memos[1]), std::string(kWidget) + "000002999999");
  EXPECT_DOUBLE_EQ(memos[1].quantity, 2);
  EXPECT_STREQ(memos[0].account, "CUST01    ");
  EXPECT_STREQ(memos[0].reference, kQueueIssueLine);
  EXPECT_STREQ(memos[0].movement_date, "05/02/24");
  EXPECT_STREQ(memos[0].memo_text, "memo      ");

  const auto history = company.history();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_DOUBLE_EQ(history[0].quantity, -3);
  EXPECT_DOUBLE_EQ(history[1].quantity, -2);
  EXPECT_EQ(trimmed_right(history[1].narrative), "First Customer");

  const stock_rec stock = company.stored();
  EXPECT_DOUBLE_EQ(stock.qty_in_stock, 2);
  EXPECT_DOUBLE_EQ(stock.movement_qty_a[0], 5);
  EXPECT_DOUBLE_EQ(stock.movement_qty_b[0], 5);
  EXPECT_DOUBLE_EQ(stock.period_slot_qty[2], 5);
  EXPECT_DOUBLE_EQ(stock.period_slot_value[2], 12.00);
  EXPECT_DOUBLE_EQ(stock.period_demand[2], 0);  // order processing books its demand itself
  EXPECT_STREQ(stock.last_movement_date, "05/02/24");
}

TEST(QueueIssue, RefusedMovementsChangeNothing) {
  queue_settings(2);
  IssueCompany company("issue-refused");
  company.add_queue({"000001", 3, 3, 2.0});
  const struct {
    const char* letter;
    double quantity;
    const char* message;
  } cases[] = {
      {"V", 0, "must be above zero"},
      {"V", -2, "must be above zero"},
      {"C", 5, "Unknown stock movement"},
      {"x", 5, "Unknown stock movement"},  // the second queue set is not installed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    const std::size_t logged = fixture::run_log_text().size();
    EXPECT_DOUBLE_EQ(company.issue(c.letter, c.quantity), 0);
    EXPECT_DOUBLE_EQ(stock_settings.move_value, 0);
    EXPECT_NE(fixture::run_log_text().find(c.message, logged), std::string::npos) << fixture::run_log_text();
  }
  EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 7);
  EXPECT_TRUE(company.history().empty());
  EXPECT_TRUE(company.memos().empty());
}

// An item without cost queues issued to a project with bill-of-materials
// project posting: its value reaches the project postings as a queue layer's
// does, out of stock and to the receiving side.
TEST(QueueIssue, AnItemWithoutQueuesIsPostedToTheProjects) {
  queue_settings(2, 'N');
  IssueCompany company("issue-no-queues-projects", R"(
system BM_INSTAL "YES"
system BMPRPOST "YES"
system PR_INSTAL "YES"
system STNLMOVTYP "D"
system STNLBSACC "1000-00"
system STNLSTIACC "5000-00"
system LOCALDEC "2"
table stprtr.m
table prpj.m
)",
                       {"DA0550"});
  company.change_stock([](stock_rec& s) { s.average_cost = 2; });
  EXPECT_DOUBLE_EQ(company.issue("J", 3, "", "st"), 3);
  const auto posted = fixture::rows_of<stprtr_rec>(company.run().file("st/stprtr.m"));
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_DOUBLE_EQ(posted[0].amount + posted[1].amount, 0);
  EXPECT_DOUBLE_EQ(std::abs(posted[0].amount), 6);
}

// Inside the caller's transaction the operator is told once it has ended:
// no pop-up stands while the document's rows are held.
TEST(QueueIssue, AMessageMetInsideTheTransactionIsToldAfterIt) {
  queue_settings(0);
  IssueCompany company("issue-told-after", "", {}, "<ENTER>\n");
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_DOUBLE_EQ(company.issue("C", 5), 0);
  EXPECT_EQ(company.run().capture().find("Unknown stock movement"), std::string::npos) << company.run().capture();
  EXPECT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.run().capture().find("Unknown stock movement"), std::string::npos) << company.run().capture();
}

// A row another user holds met inside the movement's transaction is not
// asked about at the screen: the wait is bounded, the transaction fails and
// the operator is told once it has ended.
TEST(QueueIssue, AHeldRowInsideTheTransactionIsNotAskedAbout) {
  queue_settings(0);
  IssueCompany company("issue-held-row-asked", "", {}, "<ENTER>\n");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  ASSERT_GE(dbi_beginx(), 0);
  int answer = 0;
  {
    StockAppScope scope;
    LockWait wait("queue record 01WIDGET");
    // As its callers do: the row read again (still held) while the answer is 0.
    do {
      *Geterrcode() = dbstatus::locked;
      answer = AskLockedRetry("bat_rec_locked", "01WIDGET", wait);
    } while (answer == 0);
  }
  const std::string inside = company.run().capture();
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
  EXPECT_NE(company.run().capture().find("in use by another user"), std::string::npos) << company.run().capture();
}

// The line's allocation rows are used first, in their own order, each
// deleted when used up; then free stock in queue order. Despatching more
// than the row had allocated leaves its allocated quantity at 0.
TEST(QueueIssue, ADespatchTakesItsOwnAllocationsFirst) {
  queue_settings(2);
  IssueCompany company("issue-despatch");
  company.add_queue({"000001", 3, 2, 2.0});
  company.add_queue({"000002", 4, 2, 3.0});
  company.add_allocation("000002", 2);
  company.add_allocation("000001", 1);
  company.add_allocation("000001", 5, "SOTHER        1");  // another line's
  company.change_stock([](stock_rec& s) { s.allocated_qty = 3; });
  EXPECT_DOUBLE_EQ(company.issue("S", 5), 5);

  const auto history = company.history();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_DOUBLE_EQ(history[0].quantity, -2);  // the second record's allocation (at 3.00) came first
  EXPECT_DOUBLE_EQ(history[0].unit_cost, 3.0);
  EXPECT_DOUBLE_EQ(history[1].quantity, -1);
  EXPECT_DOUBLE_EQ(history[1].unit_cost, 2.0);
  EXPECT_DOUBLE_EQ(history[2].quantity, -2);  // then free stock in queue order
  EXPECT_DOUBLE_EQ(history[2].unit_cost, 2.0);
  const auto queue = company.queue();
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 0);
  EXPECT_DOUBLE_EQ(queue[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 2);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 2);
  const auto allocations = company.allocations();
  ASSERT_EQ(allocations.size(), 1u);  // only the other line's
  EXPECT_EQ(std::string(allocations[0].alloc_ref, 15), "SOTHER        1");
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 0);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 2);
}

// With "STEXPIRY" "YES" and a shelf life, a record past its expiry date is
// passed over in the queue; allocated to the line, it is offered to the
// operator, who may issue it (F9); a run without an operator passes it over.
TEST(QueueIssue, ExpiredStockIsPassedOverOrOfferedWhenAllocated) {
  const struct {
    const char* what;
    int run_mode;
    const char* keys;
    double from_expired;
  } cases[] = {
      {"operator takes it", 0, "<F9>\n", 2},
      {"no operator", 2, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    queue_settings(c.run_mode);
    IssueCompany company("issue-expiry", "system STEXPIRY \"YES\"\n", {}, c.keys);
    company.change_stock([](stock_rec& s) { s.shelf_life = 30; });
    company.add_queue({"000001", 3, 3, 2.0, "Y", "01/01/24"});
    company.add_queue({"000002", 4, 4, 3.0, "Y", "31/12/25"});
    EXPECT_DOUBLE_EQ(company.issue("V", 2), 2);
    EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 3);  // expired: passed over
    EXPECT_DOUBLE_EQ(company.queue()[1].qty_remaining, 2);

    company.add_allocation("000001", 2);
    company.change_stock([](stock_rec& s) { s.allocated_qty = 2; });
    company.issue("S", 2);
    EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 3 - c.from_expired);
    EXPECT_DOUBLE_EQ(company.queue()[1].qty_remaining, 2 - (2 - c.from_expired));
    if (c.run_mode == 0) {
      EXPECT_NE(company.run().capture().find("has passed its expiry date"), std::string::npos);
    }
  }
}

// Where inspection warns, uninspected stock comes only in a second pass the
// operator agrees to; a return to a supplier (K) takes it at once.
TEST(QueueIssue, UninspectedStockWaitsForTheOperator) {
  const struct {
    const char* letter;
    const char* keys;
    double issued, inspected_left;
  } cases[] = {
      {"V", "<F9>\n", 4, 0},
      {"V", "<F1>\n<ENTER>\n", 2, 0},
      {"K", "", 4, 1},  // in queue order
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.letter) + c.keys);
    queue_settings(0);
    stock_settings.inspection = 'W';
    IssueCompany company("issue-inspection", "", {}, c.keys);
    company.add_queue({"000001", 3, 3, 2.0, "N"});
    company.add_queue({"000002", 2, 2, 3.0, "Y"});
    EXPECT_DOUBLE_EQ(company.issue(c.letter, 4, "", "st"), c.issued);
    EXPECT_DOUBLE_EQ(company.queue()[1].qty_remaining, c.inspected_left);
    if (c.issued < 4) {
      EXPECT_NE(company.run().capture().find("Issued 2.00 of 4.00"), std::string::npos);
    }
  }
}

// A transfer receives every record it takes into the destination's queue at
// the record's costs; a destination without a stock row is refused and the
// source stays as it was.
TEST(QueueIssue, ATransferReceivesWhatItTakesIntoTheDestination) {
  queue_settings(2);
  IssueCompany company("issue-transfer", R"(
row
  warehouse "02"
  product "WIDGET"
  qty_in_stock 1.0
)");
  company.add_queue({"000001", 3, 3, 2.0});
  company.add_queue({"000002", 4, 4, 3.0});
  company.add_queue({"000007", 1, 1, 5.0}, "02WIDGET              ");
  EXPECT_DOUBLE_EQ(company.issue("T", 4, "03WIDGET"), 0);
  EXPECT_NE(fixture::run_log_text().find("03WIDGET"), std::string::npos) << fixture::run_log_text();
  EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 7);

  EXPECT_DOUBLE_EQ(company.issue("T", 4, "02WIDGET"), 4);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 9.00);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 5u);
  EXPECT_STREQ(queue[0].queue_key, "01WIDGET              000001");
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 0);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 3);
  EXPECT_STREQ(queue[3].queue_key, "02WIDGET              000008");  // numeric: after the last
  EXPECT_DOUBLE_EQ(queue[3].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(queue[3].unit_cost, 2.0);
  EXPECT_STREQ(queue[4].queue_key, "02WIDGET              000009");
  EXPECT_DOUBLE_EQ(queue[4].qty_remaining, 1);
  EXPECT_DOUBLE_EQ(queue[4].unit_cost, 3.0);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 3);
  EXPECT_DOUBLE_EQ(company.stored().movement_qty_a[4], -4);
  const stock_rec destination = company.stored("02WIDGET              ");
  EXPECT_DOUBLE_EQ(destination.qty_in_stock, 5);
  EXPECT_DOUBLE_EQ(destination.movement_qty_a[4], 4);
  const auto history = company.history();
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(trimmed_right(history[0].narrative), "Transfer to warehouse 02");
  EXPECT_EQ(std::string(history[0].stock_key, 22), kWidget);
  EXPECT_EQ(std::string(history[2].stock_key, 22), "02WIDGET              ");
}

// The stock row by movement letter: the slot and sign in both movement
// tables, the current period (and its demand outside order processing),
// the last movement date, on order (K) and the allocations (S, W).
TEST(QueueIssue, EachLetterMovesItsOwnFiguresOfTheStockRow) {
  const struct {
    const char* letter;
    int slot;
    double change;
    bool period;
  } cases[] = {
      {"B", 2, -2, false}, {"D", 0, 2, true},   {"I", 1, 2, true},  {"J", 1, 2, true},
      {"K", 9, 2, false},  {"N", -1, 0, false}, {"R", 7, -2, false}, {"S", 0, 2, true},
      {"T", 4, -2, false}, {"V", 0, 2, true},   {"W", 1, 2, true},  {"X", 5, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    queue_settings(2);
    IssueCompany company("issue-letters");
    company.change_stock([](stock_rec& s) {
      s.qty_in_stock = 10;
      s.allocated_qty = 5;
      std::snprintf(s.last_movement_date, sizeof s.last_movement_date, "01/01/24");
    });
    stock_settings.move_value = 8;
    int abort_flag = 0;
    EXPECT_EQ(UpdateStockAfterIssue(c.letter, company.handle(), &company.stock(), "05/02/24", -2, "st", &abort_flag,
                                    0, "", 0),
              0);
    const stock_rec s = company.stored();
    EXPECT_DOUBLE_EQ(s.qty_in_stock, 8);
    for (int slot = 0; slot < 10; ++slot) {
      EXPECT_DOUBLE_EQ(s.movement_qty_a[slot], slot == c.slot ? c.change : 0) << slot;
      EXPECT_DOUBLE_EQ(s.movement_qty_b[slot], slot == c.slot ? c.change : 0) << slot;
    }
    EXPECT_DOUBLE_EQ(s.period_slot_qty[2], c.period ? 2 : 0);
    EXPECT_DOUBLE_EQ(s.period_slot_value[2], c.period ? 8 : 0);
    EXPECT_DOUBLE_EQ(s.period_demand[2], c.period ? 2 : 0);
    EXPECT_STREQ(s.last_movement_date, c.period ? "05/02/24" : "01/01/24");
    EXPECT_DOUBLE_EQ(s.on_order_qty, c.letter[0] == 'K' ? 2 : 0);
    EXPECT_DOUBLE_EQ(s.allocated_qty, c.letter[0] == 'S' || c.letter[0] == 'W' ? 3 : 5);
  }
}

// A despatch of 8 on a line allocated 5 adds the other 3 to the row's
// allocated quantity before it issues. In transaction mode the update reads
// the row again, so the 3 come back as the adjustment: the other lines'
// 15 stay allocated. The adjustment serves that one update.
TEST(QueueIssue, ADespatchBeyondItsAllocationLeavesOtherLinesAllocated) {
  queue_settings(2);
  IssueCompany company("issue-alloc-adjust", "", {"DA0651"});
  company.change_stock([](stock_rec& s) {
    s.qty_in_stock = 10;
    s.allocated_qty = 20;
  });
  company.stock().allocated_qty += 3;
  IssueAllocationAdjustment() = 3;
  int abort_flag = 0;
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(UpdateStockAfterIssue("S", company.handle(), &company.stock(), "05/02/24", -8, "op", &abort_flag, 0, "",
                                  0),
            0);
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 15);
  EXPECT_DOUBLE_EQ(IssueAllocationAdjustment(), 0);
}

// Outside a transaction, a stock row another user holds when the issue
// comes to update it: the issue fails and says so, rather than report the
// quantity taken as issued while the stock row shows none; with cost
// queues and without (one company a run: the run's log is the first's).
namespace {

void issue_with_stock_row_held(char method) {
  queue_settings(2, method);
  IssueCompany company("issue-stock-held");
  company.add_queue({"000001", 5, 5, 2.0});
  ASSERT_GE(dbi_unlock(company.handle(), 0), 0);
  fixture::while_row_held_elsewhere(company.run().file("st/stock.m"), kWidget,
                                    [&] { EXPECT_DOUBLE_EQ(company.issue("V", 2), 0); });
  EXPECT_NE(fixture::run_log_text().find("could not be updated, so the issue fails"), std::string::npos)
      << fixture::run_log_text();
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 7);
}

}  // namespace

TEST(QueueIssue, AStockRowThatCannotBeUpdatedFailsTheIssue) { issue_with_stock_row_held('F'); }

TEST(QueueIssue, AStockRowThatCannotBeUpdatedFailsAnIssueWithoutQueues) { issue_with_stock_row_held('\0'); }

// An item without cost queues is issued whole at the cost its cost type
// names; a plain issue is cut to the stock in hand.
TEST(QueueIssue, AnItemWithoutQueuesIssuesAtItsCostType) {
  queue_settings(2, '\0');
  stock_settings.cost_type = 'C';
  IssueCompany company("issue-no-queues");
  company.change_stock([](stock_rec& s) { s.current_cost = 4; });
  EXPECT_DOUBLE_EQ(company.issue("V", 3), 3);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 12);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 4);
  EXPECT_DOUBLE_EQ(company.issue("D", 10, "", "st"), 4);
  EXPECT_NE(fixture::run_log_text().find("Not all of 01WIDGET could be issued"), std::string::npos)
      << fixture::run_log_text();
  const auto history = company.history();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_DOUBLE_EQ(history[0].quantity, -3);
  EXPECT_DOUBLE_EQ(history[0].unit_cost, 4);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 0);
  // A sale may take stock below nothing; an issue from less than nothing
  // issues nothing (not the shortfall as a negative quantity).
  EXPECT_DOUBLE_EQ(company.issue("V", 3), 3);
  EXPECT_DOUBLE_EQ(company.issue("D", 2, "", "st"), 0);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, -3);
}

// "ALLOC_DIAG" "YES": a despatch of 4 on a row with 6 allocated appends one
// line to "diagnost" with the value before and after.
TEST(QueueIssue, ADespatchIsLoggedInTheAllocationDiagnostics) {
  ASSERT_EQ(setenv("ALLOC_DIAG", "YES", 1), 0);
  queue_settings(2);
  IssueCompany company("issue-diagnostics");
  company.add_queue({"000001", 9, 9, 2.0});
  company.change_stock([](stock_rec& s) { s.allocated_qty = 6; });
  EXPECT_DOUBLE_EQ(company.issue("S", 4), 4);
  const std::string log = fixture::read_file(company.run().file("diagnost"));
  ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(log.rfind("= 01WIDGET               ", 0), 0u) << log;
  char values[80];
  std::snprintf(values, sizeof values, " %25.18f %25.18f Ass   fifo_out ", 6.0, 2.0);
  EXPECT_NE(log.find(values), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 4), "  1\n") << log;
  unsetenv("ALLOC_DIAG");
}

// With DA0553 "x" issues from the second queue set (scque.m in the
// directory of "SCFILESDD") and writes its history there (schst.m); memo
// rows stay in the stock directory.
TEST(QueueIssue, TheSecondQueueSetIsIssuedFromWithX) {
  queue_settings(2);
  IssueCompany company("issue-second-set", R"(
system SCFILESDD "sc/"
table scque.m
row
  queue_key "01WIDGET              000001"
  qty_remaining 5.0
  qty_free 5.0
  unit_cost 4.0
  inspected "Y"
table scalloc.m
table schst.m
)",
                       {"DA0553"});
  company.add_queue({"000001", 5, 5, 2.0});
  EXPECT_DOUBLE_EQ(company.issue("x", 2, "", "st"), 2);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 8);
  EXPECT_DOUBLE_EQ(fixture::rows_of<stque_rec>(company.run().file("sc/scque.m"))[0].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 5);  // the first set is untouched
  EXPECT_EQ(fixture::rows_of<stkhst_rec>(company.run().file("sc/schst.m")).size(), 1u);
  EXPECT_TRUE(company.history().empty());
  EXPECT_EQ(company.memos("st/stmem.m").size(), 1u);
  EXPECT_DOUBLE_EQ(company.stored().movement_qty_a[5], 2);  // as X
  // The second set's history stays open: a second issue of the day takes
  // the next counter.
  EXPECT_DOUBLE_EQ(company.issue("x", 1, "", "st"), 1);
  const std::vector<stkhst_rec> rows = fixture::rows_of<stkhst_rec>(company.run().file("sc/schst.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].counter, sizeof rows[0].counter), "000000");
  EXPECT_EQ(std::string(rows[1].counter, sizeof rows[1].counter), "000001");
  EXPECT_TRUE(company.history().empty());
}

// A reservation of the widget's queue record for project PRJ1, and the
// item's reserved total.
void reserve_for_prj1(IssueCompany& company, const char* queue_no, double quantity) {
  stresrv_rec reservation{};
  std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                "%-22.22s%s%-20.20s", "01WIDGET", queue_no, "PRJ1");
  reservation.reserved_qty = quantity;
  ASSERT_TRUE(fixture::write_row(company.run().file("st/stresrv.m"), &reservation, sizeof reservation));
  stockrv_rec total{};
  std::snprintf(total.stock_key, sizeof total.stock_key, "%s", kWidget);
  total.proj_res_qty = quantity;
  ASSERT_TRUE(fixture::write_row(company.run().file("st/stockrv.m"), &total, sizeof total));
}

// With projects, an issue for a project takes the project's reserved stock
// first (its free quantity stays: reserved stock is out of it already),
// lowering the reservation (deleted when used up), the item's reserved
// total and writing an audit row; then free stock in queue order.
TEST(QueueIssue, AProjectsReservationIsIssuedFirst) {
  queue_settings(2);
  IssueCompany company("issue-reserved", R"(
system PR_INSTAL "YES"
table stresrv.m
table strsvaud.m
table stockrv.m
table stkhstsr.m
)",
                       {"DA0558"});
  company.add_queue({"000001", 3, 3, 2.0});
  company.add_queue({"000002", 4, 2, 3.0});  // 2 reserved for PRJ1
  reserve_for_prj1(company, "000002", 2);

  char batch[62] = {};
  int abort_flag = 0;
  EXPECT_DOUBLE_EQ(QueueIssue("V", "op", company.handle(), &company.stock(), 3, "05/02/24", "CUST01", kQueueIssueLine, "sale",
                              "", "", batch, "", &abort_flag, "PRJ1"),
                   3);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 2 * 3.0 + 1 * 2.0);
  const auto queue = company.queue();
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 2);
  EXPECT_DOUBLE_EQ(queue[0].qty_free, 2);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 2);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 2);
  EXPECT_TRUE(fixture::rows_of<stresrv_rec>(company.run().file("st/stresrv.m")).empty());
  EXPECT_DOUBLE_EQ(fixture::rows_of<stockrv_rec>(company.run().file("st/stockrv.m"))[0].proj_res_qty, 0);
  const auto audit = fixture::rows_of<strsvaud_rec>(company.run().file("st/strsvaud.m"));
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(std::string(audit[0].audit_key, 48), "PRJ1                01WIDGET              000002");
  EXPECT_DOUBLE_EQ(audit[0].previous_qty, 2);
  EXPECT_DOUBLE_EQ(audit[0].new_qty, 0);
  EXPECT_STREQ(audit[0].reference1, "op");
  EXPECT_STREQ(audit[0].reference2, kQueueIssueLine);
  EXPECT_STREQ(audit[0].program, "FIFO_OUT");
}

// Two lines of one document taking the same reservation within one second
// meet the audit row of the first: it takes the second's new quantity, and
// the document stands.
TEST(QueueIssue, TwoTakingsOfAReservationInOneSecondShareItsAuditRow) {
  queue_settings(2);
  IssueCompany company("issue-reserved-same-second", R"(
system PR_INSTAL "YES"
system TESTCOMPANY "YES"
table stresrv.m
table strsvaud.m
table stockrv.m
table stkhstsr.m
)",
                       {"DA0558"});
  setenv("CYCLOR_NOW", "2024-02-05 10:00:00", 1);
  company.add_queue({"000001", 4, 0, 3.0});  // 4 reserved for PRJ1
  reserve_for_prj1(company, "000001", 4);

  ASSERT_EQ(dbi_beginx(), 0);
  for (const char* line : {"ORD0000001   1", "ORD0000001   2"}) {
    char batch[62] = {};
    int abort_flag = 0;
    EXPECT_DOUBLE_EQ(QueueIssue("V", "op", company.handle(), &company.stock(), 1, "05/02/24", "CUST01", line, "sale",
                                "", "", batch, "", &abort_flag, "PRJ1"),
                     1);
  }
  EXPECT_EQ(dbi_failedx(), nullptr) << dbi_failedx();
  EXPECT_GE(dbi_commitx(), 0);
  unsetenv("CYCLOR_NOW");
  const auto reservations = fixture::rows_of<stresrv_rec>(company.run().file("st/stresrv.m"));
  ASSERT_EQ(reservations.size(), 1u);
  EXPECT_DOUBLE_EQ(reservations[0].reserved_qty, 2);
  EXPECT_DOUBLE_EQ(fixture::rows_of<stockrv_rec>(company.run().file("st/stockrv.m"))[0].proj_res_qty, 2);
  const auto audit = fixture::rows_of<strsvaud_rec>(company.run().file("st/strsvaud.m"));
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_DOUBLE_EQ(audit[0].previous_qty, 4);
  EXPECT_DOUBLE_EQ(audit[0].new_qty, 2);
}

// A reserved record that cannot be read has not gone: the issue ends there,
// issuing nothing, rather than pass it over for free stock.
TEST(QueueIssue, AReservedRecordThatCannotBeReadEndsTheIssue) {
  queue_settings(2);
  IssueCompany company("issue-reserved-damaged", R"(
system PR_INSTAL "YES"
table stresrv.m
table strsvaud.m
table stockrv.m
table stkhstsr.m
)",
                       {"DA0558"});
  company.add_queue({"000001", 3, 3, 2.0});
  company.add_queue({"000002", 4, 2, 3.0});  // 2 reserved for PRJ1
  stresrv_rec reservation{};
  std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                "%-28.28s%-20.20s", "01WIDGET              000002", "PRJ1");
  reservation.reserved_qty = 2;
  ASSERT_TRUE(fixture::write_row(company.run().file("st/stresrv.m"), &reservation, sizeof reservation));
  ASSERT_EQ(fixture::damage_rows(company.run().file("st/stque.m"),
                                 "WHERE k1 = CAST('01WIDGET              000002' AS BLOB)"),
            1);

  const std::size_t logged = fixture::run_log_text().size();
  char batch[62] = {};
  int abort_flag = 0;
  EXPECT_DOUBLE_EQ(QueueIssue("V", "op", company.handle(), &company.stock(), 3, "05/02/24", "CUST01", kQueueIssueLine,
                              "sale", "", "", batch, "", &abort_flag, "PRJ1"),
                   0);
  EXPECT_EQ(abort_flag, 1);
  const std::string added = fixture::run_log_text().substr(logged);
  EXPECT_NE(added.find("could not be read"), std::string::npos) << added;
  EXPECT_EQ(added.find("no longer on file"), std::string::npos) << added;
  EXPECT_EQ(fixture::rows_of<stresrv_rec>(company.run().file("st/stresrv.m")).size(), 1u);
}

// Two reservations of the project, the first used up and deleted: the
// issue goes on with the next one rather than free stock.
TEST(QueueIssue, AUsedUpReservationIsDeletedAndTheNextOneTaken) {
  queue_settings(2);
  IssueCompany company("issue-reserved-two", R"(
system PR_INSTAL "YES"
table stresrv.m
table strsvaud.m
table stockrv.m
table stkhstsr.m
)",
                       {"DA0558"});
  company.add_queue({"000001", 3, 3, 2.0});  // free
  company.add_queue({"000002", 2, 0, 3.0});  // 2 reserved for PRJ1
  company.add_queue({"000003", 2, 0, 4.0});  // 2 reserved for PRJ1
  for (const char* seq : {"000002", "000003"}) {
    stresrv_rec reservation{};
    std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                  "%-22.22s%-6.6s%-20.20s", kWidget, seq, "PRJ1");
    reservation.reserved_qty = 2;
    ASSERT_TRUE(fixture::write_row(company.run().file("st/stresrv.m"), &reservation, sizeof reservation));
  }
  stockrv_rec total{};
  std::snprintf(total.stock_key, sizeof total.stock_key, "%s", kWidget);
  total.proj_res_qty = 4;
  ASSERT_TRUE(fixture::write_row(company.run().file("st/stockrv.m"), &total, sizeof total));

  char batch[62] = {};
  int abort_flag = 0;
  EXPECT_DOUBLE_EQ(QueueIssue("V", "op", company.handle(), &company.stock(), 4, "05/02/24", "CUST01", kQueueIssueLine,
                              "sale", "", "", batch, "", &abort_flag, "PRJ1"),
                   4);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 2 * 3.0 + 2 * 4.0);
  const auto queue = company.queue();
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 3);
  EXPECT_TRUE(fixture::rows_of<stresrv_rec>(company.run().file("st/stresrv.m")).empty());
  EXPECT_DOUBLE_EQ(fixture::rows_of<stockrv_rec>(company.run().file("st/stockrv.m"))[0].proj_res_qty, 0);
  EXPECT_EQ(fixture::rows_of<strsvaud_rec>(company.run().file("st/strsvaud.m")).size(), 2u);
}

// The item's reserved total is lowered with the reservation rows: one that
// another user holds past the wait refuses the document rather than stay
// too high.
TEST(QueueIssue, AReservedTotalHeldElsewhereFailsTheDocument) {
  queue_settings(2);
  IssueCompany company("issue-reserved-total", R"(
system PR_INSTAL "YES"
table stockrv.m
)",
                       {"DA0558"});
  stockrv_rec total{};
  std::snprintf(total.stock_key, sizeof total.stock_key, "%s", kWidget);
  total.proj_res_qty = 4;
  const std::string path = company.run().file("st/stockrv.m");
  ASSERT_TRUE(fixture::write_row(path, &total, sizeof total));
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(ReduceStockReservedTotal(kWidget, 1), -1);
  EXPECT_EQ(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_DOUBLE_EQ(fixture::rows_of<stockrv_rec>(path)[0].proj_res_qty, 3);
  FileCloseAll();
  fixture::while_row_held_elsewhere(path, kWidget, [&] {
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(ReduceStockReservedTotal(kWidget, 1), 0);
    ASSERT_NE(dbi_failedx(), nullptr);
    EXPECT_NE(std::string(dbi_failedx()).find("held by another user"), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
  });
}

// A record another user holds is passed over by a run without an operator,
// which says so in its log and takes the next one.
TEST(QueueIssue, ARecordAnotherUserHoldsIsPassedOverWithoutAnOperator) {
  queue_settings(2);
  IssueCompany company("issue-held");
  company.add_queue({"000001", 3, 3, 2.0});
  company.add_queue({"000002", 4, 4, 3.0});
  const std::string queue_path = company.run().file("st/stque.m");
  int holder = -1;
  // The other user's answer: 0 when it issued 2 and logged the held record.
  const int answer = fixture::with_row_held(
      [&] {
        // The issuing run takes the stock row; this process holds the record.
        dbi_unlock(company.handle(), 0);
        holder = dbi_open(queue_path.c_str(), 1, 0, 0);
        char key[121] = "01WIDGET              000001";
        stque_rec held{};
        EXPECT_GE(dbi_read(holder, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
      },
      [](char) {},
      [&] {
        // A process of its own opens the stock table itself.
        const int own = dbi_open(company.run().file("st/stock.m").c_str(), 1, 0, 0);
        char key[121];
        std::snprintf(key, sizeof key, "%s", kWidget);
        stock_rec stock{};
        if (dbi_read(own, readmode::exact, key, 1, lockflag::lock, &stock, sizeof stock) < 0) return 3;
        char batch[62] = {};
        int abort_flag = 0;
        if (QueueIssue("V", "op", own, &stock, 2, "05/02/24", "CUST01", kQueueIssueLine, "sale", "", "memo", batch, "",
                       &abort_flag, "") != 2)
          return 1;
        return fixture::run_log_text().find("000001 is in use by another user") != std::string::npos ? 0 : 2;
      });
  dbi_close(holder, 0);
  EXPECT_EQ(answer, 0);
  EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(company.queue()[1].qty_remaining, 2);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 5);
}

// The project a movement is posted to: the account itself for D, I and J,
// the customer's project for sales (none without DA0432), none otherwise.
TEST(QueueIssue, TheProjectOfAMovement) {
  fixture::RunCompany company("", "issue-project");
  for (const char* letter : {"D", "I", "J"}) EXPECT_STREQ(MovementProjectCode(letter, "PRJ9"), "PRJ9") << letter;
  for (const char* letter : {"S", "V", "R", "B", "T"}) EXPECT_STREQ(MovementProjectCode(letter, "CUST01"), "") << letter;
}

// With works orders keeping their allocations apart and back orders on, an
// issue other than R, S, V, W and N takes no more than the stock free of
// allocations.
TEST(QueueIssue, AnIssueKeepsToStockFreeOfAllocations) {
  queue_settings(2);
  IssueCompany company("issue-free-limit", "system BMSPALLOCS \"YES\"\nsystem OPBACKORD \"YES\"\n");
  company.add_queue({"000001", 7, 7, 2.0});
  company.change_stock([](stock_rec& s) { s.allocated_qty = 4; });
  EXPECT_DOUBLE_EQ(company.issue("D", 5, "", "st"), 3);
  EXPECT_DOUBLE_EQ(company.issue("V", 2), 2);  // a sale is not limited
  EXPECT_DOUBLE_EQ(company.queue()[0].qty_remaining, 2);
}

// Records chosen on the batch screen are issued as the automatic issue
// takes them: the status quantity of the record's code comes down too. A
// return to a supplier without a batch is chosen on the screen: record
// 000001 tagged (F5), taken (F9), the 2 still needed confirmed (F9).
TEST(QueueIssue, ARecordChosenOnTheScreenLowersItsStatusQuantity) {
  queue_settings(0);
  IssueCompany company("issue-chosen-status", R"(
table stquea.m
row
  queue_key "01WIDGET              000001"
  status_code "QC"
table ststcode.m
table ststataud.m
table stheldaud.m
)",
                       {"DA0545"}, "<F5>\n<F9>\n<F9>\n");
  company.add_queue({"000001", 3, 3, 2.0});
  ststcode_rec qc{};
  std::snprintf(reinterpret_cast<char*>(&qc), 36, "%s%s%-10.10s", kWidget, kStatusCodeType, "QC");
  qc.status_qty = 3;
  ASSERT_TRUE(fixture::write_row(company.run().file("st/ststcode.m"), &qc, sizeof qc));
  company.change_stock([](stock_rec& s) { s.batch_flag[0] = 'B'; });
  EXPECT_DOUBLE_EQ(company.issue("B", 2, "", "st"), 2) << company.run().capture();
  EXPECT_DOUBLE_EQ(company.queue()[0].qty_free, 1);
  const auto quantities = fixture::rows_of<ststcode_rec>(company.run().file("st/ststcode.m"));
  ASSERT_EQ(quantities.size(), 1u);
  EXPECT_DOUBLE_EQ(quantities[0].status_qty, 1);
}

// An issue posts its value (the stock account down, the sales issue account
// up) and takes what it issued off the status quantity of the record's code.
TEST(QueueIssue, AnIssueIsPostedAndLowersItsStatusQuantity) {
  queue_settings(2);
  IssueCompany company("issue-posted", R"(
system STNLMOVTYP "A"
system STNLBSACC "1000-00"
system STNLOPIACC "5000-00"
table stnlmov.m
table stquea.m
row
  queue_key "01WIDGET              000001"
  status_code "QC"
table ststcode.m
table ststataud.m
table stheldaud.m
)",
                       {"DA0545"});
  company.add_queue({"000001", 3, 3, 2.0});
  ststcode_rec qc{};
  std::snprintf(reinterpret_cast<char*>(&qc), 36, "%s%s%-10.10s", kWidget, kStatusCodeType, "QC");
  qc.status_qty = 3;
  ASSERT_TRUE(fixture::write_row(company.run().file("st/ststcode.m"), &qc, sizeof qc));
  EXPECT_DOUBLE_EQ(company.issue("V", 2), 2);
  const auto quantities = fixture::rows_of<ststcode_rec>(company.run().file("st/ststcode.m"));
  ASSERT_EQ(quantities.size(), 1u);
  EXPECT_DOUBLE_EQ(quantities[0].status_qty, 1);
  const auto posted = fixture::rows_of<stnlmov_rec>(company.run().file("st/stnlmov.m"));
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(std::string(posted[0].account, 7), "1000-00");
  EXPECT_DOUBLE_EQ(posted[0].amount, -4);
  EXPECT_EQ(std::string(posted[1].account, 7), "5000-00");
  EXPECT_DOUBLE_EQ(posted[1].amount, 4);
}

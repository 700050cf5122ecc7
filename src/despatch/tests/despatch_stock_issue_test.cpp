// The stock issue of a despatched line: what is issued against stock and
// allocation, and the line's unit cost in the order's currency.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string stock_row(double in_stock, double allocated) {
  return "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  618 " + std::to_string(in_stock) + "\n  626 " +
         std::to_string(allocated) + "\n  602 \"N\"\n  674 8.0\n";
}

struct issue_case {
  std::string keys;  // the test's own system keys
  std::string mode;
  int whole_order;
  double in_stock, allocated_stock;
  double ordered, allocated, despatched;
  std::string stock_fields = "";  // more fields of the stock row
  double queued = 0;              // one cost-queue record of this much
};

struct issue_result {
  opdet_rec line;
  stock_rec stock;
  std::string capture;
  std::vector<stmem_rec> memos;  // the order memo rows the issue wrote
};

// around, when given, runs the issue (its argument) as the test needs it.
using issue_around = std::function<void(DespatchCompany&, despatch_run&, const std::function<void()>&)>;

issue_result run_issue(const issue_case& c, void (*adjust)(despatch_run&) = nullptr,
                       const std::vector<std::string>& features = {}, const issue_around& around = nullptr) {
  DespatchCompany company(c.keys + stock_row(c.in_stock, c.allocated_stock) + c.stock_fields, "desp_stock_issue", features,
                          "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  if (c.queued > 0) {
    stque_rec queue{};
    std::snprintf(queue.queue_key, sizeof queue.queue_key, "%-22.22s%s", "01P1", "000001");
    std::snprintf(queue.product, sizeof queue.product + sizeof queue.serial_no, "%-20.20s%-20.20s", "P1", "");
    queue.qty_remaining = queue.qty_free = c.queued;
    queue.unit_cost = 8;
    std::snprintf(queue.inspected, sizeof queue.inspected, "Y");
    FillQueueDateKeys(&queue, false);
    EXPECT_TRUE(fixture::write_row(company.file("st/stque.m"), &queue, sizeof queue));
  }
  despatch_run run;
  EXPECT_FALSE(despatch_start_up(run, c.mode.c_str(), "0000000100", "").has_value());
  std::memcpy(run.header.order_no, "0000000100", 10);
  std::strcpy(run.header.customer, "C1");
  std::strcpy(run.header.date_despatched, "02/01/25");
  std::strcpy(run.header.date_entered, "30/12/24");
  run.whole_order = c.whole_order;
  opdet_rec& line = run.line;
  std::memcpy(line.order_no, opdet_key("0000000100", 1).data(), opdet_key_length);
  line.line_type[0] = opdet_line_type::stock;
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "P1");
  line.qty_ordered = c.ordered;
  line.qty_allocated = c.allocated;
  line.qty_despatched = c.despatched;
  run.line_qty_decimals = 2;
  if (adjust) adjust(run);
  const auto issue = [&] { run.gosub.call("update_stock", [&] { update_stock(run); }); };
  if (around)
    around(company, run, issue);
  else
    issue();
  issue_result result{run.line, {}, company.capture(), fixture::rows_of<stmem_rec>(company.file("op/opmem.m"))};
  EXPECT_TRUE(fixture::read_row(company.file("st/stock.m"), "01P1                  ", &result.stock,
                                sizeof result.stock));
  return result;
}

const std::string weighted = "system OPWTCOST \"YES\"\n";
const std::string fifo_queues =
    "system STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\nsystem OPBACKORD \"YES\"\nsystem BMWOBOMODE \"YES\"\n";

TEST(DespatchStockIssue, ForeignCurrencyCostAndItsRate) {
  const issue_result r = run_issue({weighted, "N", -1, 5, 1, 1, 1, 1}, [](despatch_run& run) {
    run.currency_code = "USD";
    run.order_rate.rate = 1.25;
    run.order_rate.currency_operator[0] = '/';
  });
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 1);
  EXPECT_DOUBLE_EQ(r.line.cost, 10.00);
  EXPECT_EQ(std::string(r.line.line_ref + 14, 12), "/1.250000000") << r.line.line_ref;
  EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 4);
  EXPECT_DOUBLE_EQ(r.stock.allocated_qty, 0);
}

TEST(DespatchStockIssue, BaseCurrencyCostAndNothingDespatched) {
  const issue_result base = run_issue({weighted, "N", -1, 5, 1, 1, 1, 1});
  EXPECT_DOUBLE_EQ(base.line.cost, 8.00);
  EXPECT_EQ(std::string(base.line.line_ref + 14, 1), std::string(1, '\0'));
  const issue_result none = run_issue({weighted, "N", -1, 5, 1, 1, 1, 0},
                                      [](despatch_run& run) { run.line.cost = 7.5; });
  EXPECT_DOUBLE_EQ(none.line.cost, 0);
  EXPECT_DOUBLE_EQ(none.stock.qty_in_stock, 5);
  const issue_result kept = run_issue({weighted + "system OPAMENDCST \"YES\"\n", "N", -1, 5, 1, 1, 1, 0},
                                      [](despatch_run& run) { run.line.cost = 7.5; });
  EXPECT_DOUBLE_EQ(kept.line.cost, 7.5);
}

TEST(DespatchStockIssue, BackOrdersIssueWhatIsInStock) {
  const issue_result r = run_issue({weighted + "system OPBACKORD \"YES\"\n", "N", -1, 3, 5, 5, 5, 5});
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 3);
  EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 0);
  EXPECT_NE(r.capture.find("Not enough stock of 01P1"), std::string::npos) << r.capture;
}

// Line by line, 12 against an allocation of 10 raises the allocation by 2
// before the issue takes all 12 of it.
TEST(DespatchStockIssue, LineByLineAboveTheAllocation) {
  const issue_result r = run_issue({weighted, "", 0, 20, 10, 10, 10, 12});
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 12);
  EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 8);
  EXPECT_DOUBLE_EQ(r.stock.allocated_qty, 0);
}

// The same with 15 more allocated to other lines, in transaction mode
// (DA0651), where the issue reads the stock row again before it changes
// it: the other lines' 15 stay allocated.
TEST(DespatchStockIssue, AboveTheAllocationLeavesOtherLinesAllocated) {
  const issue_result r = run_issue({weighted, "", 0, 20, 25, 10, 10, 12}, nullptr, {"DA0651"});
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 12);
  EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 8);
  EXPECT_DOUBLE_EQ(r.stock.allocated_qty, 15);
}

// In a bulk despatch of a transport load the stock row takes the order's
// despatch date as its movement date, even one before the date it had; a
// bulk despatch of a list leaves it to the issue.
TEST(DespatchStockIssue, ALoadDespatchDatesTheStockRow) {
  for (const bool by_load : {true, false}) {
    const issue_result r =
        run_issue({weighted, "N", -1, 5, 1, 1, 1, 1, "  356 \"10/01/25\"\n"},
                  by_load ? [](despatch_run& run) { run.bulk_mode = run.by_load = -1; }
                          : [](despatch_run& run) { run.bulk_mode = -1; },
                  {"DA0746", "DA0820"});
    EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 4) << by_load;
    EXPECT_STREQ(r.stock.last_movement_date, by_load ? "02/01/25" : "10/01/25") << by_load;
  }
}

// A bundle component the cost queues cannot supply: the repeated issue ends
// when a round issues nothing, and the line keeps what was issued.
TEST(DespatchStockIssue, ComponentQueuesCannotSupplyEndsTheRepeat) {
  const issue_result r = run_issue({weighted + fifo_queues, "N", -1, 5, 2, 2, 2, 2}, [](despatch_run& run) {
    std::memcpy(run.line.bundle_link, "B   1", 5);
  });
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 0) << r.capture;
  EXPECT_DOUBLE_EQ(r.line.cost, 0);
  EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 5);
}

// An issue from the cost queues leaves a memo row of the line that carries
// the order's date entered in its batch text.
TEST(DespatchStockIssue, QueueMemoCarriesTheDateEntered) {
  issue_case c{weighted + fifo_queues, "N", -1, 5, 2, 2, 2, 2};
  c.queued = 5;
  const issue_result r = run_issue(c);
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 2) << r.capture;
  ASSERT_EQ(r.memos.size(), 1u) << r.capture;
  EXPECT_DOUBLE_EQ(r.memos[0].quantity, 2);
  EXPECT_STREQ(r.memos[0].batch, "30/12/24");
}

// A despatch run for the release programs ("N") has no operator at its
// lines: a product kept by batch is issued from its queue records by
// itself, where an operator would be asked whether to choose the batches.
TEST(DespatchStockIssue, ARunWithoutAnOperatorAtItsLinesIssuesBatchesByItself) {
  issue_case c{weighted + fifo_queues, "N", -1, 5, 2, 2, 2, 2};
  c.stock_fields = "  602 \"B\"\n";
  c.queued = 5;
  const issue_result r = run_issue(c);
  EXPECT_EQ(r.capture.find("Choose on screen"), std::string::npos) << r.capture;
  EXPECT_DOUBLE_EQ(r.line.qty_despatched, 2) << r.capture;
  ASSERT_EQ(r.memos.size(), 1u) << r.capture;
  EXPECT_DOUBLE_EQ(r.memos[0].quantity, 2);
}

// In transaction mode an issue whose stock row another user holds gives up
// the order's transaction: the order's document has failed, so that nothing
// its caller writes after it stands, and the stock stays as it was.
TEST(DespatchStockIssue, AnIssueThatLosesTheTransactionFailsTheDocument) {
  for (const std::string mode : {"N", "A"}) {
    SCOPED_TRACE(mode);
    bool failed = false;
    const issue_result r = run_issue(
        {weighted, "N", -1, 5, 1, 1, 1, 1}, nullptr, {"DA0651"},
        [&](DespatchCompany& company, despatch_run& run, const std::function<void()>& issue) {
          ascii_import_ctx ascii{};
          run.run_mode = mode;  // the file mode ("A") as its driver has set it up
          if (mode == "A") run.ascii = &ascii;
          ASSERT_GE(dbi_beginx(), 0);
          fixture::while_row_held_elsewhere(company.file("st/stock.m"), "01P1                  ", issue);
          failed = despatch_document_failed(run) != 0;
          dbi_abortx();
        });
    EXPECT_TRUE(failed) << r.capture;
    EXPECT_DOUBLE_EQ(r.stock.qty_in_stock, 5);
  }
}

}  // namespace

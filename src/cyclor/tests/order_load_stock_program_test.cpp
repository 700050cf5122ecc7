// Stock lines of the order load run as the real program on variants of the
// demonstration company: back orders from short free stock, allocation
// switched off, an invoice with a refused line put on hold, and a credit
// note that brings stock back and lowers the customer's order balance, and
// the period demand that issues and returns through the cost queues book.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/order_header.h"
#include "src/cyclor/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/salesledger/slcust_table.h"
#include "src/stock/stock_table.h"
#include "tools/fixture.h"
#include "tools/test_company.h"

namespace fs = std::filesystem;

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

std::string demo_with(const Edits& edits) {
  std::string text = fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/demo_company.fix");
  for (const auto& [from, to] : edits) {
    std::size_t at = 0;
    bool found = false;
    while ((at = text.find(from, at)) != std::string::npos) {
      text.replace(at, from.size(), to);
      at += to.size();
      found = true;
    }
    EXPECT_TRUE(found) << from;
  }
  return text;
}

class LoadedCompany {
 public:
  LoadedCompany(const Edits& edits, const char* tag, const char* mode)
      : company_(demo_with(edits), tag) {
    run_ = run_cyclor(company_.path(), std::string("op:opogen ") + mode, "2\nFEB<F9>\n",
                      "CYCLOR_NOW='2025-01-31 09:30:00'");
  }
  const ProgramRun& run() const { return run_; }

  template <class Row>
  Row row(const char* table, const std::string& key) const {
    Row found;
    std::memset(&found, 0, sizeof found);
    const int handle = dbi_open(company_.file(table).c_str(), 0, 0, 0);
    EXPECT_GE(handle, 0) << table;
    EXPECT_GE(dbi_read(handle, readmode::exact, key.c_str(), 1, lockflag::none, &found, sizeof found), 0) << key;
    dbi_close(handle, 0);
    return found;
  }
  ophead_rec header(const char* order_no) const { return row<ophead_rec>("op/ophead.m", ophead_key(order_no)); }
  opdet_rec line(const char* order_no, int lineno) const {
    return row<opdet_rec>("op/opdet.m", opdet_key(order_no, lineno));
  }
  stock_rec widget() const { return row<stock_rec>("st/stock.m", "01WIDGET              "); }
  double balance(const char* customer) const {
    char key[16];
    std::snprintf(key, sizeof key, "%-8.8s", customer);
    return row<slcust_rec>("sl/slcust.m", key).order_balance;
  }
  std::string system_log() const { return fixture::read_file(company_.file("system.log")); }
  std::string report() const {
    const std::string directory = company_.path() + "/spool";
    std::stringstream text;
    if (fs::exists(directory))
      for (const auto& entry : fs::directory_iterator(directory)) text << std::ifstream(entry.path()).rdbuf();
    return text.str();
  }

 private:
  fixture::TestCompany company_;
  ProgramRun run_;
};

}  // namespace

TEST(OrderLoadStock, ShortFreeStockIsAllocatedAndTheRestBackOrdered) {
  struct Case {
    const char* what;
    Edits edits;
    double first_allocated, second_allocated, stock_allocated, stock_back_ordered;
  } cases[] = {
      // 4 free: the order for 10 gets 4, the order for 4 then gets none.
      {"four free", {{"allocated_qty 0.0", "allocated_qty 96.0"}}, 4, 0, 100, 10},
      {"allocation from stock off", {{"system OLALLOCSTK \"YES\"", "system OLALLOCSTK \"NO\""}}, 0, 0, 0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadedCompany company(c.edits, "load-back-order", "O");
    ASSERT_EQ(company.run().status, 0) << company.run().output;
    const opdet_rec first = company.line("000101", 1);
    EXPECT_DOUBLE_EQ(first.qty_ordered, 10);
    EXPECT_DOUBLE_EQ(first.qty_allocated, c.first_allocated);
    EXPECT_EQ(first.order_line_status[0], 'B');
    const opdet_rec second = company.line("000102", 2);
    EXPECT_DOUBLE_EQ(second.qty_allocated, c.second_allocated);
    EXPECT_EQ(second.order_line_status[0], 'B');
    EXPECT_EQ(company.header("000101").status[0], '4');
    EXPECT_EQ(company.header("000102").status[0], '4');
    const stock_rec widget = company.widget();
    EXPECT_DOUBLE_EQ(widget.allocated_qty, c.stock_allocated);
    EXPECT_DOUBLE_EQ(widget.back_order_qty, c.stock_back_ordered);
    EXPECT_NE(company.report().find("Back Order"), std::string::npos);
  }
}

TEST(OrderLoadStock, AnInvoiceWithARefusedStockLineIsHeld) {
  const LoadedCompany company({{"qty_in_stock 100.0", "qty_in_stock 5.0"}}, "load-invoice-hold", "I");
  ASSERT_EQ(company.run().status, 0) << company.run().output;
  const ophead_rec held = company.header("000501");
  EXPECT_EQ(held.status[0], '7');
  EXPECT_EQ(held.hold_indicator[0], 'H');
  EXPECT_EQ(company.line("000501", 1).line_type[0], 'C');  // the stock line was refused
  const ophead_rec loaded = company.header("000502");
  EXPECT_EQ(loaded.hold_indicator[0], ' ');
  const opdet_rec widget_line = company.line("000502", 2);
  EXPECT_DOUBLE_EQ(widget_line.qty_despatched, 4);
  EXPECT_EQ(widget_line.order_line_status[0], 'D');
  const stock_rec widget = company.widget();
  EXPECT_DOUBLE_EQ(widget.qty_in_stock, 1);
  EXPECT_DOUBLE_EQ(widget.movement_qty_a[0], 4);  // sold
  const std::string report = company.report();
  EXPECT_NE(report.find("Order No. 000501    , w/h 01, product WIDGET               stock not available."),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Despatched"), std::string::npos);
  EXPECT_NE(report.find("    Desp Qty"), std::string::npos);
}

TEST(OrderLoadStock, ACreditNoteTakesStockBackAndLowersTheOrderBalance) {
  const LoadedCompany company({{"\"STD002", "\"CN0002"}}, "load-credit-note", "I");
  ASSERT_EQ(company.run().status, 0) << company.run().output;
  const ophead_rec credit = company.header("CN000501");
  EXPECT_EQ(std::string(credit.tran_code3, strnlen(credit.tran_code3, sizeof credit.tran_code3)), "CN0002    ");
  const opdet_rec returned = company.line("CN000501", 2);
  EXPECT_DOUBLE_EQ(returned.qty_despatched, 4);
  EXPECT_DOUBLE_EQ(company.widget().qty_in_stock, 100 - 10 + 4);  // the invoice's 10 out, 4 back
  EXPECT_DOUBLE_EQ(company.balance("CUST02"), -140.00);
  EXPECT_DOUBLE_EQ(company.balance("CUST01"), 90.00);
  EXPECT_NE(company.report().find("Credit Note"), std::string::npos) << company.report();
}

// Issues and returns through the cost queues: the demand of the stock period
// follows the issues ("OPINDEMAND" "UPDATE"); a return takes it back only
// for the order kinds "OPCNDEMAND" names, but its change is logged either way.
TEST(OrderLoadStock, IssuesThroughTheQueuesBookThePeriodDemand) {
  const Edits queues = {{"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""},
                        {"system OPINDEMAND \"NOUPDATE\"", "system OPINDEMAND \"UPDATE\""},
                        {"system OPCNSTOCK \"NO\"", "system OPCNSTOCK \"YES\""},
                        {"table stmem.m", "table stque.m\nrow\n  queue_key \"01WIDGET              000001\"\n"
                                          "  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 6.0\n"
                                          "  inspected \"Y\"\ntable stalloc.m\ntable stmem.m"}};
  struct Case {
    const char* what;
    Edits extra;
    double demand;
    int log_entries;
  } cases[] = {
      {"two invoices", {}, 14, 2},
      {"an invoice and a credit note", {{"\"STD002", "\"CN0002"}}, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edits edits = queues;
    edits.insert(edits.end(), c.extra.begin(), c.extra.end());
    const LoadedCompany company(edits, "load-period-demand", "I");
    ASSERT_EQ(company.run().status, 0) << company.run().output;
    EXPECT_DOUBLE_EQ(company.widget().period_demand[0], c.demand);
    const std::string log = company.system_log();
    int entries = 0;
    for (std::size_t at = 0; (at = log.find("Period demand change", at)) != std::string::npos; ++at) ++entries;
    EXPECT_EQ(entries, c.log_entries) << log;
  }
}

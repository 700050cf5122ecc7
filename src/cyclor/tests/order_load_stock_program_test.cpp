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

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/demo_kit.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace fs = std::filesystem;

namespace {

using demo_kit::demo_with;
using demo_kit::Edits;
using demo_kit::with_kit;

class LoadedCompany {
 public:
  LoadedCompany(const Edits& edits, const char* tag, const char* mode, const char* keys = "2\nFEB<F9>\n")
      : company_(demo_with(edits), tag) {
    run_ = run_cyclor(company_.path(), std::string("op:opogen ") + mode, keys, "CYCLOR_NOW='2025-01-31 09:30:00'");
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
  template <class Row>
  std::vector<Row> rows(const char* table) const {
    std::vector<Row> found;
    const int handle = dbi_open(company_.file(table).c_str(), 0, 0, 0);
    Row row;
    char key[121] = {};
    for (int mode = readmode::first; handle >= 0 && dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0;
         mode = readmode::next)
      found.push_back(row);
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
  ASSERT_EQ(company.run().status, 4) << company.run().output;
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

// The demonstration company with FIFO cost queues: one queue record of 100
// WIDGET at 6.00, and the allocation table.
const Edits queue_edits = {{"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""},
                           {"system OPCNSTOCK \"NO\"", "system OPCNSTOCK \"YES\""},
                           {"table stmem.m", "table stque.m\nrow\n  queue_key \"01WIDGET              000001\"\n"
                                             "  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 6.0\n"
                                             "  inspected \"Y\"\ntable stalloc.m\ntable stmem.m"}};

// Through the cost queues an order's stock line is allocated to the line
// ("S" and its line key), and a credit note's return comes back as a new
// queue record under the credit note's number, with its history row.
TEST(OrderLoadStock, TheQueuesAllocateOrderLinesAndTakeReturnsBack) {
  {
    const LoadedCompany company(queue_edits, "load-queue-allocation", "O");
    ASSERT_EQ(company.run().status, 0) << company.run().output;
    const auto allocations = company.rows<stalloc_rec>("st/stalloc.m");
    ASSERT_EQ(allocations.size(), 2u);
    EXPECT_EQ(std::string(allocations[0].queue_key, 43), "01WIDGET              000001S000101       1");
    EXPECT_DOUBLE_EQ(allocations[0].qty_allocated, 10);
    EXPECT_EQ(std::string(allocations[1].queue_key, 43), "01WIDGET              000001S000102       2");
    EXPECT_DOUBLE_EQ(allocations[1].qty_allocated, 4);
    const auto queue = company.rows<stque_rec>("st/stque.m");
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_DOUBLE_EQ(queue[0].qty_free, 86);
    EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 100);
    EXPECT_DOUBLE_EQ(company.widget().allocated_qty, 14);
  }
  Edits credit = queue_edits;
  credit.push_back({"\"STD002", "\"CN0002"});
  const LoadedCompany company(credit, "load-queue-return", "I");
  ASSERT_EQ(company.run().status, 0) << company.run().output;
  const auto queue = company.rows<stque_rec>("st/stque.m");
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 90);
  EXPECT_STREQ(queue[1].queue_key, "01WIDGET              000002");
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 4);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 4);
  EXPECT_STREQ(queue[1].batch, "CN000501  ");
  EXPECT_DOUBLE_EQ(company.widget().qty_in_stock, 94);
  EXPECT_DOUBLE_EQ(company.widget().movement_qty_a[7], 4);  // returned
  // The invoice's sale: its memo row, both movement tables and the period.
  const auto memos = company.rows<stmem_rec>("op/opmem.m");
  ASSERT_EQ(memos.size(), 1u);
  EXPECT_EQ(std::string(memos[0].queue_key, 34), "01WIDGET              000001999999");
  EXPECT_DOUBLE_EQ(memos[0].quantity, 10);
  EXPECT_EQ(std::string(memos[0].reference, 14), "000502       1");
  EXPECT_DOUBLE_EQ(company.widget().movement_qty_a[0], 10);
  EXPECT_DOUBLE_EQ(company.widget().movement_qty_b[0], 10);
  EXPECT_DOUBLE_EQ(company.widget().period_slot_qty[0], 10);
  EXPECT_DOUBLE_EQ(company.widget().period_slot_value[0], 60.00);
  const auto history = company.rows<stkhst_rec>("st/stkhst.m");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_DOUBLE_EQ(history[0].quantity, -10);
  EXPECT_STREQ(history[0].history_type, "Sale");
  EXPECT_DOUBLE_EQ(history[1].quantity, 4);
  EXPECT_STREQ(history[1].history_type, "Cust");
  EXPECT_STREQ(history[1].reference, "CN000501  ");
}

// Issues and returns through the cost queues: the demand of the stock period
// follows the issues ("OPINDEMAND" "UPDATE"); a return takes it back only
// for the order kinds "OPCNDEMAND" names, but its change is logged either way.
TEST(OrderLoadStock, IssuesThroughTheQueuesBookThePeriodDemand) {
  Edits queues = queue_edits;
  queues.push_back({"system OPINDEMAND \"NOUPDATE\"", "system OPINDEMAND \"UPDATE\""});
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
    // Each line's change and its demand change in the quantity decimals' format.
    char both[64];
    std::snprintf(both, sizeof both, "%20s %20s", "10.00", "10.00");
    EXPECT_NE(log.find(both), std::string::npos) << log;
  }
}
// With "OPINDEMAND" asking, the operator is asked once, before the first
// order's transaction, whether the issues book the period demand; each
// order's issues take that answer, and nothing waits for a key while an
// order is held.
TEST(OrderLoadStock, TheDemandQuestionOfAnInvoiceLoadIsAskedOnceBeforeItsOrders) {
  Edits edits = queue_edits;
  edits.push_back({"system OPINDEMAND \"NOUPDATE\"", "system OPINDEMAND \"ASK\""});
  struct Case {
    const char* key;
    double demand;
  };
  for (const Case& c : {Case{"<F4>", 14}, Case{"<F8>", 0}}) {
    SCOPED_TRACE(c.key);
    const LoadedCompany company(edits, (std::string("load-demand-asked-") + (c.key + 1)).c_str(), "I",
                                (std::string("2\nFEB<F9>\n") + c.key + "\n").c_str());
    ASSERT_EQ(company.run().status, 0) << company.run().output;
    EXPECT_DOUBLE_EQ(company.widget().period_demand[0], c.demand);
  }
}

// The load has no operator at its lines: an invoice's issue of a product
// kept by batch takes its queue records by itself, where an operator would
// be asked whether to choose the batches (inside the order's transaction).
TEST(OrderLoadStock, AnInvoicesBatchIssueTakesItsRecordsWithoutAQuestion) {
  Edits edits = queue_edits;
  edits.push_back({"system STBATINFO \"NO\"", "system STBATINFO \"YES\""});
  edits.push_back({"  stock_type \"\"           # not a bundle", "  stock_type \"\"\n  batch_flag \"B\""});
  const LoadedCompany company(edits, "load-batch-issue", "I");
  ASSERT_EQ(company.run().status, 0) << company.run().output << company.run().capture;
  EXPECT_EQ(company.run().capture.find("batches"), std::string::npos) << company.run().capture;
  const auto queue = company.rows<stque_rec>("st/stque.m");
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 86);  // both invoices' lines issued from it
  EXPECT_DOUBLE_EQ(company.widget().qty_in_stock, 86);
}

namespace {

stock_rec stock_of(const LoadedCompany& company, const char* product) {
  char key[32];
  std::snprintf(key, sizeof key, "01%-20.20s", product);
  return company.row<stock_rec>("st/stock.m", key);
}

}  // namespace

TEST(OrderLoadStock, ABundleLineExplodesIntoItsComponentsAllocatedInWholeBundles) {
  struct Case {
    const char* what;
    const char* bolt_free;
    double kits_allocated, bolts_allocated, nuts_allocated;
    char status;
  } cases[] = {
      {"enough for all", "50.0", 6, 12, 6, ' '},
      // 5 bolts make 2 whole kits: the other 4 stay on back order, for every component.
      {"short of bolts", "5.0", 2, 4, 2, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadedCompany company(with_kit(c.bolt_free), "load-bundle", "O");
    ASSERT_EQ(company.run().status, 0) << company.run().output;
    const opdet_rec kit = company.line("000101", 3);
    EXPECT_EQ(kit.line_type[0], 'B');
    EXPECT_DOUBLE_EQ(kit.qty_ordered, 6);
    EXPECT_DOUBLE_EQ(kit.qty_allocated, c.kits_allocated);
    EXPECT_EQ(kit.order_line_status[0], c.status);
    EXPECT_DOUBLE_EQ(kit.cost, 2 * 1.5 + 1.5);

    const opdet_rec bolt = company.line("000101", 4), nut = company.line("000101", 5);
    EXPECT_EQ(std::string(bolt.product, 4), "BOLT");
    EXPECT_EQ(std::string(nut.product, 3), "NUT");
    EXPECT_EQ(std::string(bolt.bundle_link, 5), "B   3");
    EXPECT_EQ(std::string(nut.bundle_link, 5), "B   3");
    EXPECT_DOUBLE_EQ(bolt.qty_ordered, 12);
    EXPECT_DOUBLE_EQ(nut.qty_ordered, 6);
    EXPECT_DOUBLE_EQ(bolt.qty_allocated, c.bolts_allocated);
    EXPECT_DOUBLE_EQ(nut.qty_allocated, c.nuts_allocated);
    EXPECT_EQ(bolt.order_line_status[0], c.status);
    EXPECT_EQ(company.line("000101", 6).line_type[0], 'C');  // the order's closing comment follows

    const stock_rec bolts = stock_of(company, "BOLT"), nuts = stock_of(company, "NUT"), kits = stock_of(company, "KIT");
    EXPECT_DOUBLE_EQ(bolts.allocated_qty, c.bolts_allocated);
    EXPECT_DOUBLE_EQ(bolts.back_order_qty, 12 - c.bolts_allocated);
    EXPECT_DOUBLE_EQ(nuts.allocated_qty, c.nuts_allocated);
    EXPECT_DOUBLE_EQ(nuts.back_order_qty, 6 - c.nuts_allocated);
    EXPECT_DOUBLE_EQ(kits.allocated_qty, 0);  // the bundle holds no stock of its own
    EXPECT_EQ(company.header("000101").status[0], c.status == 'B' ? '4' : '5');
  }
}

TEST(OrderLoadStock, EcTradeGivesEachLoadedLineItsEcDetails) {
  const Edits ec_tables = {{"table stmem.m", R"(table stocke.m
row
  item "01WIDGET"
  commodity_code "84719000"
  country_of_origin "DE"
  stat_ind "Y"
  process_ind "A"
  weight 1.25
  su_scalar 2.0
table stkwhe.m
row
  warehouse "01"
  our_ssd_state "GB"
table opdete.m
table opheade.m
table opserve.m
table slcuste.m
row
  account "CUST01"
  deliv_terms "EXW"
  nat_of_tranac "11"
  mode_of_transp "3"
table stmem.m)"}};
  const LoadedCompany company(ec_tables, "load-ec-lines", "O");
  ASSERT_EQ(company.run().status, 0) << company.run().output;
  const opdete_rec widget = company.row<opdete_rec>("op/opdete.m", opdet_key("000101", 1) + std::string(16, ' '));
  EXPECT_EQ(std::string(widget.stat_ind), "Y");
  EXPECT_EQ(std::string(widget.process_ind), "A");
  EXPECT_EQ(std::string(widget.commodity_code), "84719000");
  EXPECT_EQ(std::string(widget.country_of_origin), "DE");
  EXPECT_EQ(std::string(widget.our_ssd_state), "GB");
  EXPECT_EQ(std::string(widget.deliv_terms), "EXW");
  EXPECT_EQ(std::string(widget.nat_of_tranac), "11");
  EXPECT_EQ(std::string(widget.mode_of_transp), "3");
  EXPECT_EQ(widget.item_filled[0], '1');
  EXPECT_DOUBLE_EQ(widget.weight, 1.25);
  EXPECT_DOUBLE_EQ(widget.supp_units, 2.0);
  // A service without an EC row of its own: the customer's terms and the
  // line's weight; CUST02 has no EC row.
  const opdete_rec service = company.row<opdete_rec>("op/opdete.m", opdet_key("000102", 1) + std::string(16, ' '));
  EXPECT_EQ(service.item_filled[0], '1');
  EXPECT_EQ(std::string(service.deliv_terms), "");
}

TEST(OrderLoadStock, ABundleOnAnInvoiceIssuesItsComponents) {
  const LoadedCompany company(with_kit("50.0"), "load-bundle-invoice", "I");
  ASSERT_EQ(company.run().status, 0) << company.run().output;
  const opdet_rec bolt = company.line("000501", 4), nut = company.line("000501", 5);
  EXPECT_EQ(std::string(bolt.bundle_link, 5), "B   3");
  EXPECT_DOUBLE_EQ(bolt.qty_despatched, 12);
  EXPECT_DOUBLE_EQ(nut.qty_despatched, 6);
  const stock_rec bolts = stock_of(company, "BOLT"), nuts = stock_of(company, "NUT");
  EXPECT_DOUBLE_EQ(bolts.qty_in_stock, 38);
  EXPECT_DOUBLE_EQ(nuts.qty_in_stock, 94);
  EXPECT_DOUBLE_EQ(bolts.allocated_qty, 0);  // the provisional allocation is given back
  EXPECT_DOUBLE_EQ(stock_of(company, "KIT").qty_in_stock, 0);
}

TEST(OrderLoadStock, ABundleRefusedWithAMessageRollsItsOrderBack) {
  // The assembly rows name a component that is not on file: nobody is
  // asked inside the order's transaction (the script has no key for a
  // pop-up); the order is rolled back, its report line says why and its
  // standard order stays due, and the orders after it load.
  Edits edits = with_kit("50.0");
  edits.push_back({"component \"01NUT\"", "component \"01NOWHERE\""});
  const LoadedCompany company(edits, "load-bundle-refused", "O");
  ASSERT_EQ(company.run().status, 4) << company.run().output;  // the report holds the refusal
  EXPECT_EQ(company.run().capture.find("NOWHERE"), std::string::npos) << company.run().capture;
  const std::string report = company.report();
  EXPECT_NE(report.find("Order no. 000101 rolled back (transaction rolled back: Product 01NOWHERE is not on file); "
                        "standard order STD001 left due"),
            std::string::npos)
      << report;
  // Its number went back with it: the next standard order's order takes it.
  EXPECT_EQ(std::string(company.header("000101").customer, 6), "CUST02");
  EXPECT_DOUBLE_EQ(stock_of(company, "BOLT").allocated_qty, 0);
  EXPECT_DOUBLE_EQ(stock_of(company, "BOLT").back_order_qty, 0);
}

// The load's movements post: the invoice's sale takes 60.00 off the stock
// account and puts it on the sales issue account, the credit note's return
// brings its value back against the returns account.
TEST(OrderLoadStock, TheLoadsMovementsArePosted) {
  Edits edits = queue_edits;
  edits.push_back({"\"STD002", "\"CN0002"});
  edits.push_back({"system PR_INSTAL \"NO\"",
                   "system PR_INSTAL \"NO\"\nsystem STNLMOVTYP \"AH\"\nsystem STNLBSACC \"1000-00\"\n"
                   "system STNLOPIACC \"5000-00\"\nsystem STNLOPRACC \"5100-00\"\nsystem STMOVPOST \"NO\""});
  edits.push_back({"table stkhst.m", "table stnlmov.m\ntable stkhst.m"});
  const LoadedCompany company(edits, "load-postings", "I");
  ASSERT_EQ(company.run().status, 0) << company.run().output;
  std::vector<std::pair<std::string, double>> posted;
  for (const stnlmov_rec& row : company.rows<stnlmov_rec>("st/stnlmov.m"))
    posted.emplace_back(std::string(row.account, 7) + " " + std::string(row.reference, 10), double{row.amount});
  ASSERT_EQ(posted.size(), 4u);
  const auto amount = [&](const std::string& account, const char* reference) {
    for (const auto& [key, value] : posted)
      if (key.rfind(account, 0) == 0 && key.find(reference) != std::string::npos) return value;
    return 0.0;
  };
  EXPECT_DOUBLE_EQ(amount("1000-00", "000502"), -60.00);
  EXPECT_DOUBLE_EQ(amount("5000-00", "000502"), 60.00);
  EXPECT_GT(amount("1000-00", "CN000501"), 0);
  EXPECT_DOUBLE_EQ(amount("5100-00", "CN000501"), -amount("1000-00", "CN000501"));
}

// Without stnlmov.m the first posted movement ends the load instead of
// waiting for the table for ever.
TEST(OrderLoadStock, AMissingPostingTableEndsTheLoad) {
  Edits edits = queue_edits;
  edits.push_back({"system PR_INSTAL \"NO\"",
                   "system PR_INSTAL \"NO\"\nsystem STNLMOVTYP \"A\"\nsystem STNLBSACC \"1000-00\""});
  const LoadedCompany company(edits, "load-no-postings", "I");
  EXPECT_EQ(company.run().status, 0) << company.run().output;
  EXPECT_TRUE(company.rows<stnlmov_rec>("st/stnlmov.m").empty());
}

// The order load on a copy of the demonstration company: run by "op:opogen"
// on the work file it writes. Numbering, headers and the load report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/ec/ec_trade.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace {

namespace fs = std::filesystem;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

struct LoadRun {
  ProgramRun program;
  std::string spool;
};

// "op:opogen" with multiplier 2, month FEB and F9, then any further keys.
LoadRun load(const fixture::TestCompany& company, const char* mode, const std::string& more_keys = "") {
  LoadRun run;
  run.program = run_cyclor(company.path(), std::string("op:opogen ") + mode, "2\nFEB<F9>\n" + more_keys,
                           "CYCLOR_NOW='2025-01-31 09:30:00'");
  if (!fs::exists(company.file("spool"))) return run;
  for (const auto& entry : fs::directory_iterator(company.file("spool")))
    if (entry.path().filename().string().rfind("order_load", 0) == 0) run.spool += fixture::read_file(entry.path());
  return run;
}

bool read_header(const fixture::TestCompany& company, const char* number, ophead_rec& head) {
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  const std::string key = ophead_key(number);
  const bool found = dbi_read(handle, 1, key.c_str(), 1, 0, &head, sizeof head) >= 0;
  dbi_close(handle, 0);
  return found;
}

std::string series(const fixture::TestCompany& company, const char* key) {
  char value[32] = "";
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  t_rdsys(sysdir, key, value, 0, syskey_quiet);
  dbi_close(sysdir, 0);
  return value;
}

bool work_file_left(const fixture::TestCompany& company) {
  for (const auto& entry : fs::directory_iterator(company.path()))
    if (entry.path().filename().string().rfind("opi", 0) == 0) return true;
  return false;
}

TEST(OrderLoad, OrdersAreNumberedFromTheSeriesWithHeadersFromTheCustomerAndTheTemplate) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-orders");
  const LoadRun run = load(company, "O");
  ASSERT_EQ(run.program.status, 0) << run.program.output;
  EXPECT_FALSE(work_file_left(company));
  EXPECT_EQ(series(company, "OPLASTORD"), "000102    ");

  ophead_rec first{};
  ASSERT_TRUE(read_header(company, "000101", first));
  EXPECT_EQ(row_text(first.customer), "CUST01  ");  // key texts are stored blank-padded
  EXPECT_EQ(row_text(first.cust_alpha), "ALPHA1  ");  // the customer key as it stands
  EXPECT_EQ(row_text(first.address[0]), "First Customer Ltd");
  EXPECT_EQ(row_text(first.address[1]), "1 High Street");
  EXPECT_EQ(row_text(first.customer_inv), "CUST01");   // blank on the customer: the account
  EXPECT_EQ(row_text(first.customer_stat), "CUST01");
  EXPECT_EQ(row_text(first.status), "5");
  EXPECT_EQ(row_text(first.tran_code3), "STD001    ");  // work-file columns 1-10
  EXPECT_EQ(row_text(first.date_received), "01/01/25");
  EXPECT_EQ(row_text(first.date_entered), "31/01/25");
  EXPECT_EQ(row_text(first.customer_order), "PO-STD001           ");
  EXPECT_EQ(row_text(first.territory), "NORTH");
  EXPECT_EQ(row_text(first.price_list), "A01");
  EXPECT_EQ(row_text(first.produce_invs), "Y");
  EXPECT_EQ(row_text(first.hold_indicator), " ");
  EXPECT_EQ(row_text(first.invoice_no), "          ");
  EXPECT_EQ(row_text(first.date_despatched), "");
  EXPECT_EQ(row_text(first.vat_type), "STD");
  EXPECT_DOUBLE_EQ(first.customer_amount, -2.0);

  ophead_rec second{};
  ASSERT_TRUE(read_header(company, "000102", second));
  EXPECT_EQ(row_text(second.customer), "CUST02  ");
  EXPECT_EQ(row_text(second.tran_code3), "STD002    ");
  EXPECT_EQ(row_text(second.status), "5");
  EXPECT_EQ(row_text(second.date_required), "15/01/25");

  EXPECT_NE(run.spool.find("Work file: opi"), std::string::npos) << run.spool;
  EXPECT_NE(run.spool.find("Orders loaded:         2"), std::string::npos) << run.spool;
}

// The ship-note flag comes from the customer; a customer without one gives
// the flag order entry offers ("Y"), never the blank despatch refuses.
TEST(OrderLoad, TheShipNoteFlagIsTheCustomersOrOrderEntrysDefault) {
  const std::string text = replaced(fixture::demo_company_text(), "  customer \"CUST02\"\n",
                                    "  customer \"CUST02\"\n  998 \"N\"\n");
  fixture::TestCompany company(text, "load-ship-note");
  const LoadRun run = load(company, "O");
  ASSERT_EQ(run.program.status, 0) << run.program.output;
  ophead_rec first{}, second{};
  ASSERT_TRUE(read_header(company, "000101", first));
  ASSERT_TRUE(read_header(company, "000102", second));
  EXPECT_EQ(row_text(first.ship_flag), "Y");
  EXPECT_EQ(row_text(second.ship_flag), "N");
}

TEST(OrderLoad, AnOrderRequiredBeyondTheForwardDaysIsAForwardOrder) {
  // The work file carries each template's first schedule date as order and
  // required date: 01/01/25 and 15/01/25, the run is dated 31/01/25.
  std::string text = replaced(fixture::demo_company_text(), "  242 \"15/01/25\"", "  242 \"05/02/25\"");
  text = replaced(text, "system OPFWDDAYS \"7\"", "system OPFWDDAYS \"4\"");
  fixture::TestCompany company(text, "load-forward");
  ASSERT_EQ(load(company, "O").program.status, 0);
  ophead_rec head{};
  ASSERT_TRUE(read_header(company, "000101", head));
  EXPECT_EQ(row_text(head.status), "5");
  ASSERT_TRUE(read_header(company, "000102", head));
  EXPECT_EQ(row_text(head.date_required), "05/02/25");
  EXPECT_EQ(row_text(head.status), "1");
}

TEST(OrderLoad, InvoicesTakeTheInvoiceSeriesAndAreDespatchedOnTheOrderDate) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-invoices");
  const LoadRun run = load(company, "I");
  ASSERT_EQ(run.program.status, 0) << run.program.output;
  EXPECT_EQ(series(company, "OPLASTINO"), "000502    ");
  EXPECT_EQ(series(company, "OPLASTORD"), "000100");
  ophead_rec invoice{};
  ASSERT_TRUE(read_header(company, "000501", invoice));
  EXPECT_EQ(row_text(invoice.status), "7");
  EXPECT_EQ(row_text(invoice.date_despatched), row_text(invoice.date_received));
}

TEST(OrderLoad, RefusedOrdersArePrintedAndCountedAndTheRunGoesOn) {
  // CUST02 is unknown; and 000101 exists already, so the series passes it over.
  std::string text = replaced(fixture::demo_company_text(), "customer \"CUST02\"", "customer \"CUST09\"");
  text = replaced(text, "table ophead.m\n", "table ophead.m\nrow\n  0 \"000101\"\n  338 \"5\"\n");
  fixture::TestCompany company(text, "load-refused");
  const LoadRun run = load(company, "O");
  ASSERT_EQ(run.program.status, 4) << run.program.output;  // the report holds errors
  ophead_rec head{};
  ASSERT_TRUE(read_header(company, "000102", head));
  EXPECT_EQ(row_text(head.customer), "CUST01  ");
  EXPECT_FALSE(read_header(company, "000103", head));
  // The refused order is rolled back with its number; its standard order stays due.
  EXPECT_EQ(series(company, "OPLASTORD"), "000102    ");
  EXPECT_NE(run.spool.find("Order no. 000103    , customer CUST02 not found."), std::string::npos) << run.spool;
  EXPECT_NE(run.spool.find("Standard order STD002 left due: no order made."), std::string::npos) << run.spool;
  ASSERT_TRUE(read_header(company, "STD002", head));
  EXPECT_EQ(row_text(head.date_received), "15/01/25");
  ASSERT_TRUE(read_header(company, "STD001", head));
  EXPECT_EQ(row_text(head.date_received), "01/02/25");
  EXPECT_NE(run.spool.find("Orders loaded:         1"), std::string::npos) << run.spool;
  EXPECT_FALSE(work_file_left(company));
}

// Without its series record no order could be numbered: the load stops
// before the first, and every standard order stays as it was.
TEST(OrderLoad, WithoutItsSeriesRecordTheLoadStopsBeforeAnyOrder) {
  const std::string text = replaced(fixture::demo_company_text(), "system OPLASTORD \"000100\"\n", "");
  fixture::TestCompany company(text, "load-no-series");
  const LoadRun run = load(company, "O");
  ASSERT_EQ(run.program.status, 1) << run.program.output << run.program.capture;
  EXPECT_NE(run.program.output.find("the number series record OPLASTORD is missing"), std::string::npos)
      << run.program.output;
  ophead_rec head{};
  ASSERT_TRUE(read_header(company, "STD001", head));
  EXPECT_EQ(row_text(head.date_received), "01/01/25");
  ASSERT_TRUE(read_header(company, "STD002", head));
  EXPECT_EQ(row_text(head.date_received), "15/01/25");
  EXPECT_FALSE(read_header(company, "000101", head));
  EXPECT_EQ(run.spool, "");
}

TEST(OrderLoad, SettlementTermsComeFromTheDefaultTheCustomersKeyAndTheCategory) {
  std::string text = replaced(fixture::demo_company_text(), "system OPSMTDISC \"NO\"",
                              "system OPSMTDISC \"YES\"\nsystem OPSMTPC \"01.00 07\"\n"
                              "system OPSMTPCS2 \"03.00 14\"");
  text = replaced(text, "sett_code \"\"            # no settlement terms", "sett_code \"S1\"");
  text = replaced(text, "  sett_code \"\"\n", "  sett_code \"S2\"\n");
  text += "table cesett.m\nrow\n  category \"S1\"\n  3 10\n  7 20\n  11 30\n  15 40\n"
          "  19 2.5\n  27 2.0\n  35 1.5\n  43 1.0\n";
  fixture::TestCompany company(text, "load-settlement");
  const LoadRun run = load(company, "O");
  ASSERT_EQ(run.program.status, 0) << run.program.output;

  ophead_rec by_category{};
  ASSERT_TRUE(read_header(company, "000101", by_category));
  EXPECT_EQ(row_text(by_category.sett_terms), "S1");
  EXPECT_DOUBLE_EQ(by_category.smt_disc, 2.5);
  EXPECT_EQ(int{by_category.smt_days}, 10);
  EXPECT_EQ(int{by_category.sett_days[0]}, 20);
  EXPECT_EQ(int{by_category.sett_days[2]}, 40);
  EXPECT_DOUBLE_EQ(by_category.sett_pct[0], 2.0);
  EXPECT_DOUBLE_EQ(by_category.sett_pct[2], 1.0);

  ophead_rec by_key{};  // no category row: the customer's terms key
  ASSERT_TRUE(read_header(company, "000102", by_key));
  EXPECT_DOUBLE_EQ(by_key.smt_disc, 3.0);
  EXPECT_EQ(int{by_key.smt_days}, 14);
  EXPECT_EQ(int{by_key.sett_days[0]}, 0);
}

// Settlement categories the company does not keep leave the terms of the
// keys; categories that cannot be read roll the order back and stop the
// run, naming the table, its standard orders left due, rather than pass
// for none.
TEST(OrderLoad, SettlementCategoriesMissingOrUnreadable) {
  std::string text = replaced(fixture::demo_company_text(), "system OPSMTDISC \"NO\"",
                              "system OPSMTDISC \"YES\"\nsystem OPSMTPC \"01.00 07\"");
  text = replaced(text, "sett_code \"\"            # no settlement terms", "sett_code \"S1\"");
  text = replaced(text, "  sett_code \"\"\n", "  sett_code \"S2\"\n");
  {
    fixture::TestCompany company(text, "load-no-categories");
    ASSERT_EQ(load(company, "O").program.status, 0);
    for (const char* number : {"000101", "000102"}) {
      ophead_rec head{};
      ASSERT_TRUE(read_header(company, number, head)) << number;
      EXPECT_DOUBLE_EQ(head.smt_disc, 1.0) << number;
      EXPECT_EQ(int{head.smt_days}, 7) << number;
    }
  }
  fixture::TestCompany company(text, "load-unreadable-categories");
  ASSERT_TRUE(fixture::damage_table(company.file("ce/cesett.m")));
  const LoadRun run = load(company, "O");
  EXPECT_NE(run.program.status, 0);
  ophead_rec head{};
  EXPECT_FALSE(read_header(company, "000101", head));
  EXPECT_FALSE(read_header(company, "000102", head));
  ASSERT_TRUE(read_header(company, "STD001", head));
  EXPECT_EQ(row_text(head.date_received), "01/01/25");
  EXPECT_NE(run.spool.find("Order no. 000101 rolled back"), std::string::npos) << run.spool;
  EXPECT_NE(run.spool.find("Order load stopped: table ce/cesett.m of "), std::string::npos) << run.spool;
}

TEST(OrderLoad, WithEcTradeTheHeaderGetsItsEcRowFromTheCustomer) {
  std::string text = replaced(fixture::demo_company_text(), "system OP_INSTAL \"YES\"",
                              "system OP_INSTAL \"YES\"\nsystem SL_INSTAL \"YES\"\nsystem ECSTATE \"GB\"");
  text += "table slcuste.m\nrow\n  account \"CUST01\"\n  vat_reg \"DE123456789\"\n"
          "  vat_reg_state \"DE\"\n  party_state \"DE\"\ntable opheade.m\n";
  fixture::TestCompany company(text, "load-ec");
  ASSERT_EQ(load(company, "O").program.status, 0);
  const int handle = dbi_open(company.file("op/opheade.m").c_str(), 0, 0, 0);
  opheade_rec row{};
  ASSERT_GE(dbi_read(handle, 1, "000101    ", 1, 0, &row, sizeof row), 0);
  EXPECT_STREQ(row.our_vat_state, "GB");
  EXPECT_STREQ(row.client_vat_state, "DE");
  EXPECT_STREQ(row.client_vat_reg, "DE123456789");
  EXPECT_STREQ(row.client_ssd_state, "DE");
  ASSERT_GE(dbi_read(handle, 1, "000102    ", 1, 0, &row, sizeof row), 0);  // no EC row of CUST02
  EXPECT_STREQ(row.our_vat_state, "GB");
  EXPECT_STREQ(row.client_vat_reg, "");
  dbi_close(handle, 0);
}

// With projects installed each line's project and revenue codes are checked
// for posting in the sales period: an accepted line gets its project row,
// a refused one is not written and its error is counted.
TEST(OrderLoad, ProjectCodesOfLinesAreCheckedForPosting) {
  std::string text = replaced(fixture::demo_company_text(), "system PR_INSTAL \"NO\"", "system PR_INSTAL \"YES\"");
  text = replaced(text, "table opdetpr.m                 # opened by generate orders; empty",
                  "table opdetpr.m\nrow\n  0 \"STD001       1\"\n  15 \"P2\"\n  36 \"E1-01\"\n"
                  "row\n  0 \"STD002       2\"\n  15 \"PZ\"\n  36 \"E1-01\"\n");
  // The demonstration company has the financial calendar the postings need.
  std::string posting = replaced(project_fixture::posting_fixture, "system FINPERCAL \"FIN\"\n", "");
  const std::size_t calendar = posting.find("table cecaldr.m\n");
  posting.erase(calendar, posting.find("table prpj.m\n") - calendar);
  text += "system PRFILESDD \"pr/\"\nsystem NLFILESDD \"nl/\"\n" + posting;
  fixture::TestCompany company(text, "load-projects");
  const LoadRun run = load(company, "O");
  ASSERT_EQ(run.program.status, 4) << run.program.output << run.spool;
  EXPECT_NE(run.spool.find("Order No. 000102    , Invalid project/rev code : PZ         E1-01"), std::string::npos)
      << run.spool;
  opdetpr_rec link{};
  const int handle = dbi_open(company.file("op/opdetpr.m").c_str(), 0, 0, 0);
  ASSERT_EQ(dbi_read(handle, 1, "000101       1", 1, 0, &link, sizeof link), 0);
  EXPECT_EQ(std::string(link.project_code), "P2        ");
  EXPECT_EQ(std::string(link.cost_code), "E1-01     ");
  dbi_close(handle, 0);
  // The refused stock line of 000102 was not written; its service line was.
  EXPECT_NE(run.spool.find("MAINT"), std::string::npos);
  EXPECT_EQ(run.spool.find("000102      CUST02    Second Customer Ltd               15/01/25  SOUTH   TRADE   R2      Back"),
            std::string::npos);
}

}  // namespace

// The service row is read once a run and answers the service line of every
// order; a code the table lacks is refused on every order that names it.
TEST(OrderLoad, EveryOrdersServiceLineTakesTheServiceRowOrItsRefusal) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 3;
  shape.stock_lines = 1;
  for (const bool known : {true, false}) {
    SCOPED_TRACE(known ? "known code" : "missing code");
    const std::string text = replaced(fixture::recurring_company(shape), "  0 \"MAINT\"\n",
                                      known ? "  0 \"MAINT\"\n  106 \"Z9\"\n" : "  0 \"OTHER\"\n");
    fixture::TestCompany company(text, known ? "load-service" : "load-service-missing");
    const LoadRun run = load(company, "O");
    ASSERT_EQ(run.program.status, known ? 0 : 4) << run.program.output;
    int service_lines = 0;
    const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
    opdet_rec line{};
    for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, &line, sizeof line) >= 0; mode = 2) {
      if (line.order_no[0] == 'S' || line.line_type[0] != opdet_line_type::service) continue;  // a template's
      ++service_lines;
      EXPECT_EQ(row_text(line.nl_cat), "Z9") << row_text(line.order_no);
    }
    dbi_close(handle, 0);
    std::size_t refusals = 0;
    for (std::size_t at = run.spool.find("service Code MAINT"); at != std::string::npos;
         at = run.spool.find("service Code MAINT", at + 1))
      ++refusals;
    EXPECT_EQ(service_lines, known ? 3 : 0);
    EXPECT_EQ(refusals, known ? 0u : 3u) << run.spool;
  }
}

// Consecutive lines of one item each move its stock from where the line
// before left it, a line refused for want of stock among them, and the
// item's row keeps what every loaded line moved.
TEST(OrderLoad, ConsecutiveLinesOfAnItemMoveItsStockInTurn) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 2;
  shape.stock_lines = 4;  // WIDGET, 1 a line (2 with the multiplier), then the service line
  const std::string text = replaced(fixture::recurring_company(shape), "qty_in_stock 1000000.0", "qty_in_stock 7.0");
  struct Case {
    const char* mode;
    int status;
    double in_stock, allocated, back_ordered, sold;
  } cases[] = {
      {"O", 0, 7, 7, 9, 0},  // 2, 2, 2 and 1 of the first order allocated
      {"I", 4, 1, 0, 0, 6},  // three lines of the first order despatched, the rest refused
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fixture::TestCompany company(text, "load-item-lines");
    const LoadRun run = load(company, c.mode);
    ASSERT_EQ(run.program.status, c.status) << run.program.output;
    const int handle = dbi_open(company.file("st/stock.m").c_str(), 0, 0, 0);
    stock_rec widget{};
    EXPECT_GE(dbi_read(handle, readmode::exact, "01WIDGET              ", 1, lockflag::none, &widget, sizeof widget), 0);
    dbi_close(handle, 0);
    EXPECT_DOUBLE_EQ(widget.qty_in_stock, c.in_stock);
    EXPECT_DOUBLE_EQ(widget.allocated_qty, c.allocated);
    EXPECT_DOUBLE_EQ(widget.back_order_qty, c.back_ordered);
    EXPECT_DOUBLE_EQ(widget.movement_qty_a[0], c.sold);
  }
}

// "op:opogen O" run to its end on the demonstration company: the orders, lines,
// stock, customer balances, number series and load report it leaves, and the
// same run without the stock item, whose lines are refused and reported.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/fixture.h"
#include "tools/other_process.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* run_date = "CYCLOR_NOW='2025-01-31 09:30:00'";
constexpr const char* generate_keys = "2\nFEB<F9>\n";

// The demonstration company without its stock item: the rows of "table
// stock.m" up to the next table are dropped, the table itself stays.
std::string fixture_without_stock() {
  std::istringstream in(fixture::demo_company_text());
  std::string out, line;
  bool skipping = false;
  while (std::getline(in, line)) {
    if (line.rfind("table ", 0) == 0) {
      skipping = false;
      if (line.rfind("table stock.m", 0) == 0) {
        out += "table stock.m\n";
        skipping = true;
        continue;
      }
    }
    if (!skipping) out += line + "\n";
  }
  return out;
}

template <class Row>
bool read_row(const fixture::TestCompany& company, const char* table, const std::string& key, Row& row) {
  const int handle = dbi_open(company.file(table).c_str(), 0, 0, 0);
  if (handle < 0) return false;
  std::memset(&row, 0, sizeof row);
  const bool found = dbi_read(handle, readmode::exact, key.c_str(), 1, lockflag::none, &row, sizeof row) >= 0;
  dbi_close(handle, 0);
  return found;
}

ophead_rec header(const fixture::TestCompany& company, const char* order_no) {
  ophead_rec h{};
  EXPECT_TRUE(read_row(company, "op/ophead.m", ophead_key(order_no), h)) << order_no;
  return h;
}

opdet_rec line(const fixture::TestCompany& company, const char* order_no, int lineno) {
  opdet_rec l{};
  EXPECT_TRUE(read_row(company, "op/opdet.m", opdet_key(order_no, lineno), l)) << order_no << " " << lineno;
  return l;
}

bool line_exists(const fixture::TestCompany& company, const char* order_no, int lineno) {
  opdet_rec l{};
  return read_row(company, "op/opdet.m", opdet_key(order_no, lineno), l);
}

double order_balance(const fixture::TestCompany& company, const char* customer) {
  slcust_rec c{};
  char key[16];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  EXPECT_TRUE(read_row(company, "sl/slcust.m", key, c)) << customer;
  return c.order_balance;
}

std::string system_value(const fixture::TestCompany& company, const char* name) {
  char row[96] = {};
  EXPECT_TRUE(read_row(company, "sysdir.m", name, row)) << name;
  return std::string(row + 12, strnlen(row + 12, 32));
}

std::vector<std::string> files_named(const std::string& directory, const std::string& prefix,
                                     const std::string& suffix) {
  std::vector<std::string> found;
  if (!fs::exists(directory)) return found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      found.push_back(entry.path().string());
  }
  return found;
}

// The load report of the run: the one spool file the load writes.
std::string load_report(const fixture::TestCompany& company) {
  const auto spools = files_named(company.path() + "/spool", "", ".spl");
  EXPECT_EQ(spools.size(), 1u);
  if (spools.empty()) return "";
  std::stringstream text;
  text << std::ifstream(spools.front()).rdbuf();
  return text.str();
}

// The report's lines that hold the text, in order.
std::vector<std::string> report_lines_with(const std::string& report, const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

// The footer's three counts (orders, lines, errors), each as printed.
std::vector<std::string> footer(const std::string& report) {
  std::vector<std::string> counts;
  for (const char* label : {"Orders loaded:", "Lines loaded:", "Errors:"}) {
    const auto lines = report_lines_with(report, label);
    counts.push_back(lines.empty() || lines.back().size() < 24 ? "" : lines.back().substr(16, 8));
  }
  return counts;
}

}  // namespace

TEST(OrderLoadProgram, DemonstrationOrdersAreLoadedAllocatedAndReported) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-demo");
  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", generate_keys, run_date);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(files_named(company.path(), "opi", ".s").empty()) << "the work file is removed";

  const ophead_rec first = header(company, "000101");
  EXPECT_EQ(field_text_untrimmed(first.customer), "CUST01  ");  // keys stored blank-padded
  EXPECT_EQ(first.status[0], '5');
  EXPECT_EQ(field_text_untrimmed(first.tran_code3), "STD001    ");
  EXPECT_EQ(field_text_untrimmed(first.date_received), "01/01/25");
  EXPECT_EQ(field_text_untrimmed(first.customer_order), "PO-STD001           ");
  EXPECT_EQ(field_text_untrimmed(first.price_list), "A01");
  EXPECT_EQ(first.produce_invs[0], 'Y');
  EXPECT_EQ(field_text_untrimmed(header(company, "000102").customer, 10), "CUST02  ");

  const opdet_rec widget = line(company, "000101", 1);
  EXPECT_EQ(field_text_untrimmed(widget.product), "WIDGET              ");
  EXPECT_DOUBLE_EQ(widget.qty_ordered, 10);
  EXPECT_DOUBLE_EQ(widget.qty_allocated, 10);
  EXPECT_EQ(widget.order_line_status[0], ' ');
  EXPECT_DOUBLE_EQ(widget.net_price, 9.00);
  EXPECT_DOUBLE_EQ(widget.value, 90.00);
  EXPECT_EQ(field_text_untrimmed(widget.vat_code), "V20");
  EXPECT_NEAR(widget.vat_amount, 18.00, 1e-9);
  EXPECT_DOUBLE_EQ(widget.margin, 33.33);  // cost 6 against 9
  EXPECT_EQ(widget.load_mark[0], 'L');

  const opdet_rec comment = line(company, "000101", 2);
  EXPECT_EQ(comment.line_type[0], 'C');
  EXPECT_EQ(field_text_untrimmed(comment.description2).substr(0, 19), "Deliver to goods-in");
  const opdet_rec period = line(company, "000101", 3);
  EXPECT_EQ(period.line_type[0], 'C');
  EXPECT_EQ(field_text_untrimmed(period.description2).substr(0, 40), "Recurring order for 01/01/25 to 31/01/25");
  EXPECT_FALSE(line_exists(company, "000101", 4));

  const opdet_rec maint = line(company, "000102", 1);
  EXPECT_EQ(maint.line_type[0], 'S');
  EXPECT_DOUBLE_EQ(maint.qty_ordered, 2);
  EXPECT_DOUBLE_EQ(maint.value, 100.00);
  EXPECT_EQ(field_text_untrimmed(maint.description2), "Maintenance FEB                         ");
  const opdet_rec widget2 = line(company, "000102", 2);
  EXPECT_DOUBLE_EQ(widget2.qty_ordered, 4);
  EXPECT_DOUBLE_EQ(widget2.value, 40.00);

  EXPECT_EQ(system_value(company, "OPLASTORD"), "000102    ");
  stock_rec stock{};
  ASSERT_TRUE(read_row(company, "st/stock.m", "01WIDGET              ", stock));
  EXPECT_DOUBLE_EQ(stock.allocated_qty, 14.00);
  EXPECT_DOUBLE_EQ(stock.back_order_qty, 0);
  EXPECT_DOUBLE_EQ(order_balance(company, "CUST01"), 90.00);
  EXPECT_DOUBLE_EQ(order_balance(company, "CUST02"), 140.00);

  const std::string report = load_report(company);
  EXPECT_EQ(report_lines_with(report, "opi").size(), 1u) << report;  // the work file's name
  EXPECT_EQ(report_lines_with(report, "Awaiting Despatch").size(), 2u) << report;
  EXPECT_FALSE(report_lines_with(report, "   Alloc Qty").empty()) << report;
  const auto widget_lines = report_lines_with(report, "WIDGET");
  ASSERT_EQ(widget_lines.size(), 2u) << report;
  EXPECT_NE(widget_lines[0].find("       10.00"), std::string::npos) << widget_lines[0];
  EXPECT_NE(widget_lines[0].find("      9.00"), std::string::npos) << widget_lines[0];
  EXPECT_NE(widget_lines[0].find("       90.00"), std::string::npos) << widget_lines[0];
  EXPECT_EQ(footer(report), (std::vector<std::string>{"       2", "       6", "       0"})) << report;
}

TEST(OrderLoadProgram, LinesOfAMissingStockItemAreRefusedAndReported) {
  fixture::TestCompany company(fixture_without_stock(), "load-no-stock");
  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", generate_keys, run_date);
  ASSERT_EQ(run.status, 4) << run.output << run.capture;  // the report holds errors

  EXPECT_EQ(header(company, "000101").status[0], '5');
  EXPECT_EQ(header(company, "000102").status[0], '5');
  EXPECT_EQ(line(company, "000101", 1).line_type[0], 'C');  // the comments move up
  EXPECT_EQ(line(company, "000102", 1).line_type[0], 'S');
  EXPECT_EQ(line(company, "000102", 2).line_type[0], 'C');
  EXPECT_FALSE(line_exists(company, "000101", 3));
  EXPECT_FALSE(line_exists(company, "000102", 3));
  EXPECT_DOUBLE_EQ(order_balance(company, "CUST01"), 0);
  EXPECT_DOUBLE_EQ(order_balance(company, "CUST02"), 100.00);

  const std::string report = load_report(company);
  const auto errors = report_lines_with(report, "not found.");
  ASSERT_EQ(errors.size(), 2u) << report;
  EXPECT_NE(errors[0].find("Order No. 000101    , w/h 01, product WIDGET               not found."),
            std::string::npos)
      << errors[0];
  EXPECT_NE(errors[1].find("Order No. 000102    , w/h 01, product WIDGET"), std::string::npos) << errors[1];
  EXPECT_EQ(report_lines_with(report, "WIDGET").size(), 2u) << report;  // the error lines alone
  EXPECT_EQ(footer(report), (std::vector<std::string>{"       2", "       4", "       2"})) << report;
}

// The customer's order balance is written once an order, at its end: a
// customer row another user holds meanwhile is waited for (unattended,
// bounded) and the order counted in full once it is free; one held past the
// bound rolls the order back with its balance, leaving the other
// customer's order and balance whole.
TEST(OrderLoadProgram, ACustomerHeldBySomeoneElseIsWaitedForOrTheOrderRolledBack) {
  {
    fixture::TestCompany company(fixture::demo_company_text(), "load-customer-held-a-moment");
    fixture::while_row_held_for(company.file("sl/slcust.m"), "CUST01  ", 300, [&] {
      const ProgramRun run =
          run_cyclor(company.path(), "op:opogen O", generate_keys, std::string(run_date) + " CYCLOR_LOCKWAIT=20");
      EXPECT_EQ(run.status, 0) << run.output << run.capture;
    });
    EXPECT_DOUBLE_EQ(order_balance(company, "CUST01"), 90.00);
    EXPECT_DOUBLE_EQ(order_balance(company, "CUST02"), 140.00);
  }
  {
    fixture::TestCompany company(fixture::demo_company_text(), "load-customer-held-throughout");
    fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "CUST01  ", [&] {
      run_cyclor(company.path(), "op:opogen O", generate_keys, std::string(run_date) + " CYCLOR_LOCKWAIT=0.3");
    });
    // The rolled-back order's number went back to its series: the other
    // customer's order took it.
    EXPECT_EQ(field_text_untrimmed(header(company, "000101").customer), "CUST02  ");
    EXPECT_EQ(system_value(company, "OPLASTORD"), "000101    ");
    EXPECT_DOUBLE_EQ(order_balance(company, "CUST01"), 0);
    EXPECT_DOUBLE_EQ(order_balance(company, "CUST02"), 140.00);
  }
}

// With DA0514 every loaded line takes its row in the line-history table. A
// line whose history row cannot be written (the table is not there) rolls
// its order back, reported with the reason, rather than leave it out of the
// lines' display order; with the table, each line has its row.
TEST(OrderLoadProgram, ALineWithoutItsHistoryRowRollsItsOrderBack) {
  for (const bool history_table : {true, false}) {
    SCOPED_TRACE(history_table ? "with opdeth.m" : "without opdeth.m");
    fixture::TestCompany company(fixture::demo_company_text() + (history_table ? "\ntable opdeth.m\n" : ""),
                                 "load-line-history");
    std::ofstream(company.file("features")) << "DA0514\n";
    const ProgramRun run = run_cyclor(company.path(), "op:opogen O", generate_keys, run_date);
    const std::string report = load_report(company);
    if (history_table) {
      ASSERT_EQ(run.status, 0) << run.output << report;
      int rows = 0;
      for (const opdeth_rec& row : fixture::rows_of<opdeth_rec>(company.file("op/opdeth.m")))
        rows += std::string(row.line_key, 3) == "000";
      EXPECT_EQ(rows, 6);
      continue;
    }
    EXPECT_EQ(run.status, 4) << run.output << report;
    ophead_rec none{};
    EXPECT_FALSE(read_row(company, "op/ophead.m", ophead_key("000101"), none));
    EXPECT_EQ(system_value(company, "OPLASTORD"), "000100");  // the numbers went back
    EXPECT_DOUBLE_EQ(order_balance(company, "CUST01"), 0);
    const auto rolled_back = report_lines_with(report, "rolled back");
    ASSERT_EQ(rolled_back.size(), 2u) << report;
    EXPECT_NE(rolled_back[0].find("line history"), std::string::npos) << rolled_back[0];
    EXPECT_EQ(footer(report), (std::vector<std::string>{"       0", "       0", "       2"})) << report;
  }
}

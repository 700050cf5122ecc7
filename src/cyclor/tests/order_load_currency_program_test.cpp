// "op:opogen O" for a customer whose currency is not the base, with currency
// conversions (DA0659) and without: the prices and costs that the load gives
// a line from the stock item come out in the order's currency, the rate row
// read the way the tables state it (an amount in GBP is the amount in USD
// times the rate for "*").
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/demo_kit.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/stock/queues/queue_records.h"
#include "tools/test_company.h"

namespace {

// The rows of USD and of its rate from GBP, put in with the demonstration's
// currencies and rates.
demo_kit::Edits usd_rate_edits(const char* rate_operator, const char* rate) {
  const std::string currency_rows = std::string(R"(row
  to_currency "USD"
  description "US Dollar"
  decimals 2
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  operator ")") + rate_operator + R"("
  frequency "Y"
  decimals 2

table cencure.m
row
  cencur_key "GBP25USD01"
  currency_pair_key "GBPUSD"

table cerate.m
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  rate )" + rate + R"(
)";
  return {{"table cerate.m\n", currency_rows}};
}

// The demonstration company with CUST01 in USD at the rate given, and
// template prices kept for CUST02 alone and no price-list price for the
// widget, so that CUST01's widget is priced from the stock item (list price
// 10.00, cost 6.00 in GBP).
std::string foreign_customer_company(const char* rate_operator, const char* rate) {
  demo_kit::Edits edits = usd_rate_edits(rate_operator, rate);
  edits.push_back({"currency \"\"             # the local currency", "currency \"USD\""});
  edits.push_back({"system OPEPOSMISC \"*ALL*\"", "system OPEPOSMISC \"CUST02\""});
  edits.push_back({"  3 \"WIDGET\"\n  23 \"  \"\n", "  3 \"GADGET\"\n  23 \"  \"\n"});
  return demo_kit::demo_with(edits);
}

// The demonstration company with the cost queues (100 widgets at 6.00 GBP)
// and CUST02 in USD at the rate given, its standard order made a credit note.
std::string foreign_credit_note_company(const char* rate_operator, const char* rate) {
  demo_kit::Edits edits = usd_rate_edits(rate_operator, rate);
  edits.push_back({"  currency \"\"\n  territory \"SOUTH\"", "  currency \"USD\"\n  territory \"SOUTH\""});
  edits.push_back({"\"STD002", "\"CN0002"});
  edits.push_back({"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""});
  edits.push_back({"system OPCNSTOCK \"NO\"", "system OPCNSTOCK \"YES\""});
  edits.push_back({"table stmem.m", "table stque.m\nrow\n  queue_key \"01WIDGET              000001\"\n"
                                    "  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 6.0\n"
                                    "  inspected \"Y\"\ntable stalloc.m\ntable stmem.m"});
  return demo_kit::demo_with(edits);
}

opdet_rec loaded_line(const fixture::TestCompany& company, const char* order_no, int number) {
  opdet_rec found{};
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
  const std::string key = opdet_key(order_no, number);
  EXPECT_GE(dbi_read(handle, readmode::exact, const_cast<char*>(key.c_str()), 1, lockflag::none, &found,
                     sizeof found),
            0)
      << key;
  dbi_close(handle, 0);
  return found;
}

}  // namespace

TEST(OrderLoadCurrency, SystemPricesAndCostsComeOutInTheOrdersCurrency) {
  struct Case {
    const char* rate_operator;
    const char* rate;
    bool conversions;   // DA0659, else the rate read on its own
    double list_price;  // of 10.00 in GBP
    double cost;        // of 6.00 in GBP
  };
  const Case cases[] = {
      {"*", "2.0", true, 5.00, 3.00},    // 1 USD is 2 GBP
      {"/", "2.0", true, 20.00, 12.00},  // 1 USD is half a GBP
      {"*", "1.0", true, 10.00, 6.00},
      {"*", "2.0", false, 5.00, 3.00},   // both ways read the rate alike
      {"/", "2.0", false, 20.00, 12.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate_operator) + c.rate + (c.conversions ? " DA0659" : ""));
    fixture::TestCompany company(foreign_customer_company(c.rate_operator, c.rate), "load-currency");
    if (c.conversions) std::ofstream(company.file("features")) << "DA0659\n";
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;

    const opdet_rec widget = loaded_line(company, "000101", 1);
    EXPECT_EQ(std::string(widget.product, 6), "WIDGET");
    EXPECT_DOUBLE_EQ(widget.list_price, c.list_price);
    EXPECT_DOUBLE_EQ(widget.cost, c.cost);
    // The local customer's order is untouched by the rate.
    EXPECT_DOUBLE_EQ(loaded_line(company, "000102", 2).cost, 6.00);
  }
}

// A credit note's return goes back into the cost queues at a base cost: the
// line's cost in USD taken back into GBP through the same rate.
TEST(OrderLoadCurrency, ACreditNoteReturnsItsStockAtTheBaseCost) {
  for (const bool conversions : {true, false}) {
    SCOPED_TRACE(conversions ? "DA0659" : "rate");
    fixture::TestCompany company(foreign_credit_note_company("*", "2.0"), "load-currency-return");
    if (conversions) std::ofstream(company.file("features")) << "DA0659\n";
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen I", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;

    const opdet_rec returned = loaded_line(company, "CN000501", 2);
    EXPECT_DOUBLE_EQ(returned.unit_cost, 3.00);  // 6.00 GBP in USD
    stque_rec queue{};
    const int handle = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
    const char* key = "01WIDGET              000002";
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::none, &queue, sizeof queue), 0);
    dbi_close(handle, 0);
    EXPECT_DOUBLE_EQ(queue.qty_remaining, 4);
    EXPECT_DOUBLE_EQ(queue.unit_cost, 6.00);
  }
}

// A customer whose currency has no rate: its order is refused on the report
// and its number goes back to the series. The pop-up that says so waits for
// a key: it comes once the order's transaction has been rolled back, after
// the progress form has counted the refusal, never inside it.
TEST(OrderLoadCurrency, AMissingRateIsToldOnceTheRefusedOrderIsRolledBack) {
  fixture::TestCompany company(demo_kit::demo_with({{"currency \"\"             # the local currency",
                                                     "currency \"USD\""}}),
                               "load-currency-missing");
  const ProgramRun run =
      run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n<ENTER>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_EQ(std::string(loaded_line(company, "000101", 1).product, 6), "MAINT ");  // CUST02's order
  std::string report;
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool"))
    report += (std::stringstream() << std::ifstream(entry.path()).rdbuf()).str();
  EXPECT_NE(report.find("Order no. 000101    , currency USD not found."), std::string::npos) << report;
  const std::size_t popup = run.capture.find("No exchange rate for year");
  ASSERT_NE(popup, std::string::npos) << run.capture;
  EXPECT_EQ(run.capture.find("No exchange rate for year", popup + 1), std::string::npos) << run.capture;
  // The screen of that wait: the refusal already counted, no order loaded.
  const std::size_t screen = run.capture.rfind("--- wait", popup);
  ASSERT_NE(screen, std::string::npos) << run.capture;
  const std::string shown = run.capture.substr(screen, popup - screen);
  EXPECT_NE(shown.find("Errors                      1"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Orders loaded               0"), std::string::npos) << shown;
}

// With currency conversions (DA0659) a customer's currency that has no
// conversion from the base leaves the order in the local decimals; the
// conversion's message is told once the order has committed, never while
// its transaction waits for the key.
TEST(OrderLoadCurrency, AConversionNotFoundIsToldOnceTheOrderHasCommitted) {
  fixture::TestCompany company(demo_kit::demo_with({{"currency \"\"             # the local currency",
                                                     "currency \"USD\""}}),
                               "load-currency-no-conversion");
  std::ofstream(company.file("features")) << "DA0659\n";
  const ProgramRun run =
      run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n<ENTER>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(std::string(loaded_line(company, "000101", 1).product, 6), "WIDGET");  // CUST01's order
  const std::size_t popup = run.capture.find("Currency USD (source) is not on file");
  ASSERT_NE(popup, std::string::npos) << run.capture;
  const std::size_t screen = run.capture.rfind("--- wait", popup);
  ASSERT_NE(screen, std::string::npos) << run.capture;
  const std::string shown = run.capture.substr(screen, popup - screen);
  EXPECT_NE(shown.find("Orders loaded               1"), std::string::npos) << shown;
  // Met by each of the order's steps, it is told once.
  EXPECT_EQ(run.capture.find("Currency USD (source) is not on file", run.capture.find("--- wait", popup)),
            std::string::npos)
      << run.capture;
}

// An invoice of a customer in USD whose stock line is issued through the
// cost queues: the lines after it keep the order's two value decimals, with
// currency conversions (DA0659) and without.
TEST(OrderLoadCurrency, LinesAfterAQueueIssueKeepTheOrdersValueDecimals) {
  for (const bool conversions : {true, false}) {
    SCOPED_TRACE(conversions ? "DA0659" : "rate");
    demo_kit::Edits edits = usd_rate_edits("*", "2.0");
    edits.push_back({"currency \"\"             # the local currency", "currency \"USD\""});
    edits.push_back({"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""});
    edits.push_back({"table stmem.m", "table stque.m\nrow\n  queue_key \"01WIDGET              000001\"\n"
                                      "  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 6.0\n"
                                      "  inspected \"Y\"\ntable stalloc.m\ntable stmem.m"});
    edits.push_back({"  92 \"Deliver to goods-in\"\n",
                     "  92 \"Deliver to goods-in\"\nrow\n  0 \"STD001       3\"\n  16 \"S\"\n  18 \"  \"\n"
                     "  22 \"MAINT\"\n  44 \"Maintenance\"\n  66 \"EACH\"\n  92 \"Maintenance\"\n  202 1.0\n"
                     "  234 50.25\n  250 50.25\n  441 \"*\"\n  467 1.0\n  507 1.0\n  531 50.25\n  539 50.25\n"
                     "  684 50.25\n  700 \"V20\"\n"});
    fixture::TestCompany company(demo_kit::demo_with(edits), "load-currency-decimals");
    if (conversions) std::ofstream(company.file("features")) << "DA0659\n";
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen I", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_DOUBLE_EQ(loaded_line(company, "000501", 1).qty_despatched, 10);  // issued from the queue
    const opdet_rec service = loaded_line(company, "000501", 3);
    EXPECT_EQ(std::string(service.product, 5), "MAINT");
    EXPECT_DOUBLE_EQ(service.value, 100.50);
  }
}

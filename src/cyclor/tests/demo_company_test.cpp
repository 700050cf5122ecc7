// The two commands on a fresh copy of the demonstration company.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/key_blanks.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

opdet_rec read_line(const fixture::TestCompany& company, const char* order_no, int lineno) {
  opdet_rec line{};
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0);
  const std::string key = opdet_key(order_no, lineno);
  EXPECT_GE(dbi_read(handle, readmode::exact, key.c_str(), 1, lockflag::none, &line, sizeof line), 0) << key;
  dbi_close(handle, 0);
  return line;
}

// The "Lines updated" count of the run's last screen.
std::string updated_count(const std::string& capture) {
  const std::size_t end = capture.rfind("--- end of run ---");
  const std::size_t label = end == std::string::npos ? end : capture.find("  Lines updated", end);
  return label == std::string::npos ? "" : capture.substr(label + 23, 6);
}

}  // namespace

TEST(DemoCompany, RepriceTakesTheCurrentPricesAndASecondRunChangesNothing) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-reprice");
  const opdet_rec comment_before = read_line(company, "STD001", 2);

  const ProgramRun run = run_cyclor(company.path(), "op:recreprice", "<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(updated_count(run.capture), "     3") << run.capture;

  const opdet_rec widget = read_line(company, "STD001", 1);  // customer row of the price list
  EXPECT_DOUBLE_EQ(widget.list_price, 11.00);
  EXPECT_DOUBLE_EQ(widget.net_price, 9.90);
  EXPECT_DOUBLE_EQ(widget.discount, -10);
  EXPECT_DOUBLE_EQ(widget.unit_list_price, 11.00);
  EXPECT_DOUBLE_EQ(widget.search_list_price, 11.00);
  EXPECT_DOUBLE_EQ(widget.unit_net_price, 9.90);
  EXPECT_DOUBLE_EQ(widget.search_net_price, 9.90);
  EXPECT_NEAR(widget.value, 49.50, 1e-9);
  EXPECT_NEAR(widget.vat_amount, 9.90, 1e-9);
  EXPECT_NEAR(widget.margin, 39.39394, 1e-9);

  const opdet_rec maint = read_line(company, "STD002", 1);  // service line
  EXPECT_DOUBLE_EQ(maint.list_price, 55.00);
  EXPECT_DOUBLE_EQ(maint.net_price, 55.00);
  EXPECT_NEAR(maint.value, 55.00, 1e-9);
  EXPECT_NEAR(maint.vat_amount, 11.00, 1e-9);

  const opdet_rec general = read_line(company, "STD002", 2);  // general row of the price list
  EXPECT_DOUBLE_EQ(general.list_price, 12.00);
  EXPECT_DOUBLE_EQ(general.net_price, 12.00);
  EXPECT_NEAR(general.value, 24.00, 1e-9);

  const opdet_rec comment_after = read_line(company, "STD001", 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&comment_before), sizeof comment_before),
            std::string(reinterpret_cast<const char*>(&comment_after), sizeof comment_after));

  const opdet_rec before_again = read_line(company, "STD001", 1);
  const ProgramRun again = run_cyclor(company.path(), "op:recreprice", "<F9>\n");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(updated_count(again.capture), "     0") << again.capture;
  const opdet_rec after_again = read_line(company, "STD001", 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&before_again), sizeof before_again),
            std::string(reinterpret_cast<const char*>(&after_again), sizeof after_again));
}

// What an operator sees of generate orders: the title, the company and the
// version tag on line 1, the captions of both keys, and after the run the
// parameter form whole again under the count of the orders made.
TEST(DemoCompany, GenerateOrdersScreensShowEachTextInFull) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-screens");
  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string first = run.capture.substr(0, run.capture.find("--- wait 2"));
  EXPECT_NE(first.find("cyclor Vemo Arcton Version 3.0 Service Pack 8      Demo Company Ltd      K7/1.14\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("\nF9 Accept, F1 Abandon\n"), std::string::npos) << first;
  const std::size_t end = run.capture.find("--- end of run ---");
  ASSERT_NE(end, std::string::npos) << run.capture;
  const std::string last = run.capture.substr(end);
  EXPECT_NE(last.find("\n  Recurring Invoicing - Generate Orders\n\n"
                      "  Multiplier           2\n  Month                FEB\n"),
            std::string::npos)
      << last;
  EXPECT_NE(last.find("| Orders Selected     :   2      |"), std::string::npos) << last;
}

// With projects installed and feature DA0558 the stock history has its
// project extension table: generating orders builds its extension
// information and must find the table in the dictionary.
TEST(DemoCompany, GenerateRunsWithTheProjectExtensionOfStockHistory) {
  std::string text = fixture::demo_company_text();
  const std::string projects_off = "system PR_INSTAL \"NO\"";
  ASSERT_NE(text.find(projects_off), std::string::npos);
  text.replace(text.find(projects_off), projects_off.size(), "system PR_INSTAL \"YES\"");
  fixture::TestCompany company(text, "demo-projects");
  std::ofstream(company.file("features")) << "DA0558\n";

  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n",
                                    "CYCLOR_NOW='2025-01-31 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("FileDbt"), std::string::npos);
  std::string report;
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool")) {
    std::stringstream spool;
    spool << std::ifstream(entry.path()).rdbuf();
    report += spool.str();
  }
  EXPECT_NE(report.find("Orders loaded:         2"), std::string::npos) << report;
}

// The orders "op:opogen O" makes are found by the order enquiry through the
// keys the load wrote: by customer and by product; no key of any table holds
// a zero byte.
TEST(DemoCompany, GeneratedOrdersAreFoundByCustomerAndByProduct) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-enquiry");
  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
  struct Case {
    const char* name;
    const char* keys;  // the mode, the key, the orders shown (the standard ones first), then out
  };
  const Case cases[] = {
      {"by customer", "<DOWN><DOWN><F9>\nCUST01<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n"},
      {"by product", "<DOWN><DOWN><DOWN><F9>\nWIDGET<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun enquiry = fixture::run_suite(company.path(), "op:order_enquiry \"\"", c.keys,
                                                  "CYCLOR_NOW='2025-01-31 09:30:00'");
    EXPECT_EQ(enquiry.status, 0) << enquiry.output << enquiry.capture;
    EXPECT_EQ(enquiry.capture.find("No record for"), std::string::npos) << enquiry.capture;
    EXPECT_NE(enquiry.capture.find(" Order  000101"), std::string::npos) << enquiry.capture;
  }
}

// The order enquiry's F14 with alternative currencies: the order's totals
// and the money columns of its lines shown in the customer's alternative
// currency and back, the lines of a new page following the view shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/audit/tests/audit_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

// EUR for every customer, at a rate of 1.25 (operator "/"): the rows
// of the currency table, and the rest.
constexpr const char* euro_currencies = R"(row
  to_currency "GBP"
  decimals 2
row
  to_currency "EUR"
  decimals 2
row
  currency_type "01"
  frequency "Y"
row
  from_currency "GBP"
  year "25"
  to_currency "EUR"
  currency_type "01"
  operator "/"
  frequency "Y"
  decimals 3
)";
constexpr const char* euro_rates = R"(system SLALTCURR "EUR"
table slcusteu.m
table cencure.m
row
  cencur_key "EURGBP"
  currency_pair_key "EURGBP"
table cerate.m
row
  from_currency "GBP"
  year "25"
  to_currency "EUR"
  currency_type "01"
  rate 1.25
)";

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The screens that waited for a key of the order screen.
std::vector<std::string> order_screens(const std::string& capture) {
  std::vector<std::string> found;
  std::size_t at = capture.find("--- ");
  while (at != std::string::npos) {
    const std::size_t next = capture.find("\n--- ", at + 1);
    const std::string screen = capture.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    if (shows(screen, "GETKEY")) found.push_back(screen);
    at = next == std::string::npos ? next : next + 1;
  }
  return found;
}

}  // namespace

TEST(OrderEnquiryCurrencyView, F14ShowsTheOrderInTheAlternativeCurrencyOnEveryPage) {
  // Nine lines of 12.50 (two pages): 112.50 in all, 140.63 and 15.63 in euros.
  const std::vector<Header> headers = {{"000060", "C1", "ALPHA1", "5"}};
  std::vector<Line> lines;
  for (int n = 1; n <= 9; ++n) lines.push_back({"000060", n, "P", "P1", 1, 12.5});
  std::string text = enquiry_company::company_text(headers, lines, euro_rates);
  const std::string currency_table = "table cencur.m\n";
  text.insert(text.find(currency_table) + currency_table.size(), euro_currencies);
  const fixture::RunCompany company(text, "enq-currency", std::vector<std::string>{"DA0659"});
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_enquiry 000060",
                                                     "<F14>\n<F6>\n<F14>\n<F1>\n", "CYCLOR_NOW='2025-03-01 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> screens = order_screens(run.capture);
  ASSERT_EQ(screens.size(), 4u) << run.capture;
  EXPECT_TRUE(shows(screens[0], "F14 Currency")) << screens[0];
  EXPECT_TRUE(shows(screens[0], "112.50") && shows(screens[0], "12.50")) << screens[0];
  EXPECT_FALSE(shows(screens[0], "EUR")) << screens[0];
  // Page 1 and page 2 in euros: the totals and every line, none left in pounds.
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(shows(screens[i], "EUR")) << screens[i];
    EXPECT_TRUE(shows(screens[i], "140.63") && shows(screens[i], "15.63")) << screens[i];
    EXPECT_FALSE(shows(screens[i], "12.50")) << screens[i];
  }
  EXPECT_TRUE(shows(screens[2], "Page 2 of 2")) << screens[2];
  // F14 again: the pounds of page 2.
  EXPECT_TRUE(shows(screens[3], "112.50") && shows(screens[3], "12.50")) << screens[3];
  EXPECT_FALSE(shows(screens[3], "15.63") || shows(screens[3], "EUR")) << screens[3];
}

// F10 after F14 prints the line amounts in the alternative currency when the
// print settings of the enquiry want converted line amounts; without them,
// and without F14, in the order's own currency.
TEST(OrderEnquiryCurrencyView, PrintFollowsTheCurrencyOnScreen) {
  struct Case {
    const char* keys;
    const char* settings;  // cealtrp.m rows
    const char* printed;
    const char* not_printed;
  };
  const Case cases[] = {
      {"<F14>\n<F10>\n<F1>\n", "row\n  program \"order_enquiry\"\n  print_lines \"Y\"\n", "15.63", "12.50"},
      {"<F14>\n<F10>\n<F1>\n", "", "12.50", "15.63"},
      {"<F10>\n<F1>\n", "row\n  program \"order_enquiry\"\n  print_lines \"Y\"\n", "12.50", "15.63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + std::string(c.settings));
    const std::vector<Header> headers = {{"000060", "C1", "ALPHA1", "5"}};
    const std::vector<Line> lines = {{"000060", 1, "P", "P1", 1, 12.5}};
    std::string text = enquiry_company::company_text(headers, lines, euro_rates + std::string("table cealtrp.m\n") +
                                                                         c.settings);
    const std::string currency_table = "table cencur.m\n";
    text.insert(text.find(currency_table) + currency_table.size(), euro_currencies);
    const fixture::RunCompany company(text, "enq-currency-print", std::vector<std::string>{"DA0659"});
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_enquiry 000060", c.keys,
                                                       "CYCLOR_NOW='2025-03-01 10:00:00'");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    const std::vector<std::string> spools = audit_test::spool_texts(company.path());
    ASSERT_EQ(spools.size(), 1u) << run.output << run.capture;
    const std::string detail = spools[0].substr(spools[0].find("01 P1"));
    EXPECT_TRUE(shows(detail, c.printed)) << spools[0];
    EXPECT_FALSE(shows(detail, c.not_printed)) << spools[0];
  }
}

// Without "SLALTCURR" the customer's own alternative currency is printed.
TEST(OrderEnquiryCurrencyView, PrintTakesTheCustomersAlternativeCurrency) {
  const std::vector<Header> headers = {{"000060", "C1", "ALPHA1", "5"}};
  const std::vector<Line> lines = {{"000060", 1, "P", "P1", 1, 12.5}};
  std::string rates = euro_rates;
  rates.erase(0, rates.find('\n') + 1);  // no SLALTCURR
  std::string text = enquiry_company::company_text(
      headers, lines, rates + "table cealtrp.m\nrow\n  program \"order_enquiry\"\n  print_lines \"Y\"\n");
  const std::string currency_table = "table cencur.m\n";
  text.insert(text.find(currency_table) + currency_table.size(), euro_currencies);
  const fixture::RunCompany company(text, "enq-currency-own", std::vector<std::string>{"DA0659"});
  {
    char key[121] = "C1      ";
    slcust_rec customer{};
    slcust_xstruct extension{};
    FXSelect(slcust_file_no, 891);
    ASSERT_EQ(FileReadx(slcust_file_no, 2, -1, "D", 1, key, 1, &customer, &extension, 0, 0, sizeof extension), 1);
    std::snprintf(extension.alt_currcode, sizeof extension.alt_currcode, "EUR");
    FXSelect(slcust_file_no, 891);
    ASSERT_EQ(FileRewritex(slcust_file_no, 2, -1, &customer, &extension, key, 0, sizeof extension), 1);
    FileCloseAll();
  }
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_enquiry 000060",
                                                     "<F14>\n<F10>\n<F1>\n", "CYCLOR_NOW='2025-03-01 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output << run.capture;
  const std::string detail = spools[0].substr(spools[0].find("01 P1"));
  EXPECT_TRUE(shows(detail, "15.63")) << spools[0];
}

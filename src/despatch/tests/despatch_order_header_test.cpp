// An order's currency, totals, counts, pages, status texts and the rules
// that let the screen modes confirm it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/despatch/confirmation/order/despatch_order_currency.h"
#include "src/despatch/confirmation/order/despatch_order_status.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/lines/despatch_stock_issue.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/pricing/currency/currency_tables.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// One order line as fixture text, at the column offsets of the line table. The number is appended
// to the ten-digit order number to form the key, so callers pass it padded to four characters, as
// in "   1". A filled bundle_link makes the line a component of a bundle.
std::string line_row(const char* line_no, const char* type, const char* status, const char* bundle_link) {
  return std::string("row\n  0 \"0000000100") + line_no + "\"\n  16 \"" + type + "\"\n  78 \"" + status +
         "\"\n  732 \"" + bundle_link + "\"\n";
}

// Fills the header by hand, since these tests read no order row. It comes after start-up and
// before any routine that works from the order number or customer. A failed assertion here leaves
// only this helper, not the calling test.
void start(despatch_run& run, const char* mode) {
  ASSERT_FALSE(despatch_start_up(run, mode, "0000000100", "").has_value());
  std::memcpy(run.header.order_no, "0000000100", 10);
  std::strcpy(run.header.customer, "C1");
}

TEST(DespatchOrderTotals, PagesOfTheLineForm) {
  const struct {
    // A part-filled page counts as a whole one, so 17 lines on 8 rows take 3 pages while 16 take
    // exactly 2. An order without lines still has one page.
    int lines, rows, pages;
  } cases[] = {{17, 8, 3}, {16, 8, 2}, {8, 8, 1}, {9, 8, 2}, {0, 8, 1}};
  for (const auto& c : cases) EXPECT_EQ(despatch_page_count(c.lines, c.rows), c.pages) << c.lines;
}

// Bundle components and comments count as lines but are never despatchable.
TEST(DespatchOrderTotals, CountsOfTheOrdersLines) {
  const std::string lines = "table opdet.m\n" + line_row("   1", "C", "", "") + line_row("   2", "P", "D", "") +
                            line_row("   3", "P", "P", "") + line_row("   4", "P", "D", "B   2") +
                            line_row("   5", "S", "", "") + line_row("   6", "P", "", "");
  DespatchCompany company(lines, "desp_totals");
  despatch_run run;
  start(run, "N");
  run.whole_order = -1;
  run.gosub.call("L2500", [&] { L2500(run); });
  EXPECT_EQ(run.line_count, 6);
  EXPECT_EQ(run.despatchable_lines, 4);
  EXPECT_EQ(run.lines_despatched, 2);
  EXPECT_EQ(run.lines_part_despatched, 1);
  EXPECT_DOUBLE_EQ(run.value_before, run.order_value);
  EXPECT_EQ(run.page_count, 1);
}

TEST(DespatchOrderTotals, TheScreenShowsPagesAndAmounts) {
  std::string lines = "table opdet.m\n";
  // The number is right-aligned in four characters to match the key, and the fifth byte holds the
  // terminator. Seventeen lines are one more than two pages of eight can show.
  for (int i = 1; i <= 17; ++i) {
    char number[5];
    std::snprintf(number, sizeof number, "%4d", i);
    lines += line_row(number, "C", "", "");
  }
  DespatchCompany company(lines, "desp_totals_screen", {}, "<ENTER>\n");
  despatch_run run;
  start(run, "");
  // The rows of a page, set before L2500 works out the page count: 17 lines over 8 rows give the 3
  // pages expected below.
  run.last_row = 8;
  setapp("op", "despatch_confirm", 0);
  openform("header");
  run.gosub.call("customer_currency", [&] { customer_currency(run); });
  run.gosub.call("L2500", [&] { L2500(run); });
  // The status has to be in the header before L2700 shows it; '6' is what puts "Despatch note
  // sent" on the screen.
  run.header.status[0] = '6';
  fill_status_texts(run);
  run.gosub.call("L2700", [&] { L2700(run); });
  EXPECT_EQ(run.page_count, 3);
  EXPECT_STREQ(run.value_format, "%20.2f");
  EXPECT_TRUE(run.currency_code.empty());
  // The message takes the scripted <ENTER>. The capture is read only afterwards, when the header
  // and its amounts have been shown.
  fpopmsg("order_held", 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Page 1 of 3"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Despatch note sent"), std::string::npos) << capture;
  EXPECT_NE(capture.find("0.00"), std::string::npos) << capture;
}

TEST(DespatchOrderStatus, StatusIndexAndTexts) {
  const struct {
    char status;
    // The index counts from 1 and 0 means the status has no text, so a text sits one place lower
    // in status_texts: '6' is found at [5] and 'Q', index 11, at [10].
    int index;
  } cases[] = {{'1', 1}, {'6', 6}, {'9', 9}, {'S', 10}, {'Q', 11}, {'C', 0}, {' ', 0}};
  for (const auto& c : cases) EXPECT_EQ(status_text_index(c.status), c.index) << c.status;
  DespatchCompany company("", "desp_status_texts");
  despatch_run run;
  start(run, "");
  fill_status_texts(run);
  EXPECT_STREQ(run.status_texts[5], "Despatch note sent");
  EXPECT_STREQ(run.status_texts[10], "Quotation");
}

TEST(DespatchOrderStatus, WhichModeConfirmsWhichOrder) {
  // The blank mode takes only status 6 and looks at the status before the hold, so a held order at
  // 4 is refused as not sent. Mode "I" takes 4 to 6, and gives the same refusal for a hold as for
  // a status past 6.
  const struct {
    const char* mode;
    char status, hold;
    const char* refusal;
  } cases[] = {
      {"", '6', ' ', nullptr},          {"", '6', 'H', "order_suspended"},     {"", '5', ' ', "despatch_not_sent"},
      {"", '4', 'H', "despatch_not_sent"}, {"I", '4', ' ', nullptr},            {"I", '5', ' ', nullptr},
      {"I", '6', ' ', nullptr},         {"I", '6', 'H', "invalid_order_status"}, {"I", '7', ' ', "invalid_order_status"},
  };
  for (const auto& c : cases) {
    despatch_run run;
    run.run_mode = c.mode;
    run.header.status[0] = c.status;
    run.header.hold_indicator[0] = c.hold;
    const char* refusal = despatch_refusal(run);
    // A null means the order may be confirmed. It is compared as an empty string because
    // EXPECT_STREQ treats null and "" as different.
    EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "") << c.mode << c.status << c.hold;
  }
}

TEST(DespatchOrderCurrency, CustomerWithoutARateStaysInTheBaseCurrency) {
  // The customer asks for USD but no rate row is supplied, which is what brings up the message and
  // the fall back to the base currency.
  const char* customers = R"(
table slcust.m
row
  0 "C1"
  234 "USD"
  431 "AB"
)";
  DespatchCompany company(customers, "desp_currency", {}, "<ENTER>\n<ENTER>\n");
  despatch_run run;
  start(run, "");
  run.gosub.call("customer_currency", [&] { customer_currency(run); });
  EXPECT_TRUE(run.currency_code.empty());
  EXPECT_EQ(run.local_decimals, 2);
  // The customer's ledger codes are still taken although the currency is not.
  EXPECT_EQ(run.ledger_codes_text, "AB");
  EXPECT_NE(company.capture().find("No exchange rate"), std::string::npos) << company.capture();
}

// With dated conversions and with the rate read on its own, one rate row
// gives the same cost in the customer's currency for a base-currency cost:
// "*" means base amount = foreign amount x rate.
TEST(DespatchOrderCurrency, BothRatePathsCostAForeignOrderAlike) {
  // With a rate of 2.0, '*' means base = foreign x 2, so a base cost of 6.00 becomes 3.00; '/'
  // turns it round and gives 12.00.
  const struct {
    char rate_operator;
    double cost;  // of a base cost of 6.00
  } cases[] = {{'*', 3.0}, {'/', 12.0}};
  const char* rows = R"(
table cerate.m
row
  0 "GBP25USD01"
  21 2.0
table slcust.m
row
  0 "C1"
  234 "USD"
table opheadeu.m
table slcusteu.m
)";
  for (const auto& c : cases) {
    for (const bool conversions : {false, true}) {
      SCOPED_TRACE(std::string(1, c.rate_operator) + (conversions ? " DA0659" : " rate"));
      // A new company for each pairing, so that no currency row or feature carries over from the
      // one before.
      DespatchCompany company(rows, "desp_currency_paths",
                              conversions ? std::vector<std::string>{"DA0659"} : std::vector<std::string>{});
      // Written as a record because the operator changes with the case. It must be in the table
      // before customer_currency looks the currency up.
      cencur_rec rate_row{};
      std::memcpy(rate_row.key, "GBP25USD01", 10);
      std::snprintf(rate_row.description, sizeof rate_row.description, "US Dollar");
      rate_row.currency_operator[0] = c.rate_operator;
      rate_row.decimals = 2;
      ASSERT_TRUE(fixture::write_row(company.file("ce/cencur.m"), &rate_row, sizeof rate_row));
      despatch_run run;
      start(run, "");
      run.gosub.call("customer_currency", [&] { customer_currency(run); });
      // Checked first because an order left in the base currency would make the cost comparison
      // below meaningless.
      ASSERT_EQ(run.currency_code, "USD") << company.capture();
      EXPECT_NEAR(order_currency_cost(run, 6.0), c.cost, 1e-9) << company.capture();
    }
  }
}

}  // namespace

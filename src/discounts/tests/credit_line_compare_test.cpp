// The comparison window of a credit line: F1 leaves the order line as it
// was, a credit like the credited line in every figure is asked about, and
// the discount typed is checked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/keys.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/credit_line_compare.h"
#include "src/discounts/tests/credit_line_fixture.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string company_text() {
  std::string text(ledger_currency);
  text += "system LEGALPAPER \"NONE\"\ntable opdet.m\ntable ophead.m\ntable stock.m\ntable cevat.m\n";
  text += "table slcust.m\n";
  return text;
}

struct Comparison {
  fixture::RunCompany company;
  OrderContexts c{order_mode::direct_invoice | order_mode::credit_note, 2};
  Comparison(const char* tag, const std::string& keys)
      : company(company_text(), tag, std::vector<std::string>{}, keys) {
    set_row_text(c.header.order_no, "CN1");
    c.currency.stock_value_decimals = 2;
    const opdet_rec line = credited_line();
    EXPECT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    c.line.line = line;
    c.line.reading = -1;  // line entry has just stored it
  }
};

}  // namespace

TEST(CreditLineCompare, F1LeavesTheLineAsItWas) {
  Comparison w("credit_compare_f1", "<F1>\n");
  stock_context stock{};
  EXPECT_EQ(credit_line_compare(&w.c.order, &w.c.line, &stock), 7);
  const opdet_rec stored = stored_line("CN1", 1), before = credited_line();
  EXPECT_EQ(std::memcmp(&stored, &before, sizeof stored), 0);
  EXPECT_EQ(std::memcmp(&w.c.line.line, &before, sizeof before), 0);
  EXPECT_NE(w.company.capture().find("10.00%"), std::string::npos) << w.company.capture();  // the old discount
}

TEST(CreditLineCompare, ACreditLikeTheCreditedLineIsAskedAbout) {
  // F9 with every figure unchanged: the question, F1 back to the window, F1.
  Comparison w("credit_compare_match", "<F9>\n<F1>\n<F1>\n");
  stock_context stock{};
  EXPECT_EQ(credit_line_compare(&w.c.order, &w.c.line, &stock), 7);
  EXPECT_NE(w.company.capture().find("analysis codes, price and discount as"), std::string::npos)
      << w.company.capture();
}

TEST(CreditLineCompare, TheDiscountTyped) {
  const struct {
    const char* text;
    int valid;
    double net;
  } cases[] = {
      {"12.5%", -1, 43.75}, {" 12.5", -1, 43.75}, {"", -1, 45}, {"spec", -1, 45}, {"FREE", -1, 45},
      {"101", 0, 45},       {"abc", 0, 45},        {"50%%", 0, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Comparison w("credit_compare_discount", c.valid ? "" : "<ENTER>\n");
    std::snprintf(line_price_texts(w.c.line).list_group[0], 30, "%s", c.text);
    EXPECT_EQ(credit_discount_check(&w.c.order, &w.c.line), c.valid);
    EXPECT_DOUBLE_EQ(w.c.line.line.net_price, c.net);
    if (!c.valid) {
      EXPECT_NE(w.company.capture().find("The discount is not a valid amount"), std::string::npos);
    }
  }
}

TEST(CreditLineCompare, F9StoresTheCreditWithoutItsMark) {
  Comparison w("credit_compare_f9", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>5%<F9>\n");
  stock_context stock{};
  EXPECT_EQ(credit_line_compare(&w.c.order, &w.c.line, &stock), -99);
  const opdet_rec stored = stored_line("CN1", 1);
  EXPECT_EQ(stored.reclaim_code[0], ' ');
  EXPECT_DOUBLE_EQ(stored.net_price, 47.5);  // 50 less the 5 % typed
}

// The list price is typed in the unit the window shows: in selling units
// of two stock units each, 60 a selling unit is 30 a stock unit.
TEST(CreditLineCompare, AListPriceTypedInSellingUnitsGivesTheStockUnitsPrice) {
  Comparison w("credit_compare_units", "<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>60<ENTER>\n<CLEAR>5%<F9>\n");
  w.c.order.unit_mode = 1;
  w.c.line.line.conv_factor = 2;
  stock_context stock{};
  EXPECT_EQ(credit_line_compare(&w.c.order, &w.c.line, &stock), -99);
  const opdet_rec stored = stored_line("CN1", 1);
  EXPECT_DOUBLE_EQ(stored.unit_list_price, 60);
  EXPECT_DOUBLE_EQ(stored.list_price, 30);
  EXPECT_DOUBLE_EQ(stored.unit_net_price, 57);
  EXPECT_DOUBLE_EQ(stored.net_price, 28.5);
}

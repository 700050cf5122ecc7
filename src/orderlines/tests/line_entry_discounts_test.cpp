// Discount schemes in line entry, end to end through order_lines_entry: F4
// of the price entry opens the manual discount window over the line's
// scheme discounts, and the line is stored at the discounted price with its
// discounts; discounts accepted at the price entry are stored with the line
// or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/charges/calculation_state.h"
#include "src/charges/engine_lifecycle.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/tests/scheme_company.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/tests/discount_order.h"
#include "src/orderlines/tests/stock_line_entry.h"
#include "tools/other_process.h"

namespace {

// ORD2 of the stock-line company with scheme S1: 10 % of the ordered
// quantity times the list price of lines of warehouse 01.
std::string scheme_line_company(const std::string& stored_discounts = "") {
  scheme_company::Tables tables = scheme_company::order_tables({});
  scheme_company::add_scheme(tables, {});
  // The stock-line company has its own order, units and rates.
  for (const char* own : {"ophead.m", "opdet.m", "stunitd.m"}) tables.erase(own);
  for (const char* empty : {"cgrepos.m", "slcust.m", "opdeth.m", "opheadsc.m"}) tables[empty];
  tables["cgrepos.m"] += stored_discounts;
  return stock_line_entry::company_text() + scheme_company::fixture_text(tables);
}

// The number of lines of the order, numbered from 1 on.
std::size_t stored_lines_of(const char* order_no) {
  std::size_t count = 0;
  opdet_rec line{};
  while (FileRead(opdet_file, 2, "D", 1, opdet_key(order_no, static_cast<int>(count) + 1).data(), 0, &line, 0))
    ++count;
  return count;
}

// Line entry run on ORD2 with the charge engine started afresh.
void enter_scheme_lines() {
  cgglob = CGGlobal{};
  CGTokenValueCache(2, "");
  stock_line_entry::enter_lines();
  CGTerminate();  // the engine ends as order entry ends it
}

// Line 1 of ORD2 entered and stored (2 of P1 at 10, its discount 2.00),
// then a new line 2 of 3 of P1 typed and accepted at its price, where F9
// works out its discount (3.00); then the keys given.
std::string second_line_priced(const std::string& then) {
  return "01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n01\nP1<F9>\n3<F9>\n<F9>\n" + then;
}

// The discounts on file: line 1's as first stored, and those of line 2
// when given.
void expect_discounts(const fixture::RunCompany& company, double second) {
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), second != 0 ? 2u : 1u) << company.capture();
  EXPECT_EQ(std::string(rows[0].repos_key1, 24), "YDISCOPORDORD2         1");
  EXPECT_NEAR(rows[0].trancurrval, 2, 1e-9);
  if (second != 0) {
    EXPECT_EQ(std::string(rows[1].repos_key1, 24), "YDISCOPORDORD2         2");
    EXPECT_NEAR(rows[1].trancurrval, second, 1e-9);
  }
}

}  // namespace

TEST(LineEntryDiscounts, F4OfThePriceEntryShowsTheSchemeDiscountsAndTheLineTakesThem) {
  fixture::RunCompany company(scheme_line_company(), "lines_entry_manual_discounts", {"DA0514"},
                              "01\nP1<F9>\n2<F9>\n<F4>\n<F9>\n<F9>\n<F9>\n<F1>\n");
  cgglob = CGGlobal{};
  CGTokenValueCache(2, "");
  stock_line_entry::enter_lines();
  const std::string capture = company.capture();

  // The window showed the scheme's discount with the price after it.
  const std::size_t window = capture.find("New price");
  ASSERT_NE(window, std::string::npos) << capture;
  EXPECT_NE(capture.find("S1", window), std::string::npos) << capture;
  EXPECT_NE(capture.find("2.00", window), std::string::npos) << capture;

  const opdet_rec line = stored_line("ORD2", 1);
  EXPECT_NEAR(line.net_price, 9, 1e-9) << capture;  // 10 % of 2 x 10, over 2
  EXPECT_NEAR(line.value, 18, 1e-9);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u) << capture;
  EXPECT_EQ(std::string(rows[0].repos_key1, 24), "YDISCOPORDORD2         1");
  EXPECT_NEAR(rows[0].trancurrval, 2, 1e-9);
  CGTerminate();  // the engine ends as order entry ends it
}

// The discount worked out at the price entry belongs to the row: a row left
// before its line is stored, or whose store is refused, leaves the order's
// stored discounts as they were; a row stored keeps the new one with the
// line.
TEST(LineEntryDiscounts, DiscountsAcceptedAtThePriceAreStoredWithTheLineOnly) {
  // A discount of 7.00 left on file under line 2's key, which another
  // user holds while the lines are entered.
  const std::string left_over = "row\nrepos_key1 \"YDISCOPORDORD2         2                          0001\"\n"
                                "repos_key2 \"202506S1  0001S1  0001\"\nline_order \"L\"\ncharge_type \"AMT\"\n"
                                "tran_curr_value 7.0\n";
  const struct {
    const char* what;
    const char* then;  // the keys after line 2's price entry
    bool held;
    std::size_t lines;
    double second;  // line 2's discount on file afterwards
  } cases[] = {
      {"left before the store", "<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n", false, 1, 0},
      {"store refused", "<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n", true, 1, 7},
      {"stored", "<F9>\n<F1>\n", false, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::RunCompany company(scheme_line_company(c.held ? left_over : ""), "lines_entry_discount_row",
                                {"DA0514"});
    company.script(second_line_priced(c.then));
    if (c.held)
      fixture::while_row_held_elsewhere(company.file("ce/cgrepos.m"),
                                        "YDISCOPORDORD2         2                          0001",
                                        [] { enter_scheme_lines(); });
    else
      enter_scheme_lines();
    EXPECT_EQ(stored_lines_of("ORD2"), c.lines) << company.capture();
    if (c.lines == 2) {
      EXPECT_NEAR(stored_line("ORD2", 2).net_price, 9, 1e-9);  // 10 less 10 %
    }
    expect_discounts(company, c.second);
  }
}

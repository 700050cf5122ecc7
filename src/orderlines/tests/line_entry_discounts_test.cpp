// Discount schemes in line entry, end to end through order_lines_entry: F4
// of the price entry opens the manual discount window over the line's
// scheme discounts, and the line is stored at the discounted price with its
// discounts.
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

namespace {

// ORD2 of the stock-line company with scheme S1: 10 % of the ordered
// quantity times the list price of lines of warehouse 01.
std::string scheme_line_company() {
  scheme_company::Tables tables = scheme_company::order_tables({});
  scheme_company::add_scheme(tables, {});
  // The stock-line company has its own order, units and rates.
  for (const char* own : {"ophead.m", "opdet.m", "stunitd.m"}) tables.erase(own);
  for (const char* empty : {"cgrepos.m", "slcust.m", "opdeth.m", "opheadsc.m"}) tables[empty];
  return stock_line_entry::company_text() + scheme_company::fixture_text(tables);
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

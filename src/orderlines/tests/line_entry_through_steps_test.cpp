// Rows typed on a new sales order in the real order entry program: a stock
// line goes through every step of the order table (product, details, price,
// value, ledger codes, allocation, store) and is stored whole; a standard
// comment code becomes the comment's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// C1 buys from price list L, where P1 (100 in stock in warehouse 01) costs
// 10; new lines take the VAT matrix's default code; goods are posted to the
// sales account of "OPNLGDS" (no category coding: "OPCOS" is not "YES").
std::string company_with_price_list() {
  std::string text = company_text(std::string(no_orders) + R"(
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
system CEMINUNIT "0"
system OPCOS "NO"
system OPNLGDS "4100"
table oplist.m
row
  list_code "L"
row
  list_code "L"
  product "P1"
  price 10.0
)");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(), "table oppick.m\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  return text;
}

}  // namespace

// Warehouse 01, product P1, F9; quantity 5, F9 on the details; F9 on the
// price and on the value; F1 leaves the lines; F9 releases the order.
TEST(LineEntryThroughSteps, NewStockLineOfASalesOrderIsStoredWhole) {
  const fixture::RunCompany company(company_with_price_list(), "line-entry-through-steps");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  // The price and the value steps each asked, as line steps.
  int step_waits = 0;
  for (std::size_t at = run.capture.find("GETFIELD opdet:"); at != std::string::npos;
       at = run.capture.find("GETFIELD opdet:", at + 1))
    ++step_waits;
  EXPECT_EQ(step_waits, 2) << run.capture;
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 1u) << run.capture;
  const opdet_rec& line = lines[0];
  EXPECT_EQ(std::string(line.order_no, 14), "000043       1");
  EXPECT_STREQ(line.line_type, "P");
  EXPECT_DOUBLE_EQ(line.qty_ordered, 5.0);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 5.0);
  EXPECT_DOUBLE_EQ(line.unit_qty_ordered, 5.0);
  EXPECT_DOUBLE_EQ(line.unit_qty_allocated, 5.0);
  EXPECT_DOUBLE_EQ(line.value, 50.0);
  EXPECT_EQ(std::string(line.nl_sales_ac, 4), "4100");
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 5.0);
}

// A product with no price on the customer's list keeps the price it came
// with and goes on through the steps: the price check does not send the
// line back to its details.
TEST(LineEntryThroughSteps, AProductWithoutAListPriceIsStillEntered) {
  std::string text = company_with_price_list();
  const std::string listed = "product \"P1\"\n  price 10.0\n";
  text.replace(text.find(listed), listed.size(), "product \"P7\"\n  price 10.0\n");
  const fixture::RunCompany company(text, "line-entry-unlisted");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 1u) << run.capture;
  EXPECT_STREQ(lines[0].line_type, "P");
  EXPECT_DOUBLE_EQ(lines[0].qty_ordered, 5.0);
}

// A comment row ("d " warehouse) holding the code of a standard comment of
// three texts becomes three comment lines carrying those texts, and no row
// of its own is stored.
TEST(LineEntryThroughSteps, StandardCommentRowBecomesItsThreeLines) {
  const fixture::RunCompany company(company_with_price_list() + R"(
table opcomm.m
row
  comment_code "DELIV"
  40 "Deliver before noon"
  124 "Ring the bell"
  208 "Use the back door"
)",
                                    "line-entry-standard-comment");
  const fixture::ProgramRun run = order_entry(company, header_keys + "d \nDELIV<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  std::vector<std::string> stored;
  for (const opdet_rec& line : stored_lines("000043"))
    stored.push_back(std::string(line.line_type) + ":" + line.description2);
  EXPECT_EQ(stored, (std::vector<std::string>{"C:Deliver before noon", "C:Ring the bell", "C:Use the back door"}))
      << run.capture;
}

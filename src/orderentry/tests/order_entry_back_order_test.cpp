// Completion's back-order offer: F6 moves the lines that could not be
// allocated to a back order numbered with a part suffix of the order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/orderentry/tests/order_entry_company.h"

using namespace order_entry_company;

namespace {

// Back orders on, a VAT matrix default code and price list L for C1.
std::string back_order_company() {
  std::string text = company_text(std::string(no_orders) +
                                  "table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\n"
                                  "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n"
                                  "table oplist.m\nrow\n  list_code \"L\"\nrow\n  list_code \"L\"\n  product \"P1\"\n"
                                  "  price 10.0\n");
  const std::string plain_list = "table oplist.m\ntable oppick.m\n";
  text.replace(text.find(plain_list), plain_list.size(), "table oppick.m\n");
  const std::string c1 = "alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  381 \"L\"\n");
  const std::string off = "system OPBACKORD \"NO\"\n";
  text.replace(text.find(off), off.size(), "system OPBACKORD \"YES\"\n");
  return text;
}

std::string line_state(const opdet_rec& line) {
  char text[80];
  std::snprintf(text, sizeof text, "%s/%.0f/%.0f/%s", line.line_type, line.qty_ordered, line.qty_allocated,
                line.order_line_status);
  return text;
}

// The order's lines 1 to 5 as "n:" and their state; a back order keeps the
// line numbers of the order it came from.
std::vector<std::string> line_states(const char* number) {
  std::vector<std::string> states;
  for (int lineno = 1; lineno <= 5; ++lineno) {
    std::string key = opdet_key(number, lineno);
    opdet_rec line{};
    if (FileRead(opdet_file, 2, "D", 1, key.data(), 0, &line, 0))
      states.push_back(std::to_string(lineno) + ":" + line_state(line));
  }
  return states;
}

}  // namespace

// Line 2 orders 200 with 95 free: F6 on the offer moves its 105 still to
// come to back order 000044 (a new number: no part suffixes); the order
// keeps what is allocated, is released ("5") and names its back order.
TEST(OrderEntryBackOrder, F6MovesTheShortPartToABackOrder) {
  const fixture::RunCompany company(back_order_company(), "oe-back-order");
  const std::string lines = "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n01\nP1<F9>\n200\n95<F9>\n<F9>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, header_keys + lines + "<F6>\n<ENTER>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Back order 000044 created"), std::string::npos) << run.capture;
  bool found = false;
  const ophead_rec source = stored_header("000043", &found);
  ASSERT_TRUE(found);
  EXPECT_STREQ(source.status, "5");
  EXPECT_STREQ(source.back_order_no, "000044    ");
  const ophead_rec back = stored_header("000044", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(back.orig_order_status, "B");
  EXPECT_STREQ(back.orig_order_no, "000043    ");
  // The part kept is no longer on back order; a comment names the back
  // order after the last line.
  EXPECT_EQ(line_states("000043"), (std::vector<std::string>{"1:P/5/5/ ", "2:P/200/95/ ", "3:C/0/0/ "}));
  EXPECT_EQ(line_states("000044"), (std::vector<std::string>{"2:P/105/0/B"}));
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 100.0);
}

// Without F6 the order keeps its back-ordered line and no back order is
// made.
TEST(OrderEntryBackOrder, F1KeepsTheOrderWhole) {
  const fixture::RunCompany company(back_order_company(), "oe-back-order-none");
  const std::string lines = "01\nP1<F9>\n200\n95<F9>\n<F9>\n<F9>\n01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, header_keys + lines + "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).status, "4");
  stored_header("000044", &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(line_states("000043"), (std::vector<std::string>{"1:P/200/95/B", "2:P/5/5/ "})) << run.capture;
}

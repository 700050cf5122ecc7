// Paging the line array backwards, filling a page from a line key, hidden
// lines and the state of a new line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/datafile/access/file_open.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Lines 1 to count of ORD1; the lines in despatched are status "D".
std::string paged_order_lines(int count, std::initializer_list<int> despatched = {}) {
  // The text declares one setting and the table opdet.m, then gets one row block per line.
  // RunCompany builds the company's data from it, so each test chooses its own number of lines.
  std::string text = "system LEGALPAPER \"NONE\"\ntable opdet.m\n";
  for (int n = 1; n <= count; ++n) {
    bool gone = false;
    for (int d : despatched) gone = gone || d == n;
    char row[300];
    // lineno is right-aligned in four characters, just as it stands in the line key. That keeps
    // the keys in number order: "   9" sorts before "  10" because a blank is lower than a digit.
    std::snprintf(row, sizeof row,
                  "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"P\"\nproduct \"ITEM%02d\"\n78 \"%s\"\n202 1.0\n507 1.0\n",
                  n, n, gone ? "D" : " ");
    text += row;
  }
  return text;
}


// Shows page 2 (lines 9 to 16) with the cursor on its first row.
void on_second_page(OrderContexts& c) {
  c.line.page = 1;
  c.line.pages = 3;
  c.line.last_line = 8;
  c.line.row = 1;
  oi_next_page(&c.order, &c.line);
  // The end of page 2 is put in by hand, so the tests start from a known last_line. A step back
  // that fails must leave this 16 as it is.
  c.line.last_line = 16;
}

}  // namespace

TEST(LinePaging, UpFromTheFirstRowShowsThePreviousPageAtItsLastRow) {
  fixture::RunCompany company(paged_order_lines(17), "paging_back");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  on_second_page(c);
  ASSERT_EQ(saved_line_key(1), "ORD1         9");
  c.line.row = 2;
  EXPECT_EQ(oi_prev_row(&c.order, &c.line), 1);
  EXPECT_EQ(c.line.row, 1);
  EXPECT_EQ(oi_prev_row(&c.order, &c.line), 1);
  EXPECT_EQ(c.line.row, 8);
  EXPECT_EQ(c.line.page, 1);
  EXPECT_EQ(saved_line_key(1), "ORD1         1");
  EXPECT_EQ(saved_line_key(8), "ORD1         8");
  // The first row of the first page: nothing before it; a pending page
  // change is dropped.
  c.line.row = 1;
  c.line.page_change = -1;
  EXPECT_EQ(oi_prev_row(&c.order, &c.line), 0);
  EXPECT_EQ(c.line.page_change, 0);
  EXPECT_EQ(c.line.row, 1);
}

// A line of the previous page that cannot be read is said: the walk back
// does not take it for the start of the order.
TEST(LinePaging, AnUnreadableLineOfThePreviousPageIsSaid) {
  fixture::RunCompany company(paged_order_lines(17), "paging_back_unreadable", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  on_second_page(c);
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         5%'"), 1);
  // The answer is the same 0 as at the start of the order. What tells the two apart is the
  // message, checked last. Row, last_line and the saved key stay those of page 2, so the user
  // keeps a consistent page.
  EXPECT_EQ(oi_prev_row(&c.order, &c.line), 0);
  EXPECT_EQ(c.line.row, 1);
  EXPECT_EQ(c.line.last_line, 16);
  EXPECT_EQ(saved_line_key(1), "ORD1         9");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(LinePaging, HiddenLinesAreNotOfferedAsThePreviousRow) {
  const struct {
    const char* name;
    std::initializer_list<int> despatched;
    unsigned mode;
    int result, row;
  } cases[] = {
      {"last two lines despatched", {7, 8}, 0x0012, 1, 6},
      {"all despatched", {1, 2, 3, 4, 5, 6, 7, 8}, 0x0012, 0, 1},
      {"invoice entry hides nothing", {1, 2, 3, 4, 5, 6, 7, 8}, 0x0005, 1, 8},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    fixture::RunCompany company(paged_order_lines(17, k.despatched), "paging_hidden");
    ASSERT_GE(openform("main"), 0);
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c(k.mode);
    on_second_page(c);
    EXPECT_EQ(oi_prev_row(&c.order, &c.line), k.result);
    EXPECT_EQ(c.line.row, k.row);
  }
}

TEST(LinePaging, PageFromAKeyFillsToTheLastRow) {
  const struct {
    int row, from, last_line;
    const char* first_key;
  } cases[] = {
      {3, 5, 10, "ORD1         5"},
      {1, 16, 17, "ORD1        16"},
      {1, 30, 29, ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.from);
    fixture::RunCompany company(paged_order_lines(17), "paging_show");
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts c;
    oi_saved_fields(0, nullptr, 0);
    c.line.row = k.row;
    char key[16];
    // The key has the stored layout: the order number padded to 10 characters, then the line
    // number right-aligned in 4. These 14 characters and the terminator fit in the 16 bytes.
    std::snprintf(key, sizeof key, "%-10s%4d", "ORD1", k.from);
    oi_show_page(&c.order, &c.line, key);
    EXPECT_EQ(c.line.last_line, k.last_line);
    EXPECT_EQ(saved_line_key(k.row), k.first_key);
  }
}

// A line of the page that cannot be read is said and ends the page there:
// the next line does not take its row.
TEST(LinePaging, ALineThatCannotBeReadEndsThePage) {
  fixture::RunCompany company(paged_order_lines(6), "paging_unreadable", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         3%'"), 1);
  OrderContexts c;
  oi_saved_fields(0, nullptr, 0);
  c.line.row = 1;
  oi_show_page(&c.order, &c.line, "ORD1         1");
  EXPECT_EQ(saved_line_key(2), "ORD1         2");
  EXPECT_EQ(saved_line_key(3), "");
  EXPECT_EQ(c.line.last_line, 2);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(NewLine, StartsBlankOrWithTheHeaderWarehouse) {
  fixture::RunCompany company("", "newline", {"DA0611"});
  // With 0 the new line has a blank warehouse and is marked dirty; with 2 it takes W2 and is not
  // dirty.
  for (int same_wh : {0, 2}) {
    SCOPED_TRACE(same_wh);
    OrderContexts c(0x0009);
    c.order.same_wh = same_wh;
    std::strcpy(c.header_ext.return_reason, "DAMAGED");
    // Left-overs of an earlier line: the quantity and the two-unit mark must both be back at 0
    // after the call.
    c.line.line.qty_ordered = 5;
    c.line.two_units = 1;
    oi_new_line_ctx(&c.line, &c.order);
    const opdet_rec& line = c.line.line;
    EXPECT_EQ(c.line.reading, 0);
    EXPECT_EQ(c.line.line_dirty, same_wh ? 0 : 1);
    EXPECT_STREQ(line.warehouse, same_wh ? "W2" : "  ");
    EXPECT_EQ(std::string(line.product), std::string(20, ' '));
    EXPECT_STREQ(line.qty_dec, " ");
    EXPECT_DOUBLE_EQ(line.qty_ordered, 0);
    // Factor 1 with the operator "*" leaves a quantity unchanged when it is converted, so a new
    // line counts in one unit until another is chosen.
    EXPECT_DOUBLE_EQ(line.conv_factor, 1);
    EXPECT_DOUBLE_EQ(line.alt_conv_factor, 1);
    EXPECT_STREQ(line.conv_operator, "*");
    EXPECT_EQ(c.line.two_units, 0);
    EXPECT_EQ(c.line.summary.line_type[0], ' ');
    EXPECT_STREQ(c.line.line_ext.return_reason, "DAMAGED");
  }
}

// The entry prompts of the order screens: the number of labels, the legend
// of the quantity field and the page count of an order's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/lookups/line_prompts.h"
#include "tools/run_company.h"

namespace {

// Line numbers are right-aligned in four characters, as in the key the lines are stored under.
// With a count of 0 the order has a header but no lines, and only the row of ORD2 is in the table.
std::string order_lines(int count) {
  std::string text = "table ophead.m\nrow\n  order_no \"ORD1\"\n  426 \"7\"\ntable opdet.m\n";
  for (int n = 1; n <= count; ++n) {
    char row[80];
    std::snprintf(row, sizeof row, "row\n  order_no \"ORD1\"\n  lineno \"%4d\"\n", n);
    text += row;
  }
  // A line of the next order is not counted.
  return text + "row\n  order_no \"ORD2\"\n  lineno \"   1\"\n";
}

ophead_rec stored_header() {
  ophead_rec header{};
  char key[121] = "ORD1      ";
  EXPECT_GE(ARead(FileHandle(ophead_file, 1), 1, key, 1, 0, &header, sizeof header), 0);
  return header;
}

// Waits once more so the screen as the routine left it is captured.
void capture_screen() {
  // This wait takes a key of its own from the script, so a test that calls it must supply one more
  // than the routine needs.
  allowkey(0);
  WRecordSourceLocation("GETKEY", "test", 1);
  getkey(1);
}

}  // namespace

TEST(OrderPageCount, EightLinesAPageAtLeastOne) {
  // The cases sit on either side of a page's end: 8 lines still fill one page, the 9th starts a
  // second and the 17th, one past 2 x 8, a third. An order without lines still counts as one page.
  const struct {
    int lines, pages;
  } cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {17, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    fixture::RunCompany company(order_lines(c.lines), "page-count", {}, "<ENTER>\n");
    openform("main");
    EXPECT_EQ(order_page_count(FileHandle(opdet_file, 1), "ORD1"), c.pages);
    capture_screen();
    EXPECT_NE(company.capture().find("Page 1 of " + std::to_string(c.pages)), std::string::npos);
  }
}

// The fourth flag leads to the qty_uconv legends, the fifth alone does not: "P" with 1, 1, 0, 0, 1
// gives qty_keys_b, and with 1, 1, 0, 1, 1 it gives qty_uconv_2. A type other than "P" and a first
// flag of 0 can share a legend, as both rows of qty_keys_c show.
TEST(QuantityKeyLegend, FirstMatchingRowOfTheTable) {
  const struct {
    const char* type;
    int s1, s2, s3, s4, s5;
    const char* message;
  } cases[] = {
      {"P", 1, 1, 1, 0, 0, "qty_keys"},    {"P", 1, 1, 1, 1, 1, "qty_uconv_1"}, {"P", 1, 0, 1, 0, 0, "qty_keys_d"},
      {"P", 1, 0, 1, 1, 1, "qty_uconv_4"}, {"P", 1, 1, 0, 0, 1, "qty_keys_b"},  {"P", 1, 1, 0, 1, 1, "qty_uconv_2"},
      {"S", 1, 1, 1, 0, 0, "qty_keys_c"},  {"C", 1, 1, 1, 1, 1, "qty_uconv_3"}, {"P", 0, 1, 1, 0, 0, "qty_keys_c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    fixture::RunCompany company("", "quantity-legend", {}, "<ENTER>\n");
    quantity_key_legend(c.type, c.s1, c.s2, c.s3, c.s4, c.s5);
    capture_screen();
    // The expected text is looked up by its message name, so a change of wording does not break
    // the test.
    EXPECT_NE(company.capture().find(fmsg(c.message, 0)), std::string::npos) << company.capture();
  }
}

TEST(LabelQuantityEntry, NegativeRefusedZeroTaken) {
  // -1 is refused, then 0 is accepted.
  fixture::RunCompany company(order_lines(1), "labels", {}, "-1<F9>\n<ENTER>\n<CLEAR>0<F9>\n");
  ophead_rec header = stored_header();
  label_quantity_entry(0, &header);
  EXPECT_NE(company.capture().find("The number of labels cannot be negative: -1"), std::string::npos)
      << company.capture();
  // The header came from file with 7 labels, so "0" shows that the entry replaced the stored
  // number and that zero is not taken as nothing entered.
  EXPECT_STREQ(header.labels, "0");
}

TEST(LabelQuantityEntry, AnExistingOrderStartsFromItsNumber) {
  fixture::RunCompany company(order_lines(1), "labels-existing", {}, "<F9>\n");
  ophead_rec header = stored_header();
  // Called with -1 the prompt offers the 7 stored on the order, and F9 alone keeps it.
  label_quantity_entry(-1, &header);
  EXPECT_STREQ(header.labels, "7");
}

// Pages of the order line array.
#include <gtest/gtest.h>

#include "src/orderlines/line_pages.h"

TEST(LinePages, EightLinesAPageAndAtLeastOne) {
  const struct {
    int lines, pages;
  } cases[] = {{0, 1}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
  for (const auto& c : cases) {
    // Starting at -1, which no case expects, makes a call that leaves the count unwritten fail the
    // comparison.
    int pages = -1;
    line_page_count("main", c.lines, 1, &pages);
    EXPECT_EQ(pages, c.pages) << c.lines;
  }
}

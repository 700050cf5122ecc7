// The line array in display order (DA0514, DA0619): a line inserted between
// two others shows between them, pages follow on in that order, paging back
// walks it backwards, and the page fill looks the line up by its display
// place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_paging.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/line_history.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

std::string line_key(int n) {
  char key[16];
  std::snprintf(key, sizeof key, "%-10s%4d", "ORD1", n);
  return key;
}

// Lines 1 to count of ORD1 and an empty history table.
std::string display_order_lines(int count) {
  std::string lines = "system LEGALPAPER \"NONE\"\ntable opdet.m\n";
  for (int n = 1; n <= count; ++n) {
    char row[200];
    std::snprintf(row, sizeof row, "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"P\"\nproduct \"ITEM%02d\"\n", n, n);
    lines += row;
  }
  return lines + "table opdeth.m\n";
}

// The history rows as the order programs write them: each line in its own
// place, the line "inserted" (when not 0) right after line "after".
void place_lines(int count, int inserted = 0, int after = 0) {
  for (int n = 1; n <= count; ++n) {
    if (n == inserted)
      ASSERT_EQ(line_history_add(line_key(after).c_str(), line_key(n).c_str()), 1);
    else
      ASSERT_EQ(opdeth_add_line(line_key(n).c_str()), 1);
  }
}

std::vector<std::string> saved_keys() {
  std::vector<std::string> keys;
  for (int slot = 1; slot <= 8; ++slot) {
    char text[17] = {};
    oi_saved_fields(slot, text, 1);
    keys.push_back(text);
  }
  return keys;
}

std::vector<std::string> keys_of(std::initializer_list<int> lines) {
  std::vector<std::string> keys;
  for (int n : lines) keys.push_back(n ? line_key(n) : "");
  return keys;
}

void show_page_after(OrderContexts& c, int after_line) {
  oi_show_rows(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, c.line.item_text, after_line, 0, 1, 0, 0);
}

}  // namespace

// Lines 1 to 4, line 4 inserted after line 1, shown with the features given.
std::vector<std::string> page_with_insert(const std::string& tag, const std::vector<std::string>& features) {
  fixture::RunCompany company(display_order_lines(4), tag, features);
  place_lines(4, 4, 1);
  EXPECT_GE(openform("line_details"), 0);
  OrderContexts c;
  show_page_after(c, 0);
  return saved_keys();
}

TEST(LineDisplayOrder, AnInsertedLineShowsInItsPlaceWithInsertedLines) {
  EXPECT_EQ(page_with_insert("display_insert_619", {"DA0619"}), keys_of({1, 4, 2, 3, 0, 0, 0, 0}));
}

TEST(LineDisplayOrder, AnInsertedLineShowsInItsPlaceWithLineHistory) {
  EXPECT_EQ(page_with_insert("display_insert_514", {"DA0514"}), keys_of({1, 4, 2, 3, 0, 0, 0, 0}));
}

TEST(LineDisplayOrder, WithoutEitherSwitchLinesKeepTheirKeyOrder) {
  EXPECT_EQ(page_with_insert("display_insert_none", {}), keys_of({1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(LineDisplayOrder, AHistoryRowWithoutItsLineLeavesTheRowToTheNextLine) {
  fixture::RunCompany company(display_order_lines(3), "display_gone", {"DA0619"});
  place_lines(3);
  ASSERT_EQ(line_history_add(line_key(1).c_str(), line_key(9).c_str()), 1);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  show_page_after(c, 0);
  EXPECT_EQ(saved_keys(), keys_of({1, 2, 3, 0, 0, 0, 0, 0}));
}

// Lines 1 to 17 with line 18 inserted after line 1: display order 1, 18,
// 2 ... 17, so page 1 shows 1, 18, 2 ... 7, page 2 lines 8 to 15 and page 3
// lines 16 and 17.
TEST(LineDisplayOrder, PagesFollowOnAndPageBackInDisplayOrder) {
  fixture::RunCompany company(display_order_lines(18), "display_paging", {"DA0619"});
  place_lines(18, 18, 1);
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  show_page_after(c, 0);
  EXPECT_EQ(saved_keys(), keys_of({1, 18, 2, 3, 4, 5, 6, 7}));

  // The next page starts after the line of the last row.
  c.line.page = 1;
  c.line.pages = 3;
  c.line.last_line = 7;
  c.line.row = 8;
  oi_next_row(&c.order, &c.line);
  EXPECT_EQ(c.line.page, 2);
  EXPECT_EQ(saved_keys(), keys_of({8, 9, 10, 11, 12, 13, 14, 15}));
  c.line.last_line = 15;
  c.line.row = 8;
  oi_next_row(&c.order, &c.line);
  EXPECT_EQ(c.line.page, 3);
  EXPECT_EQ(saved_keys(), keys_of({16, 17, 0, 0, 0, 0, 0, 0}));

  // Back from page 3: the lines before line 16 in display order; the page
  // starts after the line before them (line 7).
  c.line.row = 1;
  int row = 0;
  EXPECT_EQ(oi_page_back(&c.order, &c.line, &row), 1);
  EXPECT_EQ(row, 8);
  EXPECT_EQ(c.line.last_line, 7);
  EXPECT_EQ(oi_prev_row(&c.order, &c.line), 1);
  EXPECT_EQ(c.line.page, 2);
  EXPECT_EQ(c.line.row, 8);
  EXPECT_EQ(saved_keys(), keys_of({8, 9, 10, 11, 12, 13, 14, 15}));

  // Back from page 2 to the first page, which starts at the order's start.
  c.line.row = 1;
  EXPECT_EQ(oi_page_back(&c.order, &c.line, &row), 1);
  EXPECT_EQ(c.line.last_line, 0);
  EXPECT_EQ(oi_prev_row(&c.order, &c.line), 1);
  EXPECT_EQ(c.line.page, 1);
  EXPECT_EQ(saved_keys(), keys_of({1, 18, 2, 3, 4, 5, 6, 7}));
}

TEST(LineDisplayOrder, PageFillLooksTheLineUpByItsDisplayPlace) {
  // Lines 2 and 5; the display place of line 2 is held by line 5.
  fixture::RunCompany company(
      "system LEGALPAPER \"NONE\"\ntable opdet.m\nrow\norder_no \"ORD1\"\nlineno \"   2\"\n16 \"P\"\n"
      "row\norder_no \"ORD1\"\nlineno \"   5\"\n16 \"P\"\ntable opdeth.m\n",
      "display_fill", {"DA0514"});
  opdeth_rec history = opdeth_new_line(line_key(5).c_str());
  std::snprintf(history.display_key, sizeof history.display_key, "%s", line_key(2).c_str());
  ASSERT_EQ(FileWrite(opdeth_file, 2, &history, 0), 1);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  c.line.row = 1;
  c.order.last_row = 1;
  oi_show_page(&c.order, &c.line, line_key(2).c_str());
  EXPECT_EQ(saved_keys()[0], line_key(5));
  EXPECT_EQ(c.line.last_line, 5);
}

// Views of an original order: the paging state over its original lines,
// the page of summed lines, the choice among the parts of a line, and the
// totals over all parts.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/original_orders/original_order_lines.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_pages.h"
#include "src/orderlines/original_orders/original_order_pick.h"
#include "src/orderlines/original_orders/original_order_totals.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

void capture_screen() {
  allowkey(0);
  WRecordSourceLocation("GETKEY", "test", 1);
  getkey(1);
}

std::string saved_key(int slot) {
  char text[17] = {};
  oi_saved_fields(slot, text, 1);
  return text;
}

// The row of the captured screen that shows the text.
std::string screen_line_with(const std::string& screens, const std::string& text) {
  const std::size_t at = screens.rfind(text);
  if (at == std::string::npos) return "";
  const std::size_t start = screens.rfind('\n', at) + 1;
  return screens.substr(start, screens.find('\n', at) - start);
}

}  // namespace

TEST(OriginalOrderViews, PagingStateAtAnOriginalLine) {
  fixture::RunCompany company(original_orders(), "orig_paging", {"DA0282"});
  ASSERT_GE(openform("main"), 0);
  const int links = FileHandle(oporigx_file, 2);
  struct Case {
    int n, row, page, counter;
  };
  const Case cases[] = {{1, 0, 0, 0}, {8, 7, 0, 0}, {16, 7, 1, 8}, {17, 0, 2, 16}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.n);
    line_ctx line{};
    orig_pages_at_line(&line, links, "ORD1", t.n);
    EXPECT_EQ(line.row, t.row);
    EXPECT_EQ(line.page, t.page);
    EXPECT_EQ(line.last_line, t.counter);
    EXPECT_EQ(line.reading, -1);
    EXPECT_EQ(line.pages, 1);  // three original lines
  }
}

TEST(OriginalOrderViews, APageShowsEachOriginalLineOnceWithItsPartsAdded) {
  fixture::RunCompany company(original_orders(), "orig_page", {"DA0282"});
  company.script("<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  const int links = FileHandle(oporigx_file, 2);
  char cursor[58] = {};
  orig_lines_page(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, cursor, 0, 0, 1, links, 0);
  capture_screen();
  EXPECT_EQ(saved_key(1), "ORD1         1");
  EXPECT_EQ(saved_key(2), "ORD1         2");
  EXPECT_EQ(saved_key(3), "ORD1         3");
  EXPECT_EQ(saved_key(4), "");
  EXPECT_STREQ(cursor, "              ");
  const std::string widget = screen_line_with(company.capture(), "WIDGET");
  EXPECT_NE(widget.find("10.00"), std::string::npos) << widget;  // 6 + 4
  EXPECT_EQ(widget.substr(widget.find_last_not_of(' ')), "*") << widget;  // several parts
  const std::string gadget = screen_line_with(company.capture(), "GADGET");
  EXPECT_EQ(gadget.find('*'), std::string::npos) << gadget;
  EXPECT_NE(company.capture().find("Handle with care"), std::string::npos);

  // After original line 1 the page starts at the comment.
  orig_lines_page(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, cursor, 1, 0, 1, links, 0);
  EXPECT_EQ(saved_key(1), "ORD1         2");
  EXPECT_EQ(saved_key(2), "ORD1         3");
}

TEST(OriginalOrderViews, OnePartIsTakenWithoutAskingSeveralAreChosen) {
  fixture::RunCompany company(original_orders(), "orig_pick", {"DA0282"});
  company.script("<DOWN>\n<F9>\n<F1>\n");
  OrderContexts c(order_mode::load_orders, 2);
  const int links = FileHandle(oporigx_file, 2);

  orig_part_row_rec part{};
  char key[15] = "ORD1         3";
  opdet_rec line{};
  EXPECT_EQ(orig_line_pick(&part, c.files.opdet, links, 0, key, &line, nullptr, 0), -1);
  EXPECT_STREQ(part.section, "S1        ");
  EXPECT_STREQ(line.product, "GADGET              ");
  EXPECT_EQ(company.capture().find("Parts of line"), std::string::npos);

  std::snprintf(key, sizeof key, "%s", "ORD1         1");
  EXPECT_EQ(orig_line_pick(&part, c.files.opdet, links, 0, key, &line, nullptr, 0), -1);
  EXPECT_STREQ(key, "ORD1/1       1");
  EXPECT_DOUBLE_EQ(line.qty_despatched, 4);
  EXPECT_STREQ(part.status, "7 ");
  EXPECT_STREQ(part.date, "05/12/26");  // despatched: the date at 262
  EXPECT_STREQ(part.ordered, "      4.00");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find(">  1 05/12/26  7         4.00        4.00        4.00"), std::string::npos) << screens;

  // Leaving the window picks nothing.
  std::snprintf(key, sizeof key, "%s", "ORD1         1");
  EXPECT_EQ(orig_line_pick(&part, c.files.opdet, links, 0, key, &line, nullptr, 0), 0);
  EXPECT_STREQ(key, "ORD1         1");
}

// Original line 1 of both parts in section S2: the part chosen in the window
// brings its section's fields, the promise date the line's ship date
// follows among them.
TEST(OriginalOrderViews, APartChosenInTheWindowBringsItsSectionFields) {
  std::string text = original_orders();
  for (const char* part : {"0 \"ORD1         1\"", "0 \"ORD1/1       1\""}) {
    const std::string no_section = "32 \"ORD1                \"";
    text.replace(text.find(no_section, text.find(part)), no_section.size(), "32 \"ORD1      S2        \"");
  }
  text += R"(
table opsect.m
row
order_no "ORD1"
section "S2"
description_1 "Second floor"
status "A"
promise_date "20/12/26"
due_date "22/12/26"
)";
  fixture::RunCompany company(text, "orig_pick_section", {"DA0282", "DA0277"}, "<DOWN>\n<F9>\n");
  OrderContexts c(order_mode::load_orders, 2);
  orig_part_row_rec part{};
  char key[15] = "ORD1         1";
  opdet_rec line{};
  ASSERT_EQ(orig_line_pick(&part, c.files.opdet, FileHandle(oporigx_file, 2), FileHandle(opsect_file, 2), key,
                           &line, nullptr, 0),
            -1);
  EXPECT_STREQ(key, "ORD1/1       1");
  EXPECT_STREQ(part.section, "S2        ");
  EXPECT_STREQ(part.promise_date, "20/12/26");
  EXPECT_STREQ(part.due_date, "22/12/26");
  EXPECT_EQ(trimmed_right(part.description), "Second floor");
  EXPECT_EQ(part.section_status[0], 'A');
}

// A line of one part may change its warehouse: the part taken without a
// window keeps the warehouse entered, the rest comes from the stored line.
TEST(OriginalOrderViews, AnUnsplitLineKeepsTheWarehouseEntered) {
  fixture::RunCompany company(original_orders(), "orig_pick_amended", {"DA0282"});
  OrderContexts c(order_mode::load_orders, 2);
  orig_part_row_rec part{};
  char key[15] = "ORD1         3";
  opdet_rec line{};
  std::snprintf(line.warehouse, sizeof line.warehouse, "W2");
  std::snprintf(line.product, sizeof line.product, "%-20s", "GADGET");
  EXPECT_EQ(orig_line_pick(&part, c.files.opdet, FileHandle(oporigx_file, 2), 0, key, &line, nullptr, -1), -1);
  EXPECT_STREQ(line.warehouse, "W2");
  EXPECT_STREQ(line.product, "GADGET              ");
  EXPECT_DOUBLE_EQ(line.qty_ordered, 2);
}

// The part chosen comes with its own extension columns: its customer
// order number, not the first part's that the summed row carried.
TEST(OriginalOrderViews, TheChosenPartBringsItsExtensionColumns) {
  constexpr int customer_order_table = 196;  // opdetco.m
  fixture::RunCompany company(original_orders() + "table opdetco.m\n", "orig_pick_extension", {"DA0282", "DA0408"},
                              "<DOWN>\n<F9>\n");
  for (const auto& [key_text, number] :
       {std::pair<const char*, const char*>{"ORD1         1", "PO-FIRST"}, {"ORD1/1       1", "PO-SECOND"}}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text);
    opdet_rec row{};
    opdet_xstruct extension{};
    FXSelect(opdet_file, customer_order_table);
    ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &row, &extension, 0, 0, sizeof extension));
    std::snprintf(extension.customer_order_no, sizeof extension.customer_order_no, "%s", number);
    FXSelect(opdet_file, customer_order_table);
    ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &row, &extension, key, 0, sizeof extension));
    FileUnlock(opdet_file, 2);
  }
  OrderContexts c(order_mode::load_orders, 2);
  orig_part_row_rec part{};
  char key[15] = "ORD1         1";
  opdet_rec line{};
  opdet_xstruct line_ext{};
  std::snprintf(line_ext.customer_order_no, sizeof line_ext.customer_order_no, "PO-FIRST");
  ASSERT_EQ(orig_line_pick(&part, c.files.opdet, FileHandle(oporigx_file, 2), 0, key, &line, &line_ext, 0), -1);
  EXPECT_STREQ(key, "ORD1/1       1");
  EXPECT_EQ(trimmed_right(line_ext.customer_order_no), "PO-SECOND");
}

TEST(OriginalOrderViews, PartDatesFollowTheOrderStatus) {
  struct Case {
    char status;
    const char* date;
  };
  const Case cases[] = {{'5', "04/12/26"}, {'7', "05/12/26"}, {'8', "06/12/26"}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.status);
    fixture::RunCompany company(original_orders('5', t.status), std::string("orig_part_date_") + t.status, {"DA0282"});
    orig_part_row_rec part{};
    ASSERT_EQ(orig_part_row("ORD1/1       1", &part), -1);
    EXPECT_STREQ(part.date, t.date);
    EXPECT_STREQ(part.part, "  1");
  }
}

// The order's first cross-reference row damaged: the totals do not take
// the order for one without lines; the operator is told.
TEST(OriginalOrderViews, TotalsOverADamagedFirstRowAreRefused) {
  fixture::RunCompany company(original_orders(), "orig_totals_damaged", {"DA0282"}, "<ENTER>\n");
  ASSERT_TRUE(fixture::damage_rows(company.file("op/oporigx.m"), "WHERE seq = (SELECT min(seq) FROM rows)") >= 1);
  OrderContexts c(order_mode::load_orders, 2);
  order_totals totals{};
  int lines = 0, open = 0, back = 0;
  ASSERT_EQ(dbi_beginx(), 0);
  orig_order_totals_add(&c.header, c.order.mode, &totals, "ORD1", c.files.opdet, &lines, &open, &back, &c.currency,
                        nullptr, &c.header_ext, FileHandle(oporigx_file, 2));
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_EQ(lines, 0);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos);
}

TEST(OriginalOrderViews, TotalsCountEachOriginalLineOnceOverItsParts) {
  fixture::RunCompany company(original_orders(), "orig_totals", {"DA0282"});
  OrderContexts c(order_mode::load_orders, 2);
  const int links = FileHandle(oporigx_file, 2);
  EXPECT_DOUBLE_EQ(orig_order_goods_value("ORD1         1", c.files.opdet, links), 110);
  order_totals totals{};
  int lines = 0, open = 0, back = 0;
  orig_order_totals_add(&c.header, c.order.mode, &totals, "ORD1/1", c.files.opdet, &lines, &open, &back,
                        &c.currency, nullptr, &c.header_ext, links);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(open, 2);
  EXPECT_EQ(back, 0);
  EXPECT_DOUBLE_EQ(totals.allocated_qty, 12);  // 6 + 4 + 2
  EXPECT_DOUBLE_EQ(totals.net_value, 110);
}

// A damaged row of the original lines (the second part of original line 1,
// ORD1/1 line 1) is not the end of the parts: the counts, the sum and the
// choice fail the document rather than take the line as a single part.
TEST(OriginalOrderViews, ADamagedPartRowFailsTheDocument) {
  fixture::RunCompany company(original_orders(), "orig_damaged", {"DA0282"});
  ASSERT_TRUE(fixture::damage_rows(company.file("op/oporigx.m"), "WHERE seq = (SELECT max(seq) FROM rows)") >= 1);
  OrderContexts c(order_mode::load_orders, 2);
  const int links = FileHandle(oporigx_file, 2);
  struct Case {
    const char* what;
    int (*call)(int links, int lines);
    int answer;
  };
  const Case cases[] = {
      {"part count", [](int links, int) { return orig_line_part_count(links, "ORD1         1"); }, 0},
      {"line count", [](int links, int) { return orig_line_count(links, "ORD1"); }, -1},
      {"sum of the original line",
       [](int links, int lines) {
         opdet_rec line{};
         opdet_xstruct line_ext{};
         char line_key[15], next[15];
         char marker = ' ';
         return orig_line_sum("ORD1         1", links, lines, &line, line_key, next, &marker, &line_ext);
       },
       0},
      {"pick of the original line",
       [](int links, int lines) {
         orig_part_row_rec part{};
         char key[15] = "ORD1         1";
         opdet_rec line{};
         return orig_line_pick(&part, lines, links, 0, key, &line, nullptr, 0);
       },
       0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(t.call(links, c.files.opdet), t.answer);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  }
  // The page after original line 1 meets the damaged row while it looks
  // for its first line: no page, the document failed and the operator told.
  company.script("<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  char cursor[58] = {};
  ASSERT_EQ(dbi_beginx(), 0);
  orig_lines_page(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, cursor, 1, 0, 1, links, 0);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_STREQ(cursor, "              ");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos);
}

// A part line that cannot be read (damaged) is never taken for the part
// chosen, nor left out of the parts offered: the choice fails the document,
// the key stays the original line's.
TEST(OriginalOrderViews, ADamagedPartLineFailsTheChoice) {
  struct Case {
    const char* what;
    int seq;  // the opdet.m row damaged
    const char* key;
    const char* keys;  // the message told; F9 on any window offered
  };
  const Case cases[] = {{"the only part", 3, "ORD1         3", "<ENTER>\n"},
                        {"the second of two parts", 4, "ORD1         1", "<F9>\n<ENTER>\n"}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    fixture::RunCompany company(original_orders(), std::string("orig_damaged_line_") + std::to_string(t.seq),
                                {"DA0282"});
    company.script(t.keys);
    fixture::TableDatabase db(company.file("op/opdet.m"));
    ASSERT_TRUE(db.found());
    const std::string damage = "UPDATE rows SET record = x'00' WHERE seq = " + std::to_string(t.seq);
    ASSERT_TRUE(db.run_on_rows(damage.c_str()));
    OrderContexts c(order_mode::load_orders, 2);
    orig_part_row_rec part{};
    char key[15];
    std::snprintf(key, sizeof key, "%s", t.key);
    opdet_rec line{};
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(orig_line_pick(&part, c.files.opdet, FileHandle(oporigx_file, 2), 0, key, &line, nullptr, 0), 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
    EXPECT_STREQ(key, t.key);
    EXPECT_EQ(line.order_no[0], '\0');
  }
}

// The line array: page count, filling and blanking rows, paging on the
// wrap from the last row, and what a row shows of each kind of line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/datafile/access/file_open.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// These tests fill the line array on a real form and then look for the result in the text the run
// has captured. A test opens its forms, shows rows from a table or from a line built by hand, and
// calls capture_screen, which waits for a key. Each such wait needs its own <ENTER> in the
// company's script. The captured text keeps growing, so tests that look at a second screen cut off
// what was there before. The saved line keys in slots 1 to 8 tell which order line each row holds.
void capture_screen() {
  allowkey(0);
  WRecordSourceLocation("GETKEY", "test", 1);
  getkey(1);
}

std::string array_order_lines(int count) {
  std::string text = "table opdet.m\n";
  for (int n = 1; n <= count; ++n) {
    char row[400];
    std::snprintf(row, sizeof row,
                  "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"P\"\n18 \"W1\"\nproduct \"ITEM%02d\"\n"
                  "44 \"Item number %d\"\n202 %d.0\n507 %d.0\n250 %d.5\n266 0.5\n497 \"0\"\n",
                  n, n, n, n, n, n);
    text += row;
  }
  return text + "row\norder_no \"ORD2\"\nlineno \"   1\"\n16 \"P\"\nproduct \"OTHER\"\n";
}


}  // namespace

TEST(LineArray, SeventeenLinesPageOnTheWrapFromTheLastRow) {
  fixture::RunCompany company(array_order_lines(17), "linearray_paging");
  company.script("<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  oi_line_ctx_init(&c.line, c.files.opdet, &c.header);
  // Seventeen lines at eight to a page fill two pages and leave one line for a third.
  EXPECT_EQ(c.line.pages, 3);
  EXPECT_EQ(c.line.reading, -1);
  EXPECT_EQ(c.line.row, 0);

  c.line.page = 1;
  oi_show_rows(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, c.line.item_text, 0, 0, 1, 0, 0);
  EXPECT_EQ(saved_line_key(1), "ORD1         1");
  EXPECT_EQ(saved_line_key(8), "ORD1         8");
  capture_screen();
  std::string first = company.capture();
  EXPECT_NE(first.find("ITEM01"), std::string::npos) << first;
  EXPECT_NE(first.find("ITEM08"), std::string::npos) << first;
  EXPECT_EQ(first.find("ITEM09"), std::string::npos) << first;

  c.line.row = 8;
  c.line.last_line = 8;
  oi_next_row(&c.order, &c.line);
  EXPECT_EQ(c.line.row, 1);
  EXPECT_EQ(c.line.page, 2);
  capture_screen();
  // Dropping the first capture matters because ITEM08 is in it, and the check that page 2 no
  // longer shows that item would fail.
  const std::string shown = company.capture().substr(first.size());
  for (int n = 9; n <= 16; ++n) {
    char item[16];
    std::snprintf(item, sizeof item, "ITEM%02d", n);
    EXPECT_NE(shown.find(item), std::string::npos) << item << "\n" << shown;
  }
  EXPECT_EQ(shown.find("ITEM08"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("ITEM17"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Page 2 of 3"), std::string::npos) << shown;
  EXPECT_EQ(saved_line_key(8), "ORD1        16");
}

TEST(LineArray, AnInternalCustomersLinesShowTheirValueAtCost) {
  fixture::RunCompany company(array_order_lines(2), "linearray_cost", {"DA0432"});
  company.script("<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  std::strcpy(c.customer_ext.internal, "Y");
  // Zero makes the page start at the first line of the order.
  c.line.last_line = 0;
  oi_next_page(&c.order, &c.line);
  capture_screen();
  const std::string shown = company.capture();
  // Line 2: 2 at a cost of 0.5 is 1.00, where its value is 2.50.
  const std::size_t at = shown.find("ITEM02");
  ASSERT_NE(at, std::string::npos) << shown;
  const std::string row = shown.substr(at, shown.find('\n', at) - at);
  EXPECT_NE(row.find(" 1.00"), std::string::npos) << row;
  EXPECT_EQ(row.find("2.50"), std::string::npos) << row;
}

TEST(LineArray, LastPageLeavesTheRemainingRowsBlank) {
  fixture::RunCompany company(array_order_lines(17), "linearray_last");
  company.script("<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c;
  oi_line_ctx_init(&c.line, c.files.opdet, &c.header);
  c.line.page = 2;
  c.line.last_line = 16;
  c.line.row = 8;
  oi_show_rows(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, c.line.item_text, 8, 0, 1, 0, 0);
  oi_next_row(&c.order, &c.line);
  capture_screen();
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("ITEM17"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("ITEM16"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("OTHER"), std::string::npos) << shown;
  EXPECT_EQ(saved_line_key(1), "ORD1        17");
  EXPECT_EQ(saved_line_key(2), "");
}

TEST(LineArray, RowShowsQuantityAndValueByStatusAndKind) {
  const struct {
    const char* name;
    char status;
    const char* type;
    const char* bundle_link;
    int current_cost;
    const char* quantity;
    // An empty value means the row must show neither the line value 12.50 nor the cost value 8.64,
    // as for bundle lines and components.
    const char* value;
  } cases[] = {
      {"open order: ordered quantity", '5', "P", "", 0, "7.00", "12.50"},
      {"invoiced: despatched quantity", '8', "P", "", 0, "3.00", "12.50"},
      {"bundle component by type", '5', "b", "", 0, "7.00", ""},
      {"bundle component by link", '5', "P", "B   1", 0, "7.00", ""},
      {"valued at cost: ordered quantity at cost", '8', "P", "", 1, "3.00", "8.64"},
      {"valued at cost: bundle line", '5', "B", "", 1, "7.00", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company("table opdet.m\n", "linearray_row");
    company.script("<ENTER>\n");
    ASSERT_GE(openform("line_details"), 0);
    OrderContexts ctx(order_mode::load_orders, 1, c.status);
    opdet_rec line = opdet_new();
    opdet_set_key(line, "ORD1", 3);
    set_row_text(line.line_type, c.type);
    set_row_text(line.bundle_link, c.bundle_link);
    set_row_text(line.product, "WIDGET");
    set_row_text(line.unit_qty_dec, "2");
    // Ordered and despatched differ so that the quantity column shows which was chosen: status 8
    // shows 3.00, status 5 shows 7.00.
    line.unit_qty_ordered = line.qty_ordered = 7;
    line.unit_qty_despatched = line.qty_despatched = 3;
    line.value = 12.5;
    line.cost = 1.234;  // 7 at cost: 8.638
    line_lp_area lp{};
    opdet_xstruct ext{};
    // With current_cost set, the value comes from the ordered quantity even where the despatched
    // one is shown: 7 x 1.234 gives 8.64, whereas 3 x 1.234 would give 3.70.
    oi_show_row(0, &line, &ctx.currency, 2, 0, c.status, &lp, 1, &ext, 0, c.current_cost);
    capture_screen();
    const std::string screen = company.capture();
    const std::size_t at = screen.find("WIDGET");
    ASSERT_NE(at, std::string::npos) << screen;
    const std::string row = screen.substr(at, screen.find('\n', at) - at);
    // The leading blank keeps the quantity from matching the tail of a longer number.
    EXPECT_NE(row.find(std::string(" ") + c.quantity), std::string::npos) << row;
    if (*c.value) {
      EXPECT_NE(row.find(c.value), std::string::npos) << row;
    } else {
      EXPECT_EQ(row.find("12.50"), std::string::npos) << row;
      EXPECT_EQ(row.find("8.64"), std::string::npos) << row;
    }
  }
}

TEST(LineArray, CommentLineShowsItsTextAndClearingBlanksTheRow) {
  fixture::RunCompany company("table opdet.m\n", "linearray_comment");
  company.script("<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts ctx;
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 4);
  set_row_text(line.line_type, "C");
  set_row_text(line.warehouse, "d ");
  set_row_text(line.description2, "Deliver to the back door");
  line_lp_area lp{};
  opdet_xstruct ext{};
  oi_show_row(0, &line, &ctx.currency, 1, 0, '5', &lp, 1, &ext, 0, 0);
  capture_screen();
  // The product column stays blank on a comment line, and the text from description2 follows it.
  EXPECT_NE(company.capture().find("   4 d                 Deliver to the back door"), std::string::npos)
      << company.capture();
  // The earlier capture already contains the comment, so only text added after this length can
  // show that the row was cleared.
  const std::size_t before = company.capture().size();
  oi_clear_rows(1, 8, 1);
  capture_screen();
  EXPECT_EQ(company.capture().substr(before).find("Deliver"), std::string::npos);
}

TEST(LineArray, AnalysisToggleShowsTheAnalysisCodeOnItsOwnForm) {
  fixture::RunCompany company("system LEGALPAPER \"NONE\"\ntable opdet.m\n", "linearray_toggle", {"DA0431"});
  company.script("<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("toggle_1"), 0);
  OrderContexts ctx;
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 1);
  set_row_text(line.line_type, "P");
  set_row_text(line.warehouse, "W1");
  set_row_text(line.product, "WIDGET");
  set_row_text(line.analysis_code_1, "AN-ONE");
  set_row_text(line.analysis_code_2, "AN-TWO");
  line_lp_area lp{};
  opdet_xstruct ext{};
  // The 2 selects the analysis form, where the other tests pass 1 for line_details; oi_clear_row
  // below needs the same 2 to reach this row.
  oi_show_row(0, &line, &ctx.currency, 1, 0, '5', &lp, 2, &ext, 0, 0);
  capture_screen();
  EXPECT_NE(company.capture().find("W1 WIDGET               AN-ONE"), std::string::npos) << company.capture();
  const std::size_t before = company.capture().size();
  oi_clear_row(1, 2);
  capture_screen();
  EXPECT_EQ(company.capture().substr(before).find("WIDGET"), std::string::npos);
}

// A line of the page that cannot be read ends the page where it stands and
// is said: the rows after it are not taken for the end of the order.
TEST(LineArray, ALineThatCannotBeReadOnAPageIsSaid) {
  fixture::RunCompany company(array_order_lines(5), "linearray_unreadable", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         3%'"), 1);
  OrderContexts c;
  c.line.page = 1;
  oi_show_rows(1, 8, 0, c.files.opdet, '5', &c.header, &c.currency, c.line.item_text, 0, 0, 1, 0, 0);
  EXPECT_EQ(saved_line_key(2), "ORD1         2");
  EXPECT_EQ(saved_line_key(3), "");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// Fetching the current row's line for amendment: lines passed over, the
// summary by entry mode, and the end of the order's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/lines/oi_line_fetch.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Lines of ORD1, one status each (line n has status statuses[n-1]), ordered
// 10, allocated 6, despatched 4 (the same in the unit of sale); line n + 1
// of order ORD2 follows them.
std::string fetch_order_lines(const std::string& statuses) {
  std::string text = "system LEGALPAPER \"NONE\"\ntable opdet.m\n";
  const int count = static_cast<int>(statuses.size());
  for (int n = 1; n <= count + 1; ++n) {
    char row[400];
    std::snprintf(row, sizeof row,
                  "row\norder_no \"%s\"\nlineno \"%4d\"\n16 \"P\"\nproduct \"ITEM%02d\"\n78 \"%c\"\n202 10.0\n210 6.0\n"
                  "218 4.0\n507 10.0\n515 6.0\n523 4.0\n",
                  n <= count ? "ORD1" : "ORD2", n, n, n <= count ? statuses[n - 1] : ' ');
    text += row;
  }
  return text;
}

// Page 1 of the order shown, the cursor on the given row, existing lines walked.
void first_page(OrderContexts& c, int row) {
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  c.line.pages = 1;
  c.line.row = 1;
  oi_next_page(&c.order, &c.line);
  c.line.row = row;
  c.line.reading = -1;
}

}  // namespace

TEST(FetchLine, OrderEntryPassesOverDespatchedLinesAndEndsWithANewLine) {
  fixture::RunCompany company(fetch_order_lines("P D "), "fetch_order");
  OrderContexts c;
  first_page(c, 1);
  oi_fetch_line(&c.order, &c.line);  // line 1 counts as despatched
  EXPECT_EQ(c.line.row, 2);
  EXPECT_EQ(c.line.last_line, 2);
  EXPECT_STREQ(c.line.summary.stock_key, "  ITEM02              ");
  EXPECT_DOUBLE_EQ(c.line.summary.qty_moved, 6);  // allocated in order entry
  EXPECT_STREQ(line_price_texts(c.line).qty[1], "6");
  EXPECT_EQ(c.line.reading, -1);

  c.line.row = 3;  // despatched, then the last line, then the end
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.row, 4);
  EXPECT_EQ(c.line.last_line, 4);
  c.line.row = 5;
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.reading, 0);  // a new line
  EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, 0);
  EXPECT_EQ(c.line.summary.line_type[0], ' ');
}

TEST(FetchLine, WithOriginalOrderLinksADespatchedLineIsOffered) {
  // Each line of ORD1 is its own original line.
  const std::string links = R"(
table ophead.m
row
  0 "ORD1"
  338 "5"
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD1         1"
  32 "ORD1                "
row
  0 "ORD1         2"
  16 "ORD1         2"
  32 "ORD1                "
)";
  fixture::RunCompany company(fetch_order_lines("PD") + links, "fetch_orig", {"DA0282"});
  OrderContexts c;
  c.order.orig_orders = -1;
  c.files.ophead = FileHandle(ophead_file, 2);
  c.files.oporigx = FileHandle(oporigx_file, 2);
  first_page(c, 1);
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.row, 2);
  EXPECT_STREQ(c.line.summary.line_status, "D");
}

// Original-order links that cannot be read do not let the original line
// stand in for its part's: no line is offered, and the operator is told.
TEST(FetchLine, LinksThatCannotBeReadOfferNoLine) {
  const std::string links = R"(
table ophead.m
row
  0 "ORD1"
  338 "5"
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD1         1"
  32 "ORD1                "
)";
  fixture::RunCompany company(fetch_order_lines("  ") + links, "fetch_orig_damaged", {"DA0282"}, "<ENTER>\n");
  OrderContexts c;
  c.order.orig_orders = -1;
  c.files.ophead = FileHandle(ophead_file, 2);
  c.files.oporigx = FileHandle(oporigx_file, 2);
  first_page(c, 1);
  ASSERT_EQ(fixture::damage_rows(company.file("op/oporigx.m")), 1);
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.reading, 0);  // a new line
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(FetchLine, InvoiceEntryKeepsDespatchedQuantitiesAndSkipsNothing) {
  fixture::RunCompany company(fetch_order_lines("P"), "fetch_invoice");
  OrderContexts c(order_mode::load_invoices);
  first_page(c, 1);
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.row, 1);
  EXPECT_DOUBLE_EQ(c.line.summary.qty_moved, 4);
  EXPECT_DOUBLE_EQ(c.line.summary.unit_qty_moved, 4);
  EXPECT_STREQ(line_price_texts(c.line).qty[1], "4");
  EXPECT_EQ(c.line.ordered_qty_kept, -1);  // allocated 6: ordered kept apart
}

TEST(FetchLine, ANewLineWhenNotWalkingExistingLines) {
  fixture::RunCompany company(fetch_order_lines(" "), "fetch_new");
  OrderContexts c;
  first_page(c, 1);
  c.line.reading = 0;
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.reading, 0);
  EXPECT_EQ(c.line.line_dirty, 1);
  EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, 0);
}

TEST(FetchRowLine, AHiddenLineMovesUpToTheLineAboveIt) {
  fixture::RunCompany company(fetch_order_lines(" D "), "fetch_row_up");
  OrderContexts c;
  first_page(c, 2);
  EXPECT_EQ(oi_fetch_row_line(&c.order, &c.line), 1);
  EXPECT_EQ(c.line.row, 1);
  EXPECT_EQ(c.line.last_line, 1);
  EXPECT_STREQ(c.line.summary.stock_key, "  ITEM01              ");
  EXPECT_DOUBLE_EQ(c.line.summary.qty_moved, 6);
  // A visible line is taken where it stands.
  c.line.row = 3;
  EXPECT_EQ(oi_fetch_row_line(&c.order, &c.line), 1);
  EXPECT_EQ(c.line.row, 3);
}

TEST(FetchRowLine, NothingToWorkOnResetsTheContextForANewLine) {
  const struct {
    const char* name;
    const char* statuses;
    int row;
  } cases[] = {
      {"hidden lines up to the start of the order", "PD ", 2},
      {"an empty row after the last line", " ", 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    fixture::RunCompany company(fetch_order_lines(k.statuses), "fetch_row_none");
    OrderContexts c;
    first_page(c, k.row);
    c.line.page_change = -1;
    EXPECT_EQ(oi_fetch_row_line(&c.order, &c.line), 0);
    EXPECT_EQ(c.line.reading, 0);
    EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, 0);
    EXPECT_EQ(std::string(c.line.line.product), std::string(20, ' '));
  }
}

TEST(FetchLine, ABackToBackOrderPassesOverLinesBoughtIn) {
  const struct {
    const char* name;
    const char* back_to_back;
    const char* xref_rows;
    const char* link_rows;
    int row;
  } cases[] = {
      {"cross reference", "y", "row\nsales_line \"ORD1         1\"\npop_number \"PO1\"\n", "", 2},
      {"back-to-back link, either case", "C", "",
       "row\nsales_line \"ORD1         1\"\npurchase_line \"PO1          1\"\n", 2},
      {"link not raised", "c", "", "row\nsales_line \"ORD1         1\"\n", 1},
      {"cross reference without a purchase order", "y", "row\nsales_line \"ORD1         1\"\n", "", 1},
      {"not a back-to-back order", "n", "row\nsales_line \"ORD1         1\"\npop_number \"PO1\"\n", "", 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    fixture::RunCompany company(fetch_order_lines("  ") + "table opxref.m\n" + k.xref_rows + "table optopo.m\n" + k.link_rows,
                         "fetch_b2b");
    OrderContexts c;
    set_row_text(c.header.back_to_back, k.back_to_back);
    first_page(c, 1);
    oi_fetch_line(&c.order, &c.line);
    EXPECT_EQ(c.line.row, k.row);
    c.line.row = 1;
    EXPECT_EQ(oi_fetch_row_line(&c.order, &c.line), k.row == 1 ? 1 : 0);
  }
}

// A line that cannot be read is said as such, not taken silently for the
// end of the order's lines.
TEST(FetchLine, AnUnreadableLineIsToldBeforeANewLine) {
  fixture::RunCompany company(fetch_order_lines("  "), "fetch_unreadable");
  OrderContexts c;
  first_page(c, 1);
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE k1 = CAST('ORD1         1' AS BLOB)"), 1);
  company.script("<ENTER>\n");
  oi_fetch_line(&c.order, &c.line);
  EXPECT_EQ(c.line.reading, 0);
  EXPECT_NE(fixture::run_log_text().find("order line not read"), std::string::npos) << fixture::run_log_text();
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// The order-input routines over an original order split into part orders:
// deleting a part line and the page of original lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/cyclor/oi/lines/oi_delete_line.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_array.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/tests/original_orders.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The order contexts of ORD1 in order entry with original orders on.
struct OriginalContexts : OrderContexts {
  // Opens the order headers and the original-order links in addition to what OrderContexts sets
  // up; the deletion and row routines get both handles through files.
  OriginalContexts() : OrderContexts(order_mode::load_orders, 2) {
    order.orig_orders = -1;
    files.ophead = FileHandle(ophead_file, 2);
    files.oporigx = FileHandle(oporigx_file, 2);
  }
};

// Holds the order's line in the context as row 1's existing line.
void hold_line(OrderContexts& c, const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  FXSelect(opdet_file, -1);
  // A failing ASSERT leaves only this helper, not the calling test, which would then go on with a
  // context not marked as holding an existing line.
  ASSERT_TRUE(readx(opdet_file, c.files.opdet, "D", 1, key, 0, &c.line.line, &c.line.line_ext, 0, 0,
                    sizeof c.line.line_ext));
  c.line.reading = -1;
  c.line.row = 1;
  c.line.page = 1;
  c.line.last_line = 3;
}

// A line that cannot be read comes back with type '-', so a test can tell a deleted line from a
// 'P' line or a 'C' comment without a second result.
opdet_rec stored_line(const char* line_key) {
  opdet_rec line{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key);
  if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0)) line.line_type[0] = '-';
  return line;
}

// The key is the order number padded to ten characters. As with stored_line, '-' stands for a
// header that could not be read.
char stored_status(const char* order) {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10s", order);
  return FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0) ? header.status[0] : '-';
}

// The lookup reports the absence of a link by a blank text, so the first character decides.
bool linked(const char* line_key) {
  char text[21];
  orig_link_of_line(FileHandle(oporigx_file, 1), line_key, text);
  return text[0] != ' ';
}

}  // namespace

TEST(OriginalOrderDelete, APartOrderPastDespatchKeepsItsLines) {
  fixture::RunCompany company(original_orders('5', '7'), "oo_delete_refused", {"DA0282"});
  // The refusal comes after a single F9, so the second F9 that a permitted deletion needs is not
  // in the script; ENTER answers the message.
  company.script("<DOWN>\n<F9>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  stock_context stock{};
  hold_line(c, "ORD1         1");
  // 0 means nothing was deleted, and the checks below confirm that the part line and its link are
  // both still stored. A completed deletion returns -1.
  EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), 0);
  EXPECT_NE(company.capture().find("its lines cannot be deleted"), std::string::npos);
  EXPECT_EQ(stored_line("ORD1/1       1").line_type[0], 'P');
  EXPECT_TRUE(linked("ORD1/1       1"));
  EXPECT_STREQ(c.header.order_no, "ORD1");  // still on the original order
}

// Follows the effects of one deletion through the files: the part line and its link go, the part
// order left without links moves to status '9', and the original order keeps its '5'.
TEST(OriginalOrderDelete, TheLastLinkOfAPartOrderClosesIt) {
  fixture::RunCompany company(original_orders('5', '5'), "oo_delete_close", {"DA0282"});
  company.script("<DOWN>\n<F9>\n<F9>\n");
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  stock_context stock{};
  hold_line(c, "ORD1         1");
  EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), -1);
  EXPECT_EQ(stored_line("ORD1/1       1").line_type[0], '-');
  EXPECT_FALSE(linked("ORD1/1       1"));
  EXPECT_EQ(stored_status("ORD1/1"), '9');
  EXPECT_EQ(stored_status("ORD1"), '5');
  // The context is back on the original order, the row on its original line.
  EXPECT_STREQ(c.header.order_no, "ORD1      ");
  char saved[17] = {};
  oi_saved_fields(1, saved, 1);
  EXPECT_STREQ(saved, "ORD1         1");
  // Order number and line number lie next to each other in the row, so 14 characters from order_no
  // give the whole line key: ten for the order, four for the line.
  EXPECT_EQ(std::string(c.line.line.order_no, 14), "ORD1         1");
  // The same line reads 10 with its parts added in the reload test below; once the part is
  // deleted, 6 is left.
  EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, 6);
}

// Unlike a part line, the original line is not removed: its row stays under the same key with type
// 'C' and a deletion text, and its link stays too.
TEST(OriginalOrderDelete, AnOriginalLineWithNoPartLeftBecomesAComment) {
  fixture::RunCompany company(original_orders(), "oo_delete_comment", {"DA0282"});
  company.script("<F9>\n");
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  stock_context stock{};
  hold_line(c, "ORD1         3");
  EXPECT_EQ(oi_delete_line(&c.order, &c.line, &stock), -1);
  const opdet_rec comment = stored_line("ORD1         3");
  EXPECT_EQ(comment.line_type[0], 'C');
  EXPECT_EQ(std::string(comment.description2).substr(0, 20), "*** Line deleted ***");
  EXPECT_TRUE(linked("ORD1         3"));
  EXPECT_EQ(stored_status("ORD1"), '5');  // other lines keep it open
}

// A part line whose link cannot be read once it is picked stays, with its
// order, rather than going without the original order's upkeep.
TEST(OriginalOrderDelete, APartLineWhoseLinkCannotBeReadStays) {
  fixture::RunCompany company(original_orders('5', '5'), "oo_delete_damaged_link", {"DA0282"});
  company.script("<DOWN>\n<F9>\n<F9>\n<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  stock_context stock{};
  hold_line(c, "ORD1         1");
  // Confirming and deleting are called separately here so that the link can be damaged in between:
  // it is readable when the line is picked and unreadable when the deletion needs it.
  ASSERT_TRUE(oi_delete_line_confirmed(&c.order, &c.line));
  // Exactly one row must be hit, or the failure could come from another link. The trailing %
  // allows for stored keys that continue after the line key.
  ASSERT_EQ(fixture::damage_rows(company.file("op/oporigx.m"), "WHERE CAST(k1 AS TEXT) LIKE 'ORD1/1       1%'"), 1);
  EXPECT_EQ(oi_delete_confirmed_line(&c.order, &c.line, &stock), 0);
  EXPECT_EQ(stored_line("ORD1/1       1").line_type[0], 'P');
  EXPECT_EQ(stored_status("ORD1/1"), '5');
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// Checks both the screen and the saved fields: the first row must show WIDGET with its summed
// quantity and must remember the key of the original line, not that of a part.
TEST(OriginalOrderRows, TheNextPageShowsOriginalLinesWithTheirPartsAdded) {
  fixture::RunCompany company(original_orders(), "oo_rows", {"DA0282"});
  company.script("<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  c.line.pages = 1;
  c.line.row = 1;
  oi_next_page(&c.order, &c.line);
  // The wait for a key is what brings the drawn rows into the capture; the scripted ENTER ends it.
  allowkey(0);
  WRecordSourceLocation("GETKEY", "test", 1);
  getkey(1);
  const std::string screens = company.capture();
  // The capture may hold several screens, so the last WIDGET is taken. The search then ends at the
  // line break, because a "10.00" belonging to another row would prove nothing.
  const std::size_t widget = screens.rfind("WIDGET");
  ASSERT_NE(widget, std::string::npos) << screens;
  EXPECT_NE(screens.substr(widget, screens.find('\n', widget) - widget).find("10.00"), std::string::npos);
  EXPECT_NE(screens.find("GADGET"), std::string::npos);
  char saved[17] = {};
  oi_saved_fields(1, saved, 1);
  EXPECT_STREQ(saved, "ORD1         1");
}

TEST(OriginalOrderRows, AReloadedRowShowsItsOriginalLineSummed) {
  fixture::RunCompany company(original_orders(), "oo_reload", {"DA0282"});
  company.script("<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  hold_line(c, "ORD1         1");
  oi_reload_row(0, c.files.opdet, &c.line.line, &c.line.line_ext, &c.currency, "W1WIDGET              ", 1, 0, '5',
                &c.order, 1);
  // The reload also changes the line in hand, not just the screen: its ordered quantity becomes
  // the sum over the parts.
  EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, 10);
  allowkey(0);
  WRecordSourceLocation("GETKEY", "test", 1);
  getkey(1);
  const std::string screens = company.capture();
  const std::size_t widget = screens.rfind("WIDGET");
  ASSERT_NE(widget, std::string::npos) << screens;
  const std::string row = screens.substr(widget, screens.find('\n', widget) - widget);
  EXPECT_NE(row.find("10.00"), std::string::npos) << row;
  // Takes everything from the last non-blank character on, so the row must end in a star with no
  // blanks after it.
  EXPECT_EQ(row.substr(row.find_last_not_of(' ')), "*") << row;
}

// A line that cannot be read when its row is shown again is said, and the
// line in hand is kept: it once became an empty line in the context.
TEST(OrderLineRows, AReloadedLineThatCannotBeReadIsKept) {
  fixture::RunCompany company(original_orders(), "oi_reload_unreadable", {}, "<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::load_orders, 2);
  hold_line(c, "ORD1         1");
  // Noted before the damage for the later comparison; an emptied line would have neither this
  // quantity nor its order number.
  const double ordered = c.line.line.qty_ordered;
  // Has to follow hold_line, which reads the same file and would fail on damaged rows.
  ASSERT_GE(fixture::damage_rows(company.file("op/opdet.m")), 1);
  oi_reload_row(0, c.files.opdet, &c.line.line, &c.line.line_ext, &c.currency, "W1WIDGET              ", 1, 0, '5',
                &c.order, 1);
  EXPECT_EQ(std::string(c.line.line.order_no, 4), "ORD1");
  EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, ordered);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// The same with original orders: a link that cannot be read is said, and
// the line in hand is not emptied for it.
TEST(OriginalOrderRows, AReloadedRowWhoseLinkCannotBeReadKeepsTheLine) {
  fixture::RunCompany company(original_orders(), "oo_reload_unreadable", {"DA0282"}, "<ENTER>\n");
  ASSERT_GE(openform("line_details"), 0);
  OriginalContexts c;
  hold_line(c, "ORD1         1");
  const double ordered = c.line.line.qty_ordered;
  // Only the links are damaged and the order lines stay readable, so this covers the failure of
  // the link lookup alone.
  ASSERT_GE(fixture::damage_rows(company.file("op/oporigx.m")), 1);
  oi_reload_row(0, c.files.opdet, &c.line.line, &c.line.line_ext, &c.currency, "W1WIDGET              ", 1, 0, '5',
                &c.order, 1);
  EXPECT_EQ(std::string(c.line.line.order_no, 4), "ORD1");
  EXPECT_DOUBLE_EQ(c.line.line.qty_ordered, ordered);
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

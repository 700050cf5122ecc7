// Forward orders: a new line on forward order or allocated from free stock,
// the release of a forward order and the conversion of an order into one.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/screen/forms.h"
#include "src/audit/header_audit_tables.h"
#include "src/cyclor/oi/oi_forward_orders.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_key.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// The text ends with a complete line, so each test can add its own tables behind it. Back orders
// are switched on here, and the release tests still choose for themselves through an argument.
const std::string stock_setting_keys = std::string(library_stock_settings) + R"(
system OPBACKORD "YES"
system OPPARTREL "NO"
table stmem.m
table stkhst.m
table opmem.m
)";

// A stock row: on hand, allocated, back order, forward order, inspection.
std::string stock_row(const char* product, double on_hand, double allocated, double back, double forward,
                      double inspection = 0) {
  char text[400];
  std::snprintf(text, sizeof text,
                "row\nwarehouse \"W1\"\nproduct \"%s\"\n496 \"2\"\n618 %.3f\n626 %.3f\n634 %.3f\n642 %.3f\n1282 %.3f\n",
                product, on_hand, allocated, back, forward, inspection);
  return text;
}

// A line of ORD1: type, product, ordered and allocated quantity, status.
std::string line_row(int lineno, const char* type, const char* product, double ordered, double allocated,
                     const char* status) {
  // Ordered and allocated quantities are each written twice, once for the line and once for the
  // unit figure. The text does not open a table, so the caller must do that first. It ends inside
  // the row, which lets a caller append one more field to it.
  char text[400];
  std::snprintf(text, sizeof text,
                "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"%s\"\n18 \"W1\"\nproduct \"%s\"\n78 \"%s\"\n495 \"2\"\n"
                "202 %.3f\n507 %.3f\n210 %.3f\n515 %.3f\n",
                lineno, type, product, status, ordered, ordered, allocated, allocated);
  return text;
}

// The row is read afresh from the file, so the tests see what was stored and not the record a
// routine worked on. A failed read is reported with the product, and the test goes on.
stock_rec read_stock(const char* product) {
  stock_rec row{};
  char key[121];
  set_stock_key(key, "W1", product);
  EXPECT_TRUE(FileRead(stock_file, 1, "D", 1, key, 0, &row, 0)) << product;
  return row;
}

// The line exists only in memory and is never written here. Tests that use it check the allocated
// quantity in this record, not in a stored row.
opdet_rec new_line(const char* type, const char* product, double ordered) {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 1);
  set_row_text(line.line_type, type);
  set_row_text(line.warehouse, "W1");
  set_row_text(line.product, product);
  set_row_text(line.qty_dec, "2");
  line.qty_ordered = line.unit_qty_ordered = ordered;
  return line;
}

}  // namespace

TEST(AllocateFromFree, ForwardOrderOnlyRaisesTheForwardQuantity) {
  fixture::RunCompany company(std::string(stock_setting_keys) + "table stock.m\n" + stock_row("BOLT", 10, 4, 0, 1),
                       "alloc_forward");
  opdet_rec line = new_line("P", "BOLT", 5.125);
  stock_rec stock{};
  // The -7 is a value to recognise: if it is still there after the call, the routine has not set
  // the result.
  int decimals = 0, result = -7;
  double free = -7;
  // The pair 200 and 100 near the end puts this line on forward order. The tests that pass 100
  // twice take the line from free stock instead.
  oi_allocate_from_free(&line, &stock, "A", "NONE", FileHandle(stock_file, 2), -1, 2, &decimals, 200, 100, &result,
                        &free, 0);
  // The ordered 5.125 is added to the 1 already on forward order, while the allocated 4 stays as
  // it was.
  EXPECT_DOUBLE_EQ(read_stock("BOLT").forward_order_qty, 6.125);
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 4);
  EXPECT_EQ(decimals, 2);
  EXPECT_EQ(result, -7);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 0);
}

TEST(AllocateFromFree, FreeStockLessInspectionWhenItIsCompulsory) {
  const struct {
    const char* inspection;
    double free;
  } cases[] = {{"NONE", 6}, {"FULL", 4}};
  // On hand 10 less allocated 4 leaves 6 free. With "FULL" the 2 under inspection come off as
  // well, which leaves 4. The line of 3 fits into either figure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inspection);
    fixture::RunCompany company(std::string(stock_setting_keys) + "table stock.m\n" + stock_row("BOLT", 10, 4, 0, 0, 2),
                         "alloc_free");
    opdet_rec line = new_line("P", "BOLT", 3);
    stock_rec stock{};
    int decimals = 0, result = -7;
    double free = 0;
    oi_allocate_from_free(&line, &stock, "A", c.inspection, FileHandle(stock_file, 2), -1, 2, &decimals, 100, 100,
                          &result, &free, 0);
    EXPECT_DOUBLE_EQ(free, c.free);
    EXPECT_NE(result, -7);
    EXPECT_DOUBLE_EQ(read_stock("BOLT").forward_order_qty, 0);
  }
}

// Stock reserved (DA0481) is not free: 10 on hand, 4 allocated and 3
// reserved leave 3, and a line of 5 is back-ordered under rule "A".
TEST(AllocateFromFree, ReservedStockIsNotFree) {
  fixture::RunCompany company(std::string(stock_setting_keys) + "table stock.m\ntable stockrs.m\ntable stockrv.m\n",
                              "alloc_reserved", {"DA0481"});
  // The row is built in code and not with stock_row, because the reserved quantity lies in a
  // separate struct that has to be written along with the base record.
  stock_rec row{};
  set_stock_key(row, "W1", "BOLT");
  row.qty_decimals[0] = '2';
  row.qty_in_stock = 10;
  row.allocated_qty = 4;
  stock_xstruct reservations{};
  reservations.reserved_qty = 3;
  FXSelect(stock_file, -1);
  ASSERT_EQ(FileWritex(stock_file, 2, -1, &row, &reservations, 0, 0, sizeof reservations), 1);
  opdet_rec line = new_line("P", "BOLT", 5);
  stock_rec stock{};
  int decimals = 0, result = -7;
  double free = 0;
  oi_allocate_from_free(&line, &stock, "A", "NONE", FileHandle(stock_file, 2), -1, 2, &decimals, 100, 100, &result,
                        &free, 0);
  EXPECT_DOUBLE_EQ(free, 3);
  // The line is not split: although 3 are free, none of the 5 is allocated, so allocated stock
  // stays at 4 and the whole 5 goes on back order.
  EXPECT_EQ(result, 1);
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 4);
  EXPECT_DOUBLE_EQ(read_stock("BOLT").back_order_qty, 5);
}

TEST(AllocateFromFree, ServiceAndStocklessLinesAreAllocatedInFull) {
  fixture::RunCompany company(std::string(stock_setting_keys) + "table stock.m\n" + stock_row("BOLT", 10, 4, 0, 0),
                       "alloc_service");
  // The first pair is a service line with stock installed, the second a product line without it.
  // Both pairs deduce to the same type, which a braced list in a range for requires.
  for (const auto& [type, stock_installed] : {std::pair{"S", -1}, std::pair{"P", 0}}) {
    SCOPED_TRACE(type);
    opdet_rec line = new_line(type, "BOLT", 3);
    stock_rec stock{};
    int decimals = 0, result = 0;
    double free = 0;
    // The same 200 and 100 that put a product on forward order are passed here, to show that these
    // lines are allocated in full regardless.
    oi_allocate_from_free(&line, &stock, "A", "NONE", FileHandle(stock_file, 2), stock_installed, 2, &decimals, 200,
                          100, &result, &free, 0);
    EXPECT_DOUBLE_EQ(line.qty_allocated, 3);
    EXPECT_DOUBLE_EQ(line.unit_qty_allocated, 3);
  }
  // Checked once after both cases, as any forward quantity raised by either would still be in the
  // stock row.
  EXPECT_DOUBLE_EQ(read_stock("BOLT").forward_order_qty, 0);
}

namespace {

// The forward quantities of the stock rows match the lines, 5 BOLT and 8 NUT, so a complete
// release must bring both to zero. BOLT has enough on hand with 10, NUT has only 3 for its 8. The
// first and last lines have no stock row behind them.
std::string forward_order() {
  return std::string(stock_setting_keys) + "table stock.m\n" + stock_row("BOLT", 10, 0, 0, 5) +
         stock_row("NUT", 3, 0, 0, 8) + "table opdet.m\n" + line_row(1, "S", "FITTING", 2, 0, "") +
         line_row(2, "P", "BOLT", 5, 0, " ") + line_row(3, "P", "NUT", 8, 0, " ") + line_row(4, "C", "", 0, 0, "") +
         "table ophead.m\nrow\norder_no \"ORD1\"\nstatus \"1\"\n";
}

// Building this object runs the release, and its members then hold what the routine left behind. A
// company with its files, and the main form, must therefore be ready before it is declared.
struct Release {
  ophead_rec header = ophead_new();
  order_files files{};
  currency_ctx currency{};
  stock_rec stock{};
  opdet_rec line{};
  line_lp_area lp{};
  // Starts at -1 so that a count of zero can only have been set by the release.
  int back_orders_made = -1;
  double free = 0;
  // The member initialisers run before this body, so every record is cleared or set up by the time
  // its address is passed on. The argument is -1 to allow back orders and 0 to refuse them.
  explicit Release(int back_orders) {
    set_row_text(header.order_no, "ORD1");
    files.opdet = FileHandle(opdet_file, 2);
    files.stock = FileHandle(stock_file, 2);
    currency.stock_qty_decimals = 2;
    oi_release_forward_order(&stock, &line, &header, nullptr, "NONE", &files, &back_orders_made, &currency, -1,
                             back_orders, &free, 0, &lp, 0, 0);
  }
};

}  // namespace

TEST(ReleaseForwardOrder, ShortStockIsBackOrderedWhenBackOrdersAreAllowed) {
  fixture::RunCompany company(forward_order(), "release_bo");
  ASSERT_GE(openform("main"), 0);
  Release release(-1);
  EXPECT_EQ(release.back_orders_made, 1);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).qty_allocated, 2);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_allocated, 5);
  EXPECT_EQ(stored_line("ORD1", 2).order_line_status[0], ' ');
  // Eight are wanted and 3 are on hand. The line gets nothing instead of a part, its status turns
  // to B and all 8 move from forward order to back order.
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 3).qty_allocated, 0);
  EXPECT_EQ(stored_line("ORD1", 3).order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 5);
  EXPECT_DOUBLE_EQ(read_stock("BOLT").forward_order_qty, 0);
  EXPECT_DOUBLE_EQ(read_stock("NUT").back_order_qty, 8);
  EXPECT_DOUBLE_EQ(read_stock("NUT").allocated_qty, 0);
  EXPECT_DOUBLE_EQ(read_stock("NUT").forward_order_qty, 0);
}

// A bundle line is allocated with its components by the bundle allocation
// when it is met; the components come off forward order as their own lines
// are.
TEST(ReleaseForwardOrder, ABundleIsAllocatedWithItsComponents) {
  const std::string component = line_row(2, "P", "BOLT", 4, 0, " ") + std::to_string(offsetof(opdet_rec, bundle_link)) +
                                " \"B   1\"\n";
  fixture::RunCompany company(std::string(stock_setting_keys) + "table stock.m\n" + stock_row("BOLT", 10, 0, 0, 4) +
                                  "table opdet.m\n" + line_row(1, "B", "KIT", 2, 0, " ") + component +
                                  "table ophead.m\nrow\norder_no \"ORD1\"\nstatus \"1\"\n",
                              "release_bundle");
  ASSERT_GE(openform("main"), 0);
  Release release(-1);
  EXPECT_EQ(release.back_orders_made, 0);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).qty_allocated, 2);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).unit_qty_allocated, 2);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_allocated, 4);
  EXPECT_EQ(stored_line("ORD1", 2).order_line_status[0], ' ');
  // The component is met twice, through its bundle and as a line of its own. Its 4 units must be
  // allocated once, not 8, and must come off forward order once.
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 4);
  EXPECT_DOUBLE_EQ(read_stock("BOLT").forward_order_qty, 0);
}

TEST(ReleaseForwardOrder, WithoutBackOrdersTheFullQuantityIsAllocated) {
  fixture::RunCompany company(forward_order(), "release_nobo");
  ASSERT_GE(openform("main"), 0);
  Release release(0);
  EXPECT_EQ(release.back_orders_made, 0);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 3).qty_allocated, 8);
  EXPECT_EQ(stored_line("ORD1", 3).order_line_status[0], ' ');
  const stock_rec nut = read_stock("NUT");
  EXPECT_DOUBLE_EQ(nut.allocated_qty, 8);
  // Allocation goes past what is on hand: 3 less 8 leaves -5. That is the expected outcome when
  // the shortage may not go on back order.
  EXPECT_LT(nut.qty_in_stock - nut.allocated_qty, 0);
}

namespace {

// The line orders 5, of which 3 are allocated and 2 are on back order, and the stock row carries
// the same figures. The pick row points to the line through the line's key, order number padded to
// ten and line number to four.
std::string current_order() {
  return std::string(stock_setting_keys) + "table stock.m\n" + stock_row("BOLT", 3, 3, 2, 0) + "table opdet.m\n" +
         line_row(1, "P", "BOLT", 5, 3, " ") + line_row(2, "C", "", 0, 0, "") +
         "table ophead.m\nrow\norder_no \"ORD1\"\nstatus \"5\"\ntable oppick.m\nrow\nkey1 \"P1\"\n"
         "key2 \"ORD1         1\"\n178 \"P\"\n";
}

// Converts ORD1 with the header the order entry holds.
void convert(ophead_rec& header) {
  // The header comes from the caller, so a test can hand over one that differs from the stored
  // row.
  stock_rec stock{};
  opdet_rec line{};
  line_lp_area lp{};
  opheadl_rec header_lp{};
  oi_convert_to_forward(&stock, &header, &line, "ORD1", FileHandle(stock_file, 2), FileHandle(opdet_file, 2),
                        FileHandle(ophead_file, 2), -1, 2, 0, &lp, &header_lp);
}

// Converts ORD1 as the order entry holds it (its header as read).
void convert() {
  ophead_rec header{};
  char key[121] = "ORD1      ";
  // A failed assertion leaves only this helper, not the test that called it, so the checks after
  // the call would still run.
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  convert(header);
}

}  // namespace

TEST(ConvertToForward, PartlyAllocatedLineIsConvertedWithAWarning) {
  fixture::RunCompany company(current_order(), "convert");
  // F9 confirms the conversion and ENTER answers the warning about the partly allocated line.
  company.script("<F9>\n<ENTER>\n");
  convert();
  const stock_rec bolt = read_stock("BOLT");
  EXPECT_DOUBLE_EQ(bolt.allocated_qty, 0);
  // The full ordered 5 goes on forward order, not only the 3 that were allocated. Those 3 are
  // given back, which brings allocated stock to zero.
  EXPECT_DOUBLE_EQ(bolt.forward_order_qty, 5);
  EXPECT_DOUBLE_EQ(bolt.back_order_qty, 2);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).qty_allocated, 0);
  ophead_rec header{};
  char key[121] = "ORD1      ";
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  EXPECT_EQ(header.status[0], '1');
  EXPECT_NE(company.capture().find("partly allocated"), std::string::npos) << company.capture();
  unsigned char pick[256] = {};
  char pick_key[121];
  // The first key part is padded with blanks to 42 places, since the exact read compares the whole
  // key.
  std::snprintf(pick_key, sizeof pick_key, "%-42s", "P1");
  ASSERT_GE(dbi_read(dbi_open((company.path() + "/op/oppick.m").c_str(), 0, 0, 0), 1, pick_key, 1, 0, pick,
                     sizeof pick),
            0);
  // The pick row stood at P for this line and must be cancelled to X, now that nothing is
  // allocated for it.
  EXPECT_EQ(pick[178], 'X');
}

TEST(ConvertToForward, RefusedWithF1ChangesNothing) {
  fixture::RunCompany company(current_order(), "convert_refused");
  company.script("<F1>\n");
  convert();
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 3);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).qty_allocated, 3);
}

namespace {

// ORD1 with its status audited on amendment.
std::string audited_order() {
  // The extra rows name the status column of the order header as the one to audit on amendment.
  // The table that takes the audit rows starts empty, so whatever is found there was written by
  // the conversion.
  return current_order() +
         "table opaudd.m\nrow\ntable_name \"sop_order_header\"\ncolumn_name \"status\"\namend_flag \"Y\"\n"
         "table opaud.m\ntable opaudr.m\n";
}

std::vector<opaud_rec> audit_rows(const fixture::RunCompany& company) {
  std::vector<opaud_rec> rows;
  const int handle = dbi_open((company.path() + "/op/opaud.m").c_str(), 0, 0, 0);
  opaud_rec row{};
  // The first read uses mode 4 and the following ones mode 2, until a read returns a negative
  // status. An empty table gives an empty list.
  for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0; mode = 2) rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

}  // namespace

// The lines of ORD1 put on forward order as the order entry holds it, the
// operator's confirmation already given.
void convert_lines() {
  // Does the same set-up as convert, but calls the routine that starts after the question, so it
  // can run inside a transaction opened by the test.
  ophead_rec header{};
  char key[121] = "ORD1      ";
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  stock_rec stock{};
  opdet_rec line{};
  line_lp_area lp{};
  opheadl_rec header_lp{};
  oi_convert_to_forward_lines(&stock, &header, &line, "ORD1", FileHandle(stock_file, 2), FileHandle(opdet_file, 2),
                              FileHandle(ophead_file, 2), -1, 2, 0, &lp, &header_lp);
}

// The converted header's new status is recorded in the order-header audit.
TEST(ConvertToForward, TheHeadersChangeIsAudited) {
  fixture::RunCompany company(audited_order(), "convert_audit");
  company.script("<F9>\n<ENTER>\n");
  convert();
  const auto rows = audit_rows(company);
  // Status is the only column set up for audit, so one changed header must give exactly one row.
  // The assertion also guards the access to the first element below.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].event, "A");
  EXPECT_STREQ(rows[0].column_name, "status");
  EXPECT_STREQ(rows[0].text_value, "1");
}

// A header another user holds when the lines have gone on forward order
// is told once the order's transaction is over, and fails it: the lines would otherwise
// stand on forward order under a current order.
TEST(ConvertToForward, AHeaderHeldElsewhereFailsTheOrder) {
  fixture::RunCompany company(current_order(), "convert_header_held");
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  // As the order entry does it: asked first, then the order's transaction.
  ASSERT_TRUE(oi_convert_to_forward_confirmed());
  ASSERT_GE(dbi_beginx(), 0);
  // The header is held only during the conversion and is free again by the commit. The commit
  // therefore fails because the transaction was marked as failed, not because the row is still
  // held.
  fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "ORD1      ", [] { convert_lines(); });
  ASSERT_NE(dbi_failedx(), nullptr);
  const std::string told = fmsg("system_error", "-8", 0);
  EXPECT_EQ(company.capture().find(told), std::string::npos) << "told once the transaction is over";
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find(told), std::string::npos) << company.capture();
  // The lines had already gone on forward order when the header was refused, so the 3 allocated
  // units are back only because the whole transaction was undone.
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 3);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).qty_allocated, 3);
}

// With no transaction of its caller's the conversion is stored in one of its
// own: a header held elsewhere rolls back the lines and their stock, and no
// warning of a partly allocated line follows.
TEST(ConvertToForward, OnItsOwnTheOrderIsStoredWholeOrNotAtAll) {
  fixture::RunCompany company(current_order(), "convert_header_held_own");
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "ORD1      ", [] { convert(); });
  // The conversion must close the transaction it opened on this failing path too, or later work
  // would run inside it.
  EXPECT_FALSE(dbi_in_transaction());
  EXPECT_NE(company.capture().find(fmsg("system_error", "-8", 0)), std::string::npos) << company.capture();
  EXPECT_EQ(company.capture().find("partly allocated"), std::string::npos) << company.capture();
  EXPECT_DOUBLE_EQ(read_stock("BOLT").allocated_qty, 3);
  EXPECT_DOUBLE_EQ(read_stock("BOLT").forward_order_qty, 0);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 1).qty_allocated, 3);
}

// A header that cannot be rewritten is reported, and neither its
// legal-paper row nor its audit rows are written as if it had been.
TEST(ConvertToForward, AFailedHeaderRewriteIsReported) {
  std::string text = audited_order();
  const std::string first = "order_no \"ORD1\"\nstatus \"5\"\n";
  // The second header goes in right behind the first, inside the same table. The search text has
  // to match the header row of current_order exactly.
  text.insert(text.find(first) + first.size(), "row\norder_no \"ORD2\"\nstatus \"5\"\n");
  fixture::RunCompany company(text, "convert_rewrite_fails");
  company.script("<F9>\n<ENTER>\n<ENTER>\n");
  ophead_rec header{};
  char key[121] = "ORD1      ";
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "ORD2");  // ORD1 would take ORD2's key
  // The altered header is passed in directly, since the version without arguments would read ORD1
  // again and lose the changed key.
  convert(header);
  EXPECT_NE(company.capture().find(fmsg("system_error", "-3", 0)), std::string::npos) << company.capture();
  // Status is audited in this company, so an empty list shows that the failed rewrite stopped the
  // audit and not that none was asked for.
  EXPECT_TRUE(audit_rows(company).empty());
  std::snprintf(key, sizeof key, "ORD1      ");
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  EXPECT_EQ(header.status[0], '5');
}

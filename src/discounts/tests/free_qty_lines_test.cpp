// Generated free-of-charge lines: their history rows, their deletion with
// the stock they hold, and their creation from stored "FOC" discounts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/output/sysopen.h"
#include "src/discounts/free_lines/free_qty_lines.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/discounts/line_history.h"
#include "src/discounts/tests/free_line_fixture.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "tools/child_exit.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using order_stock::Company;
using order_stock::Order;
using strings = std::vector<std::string>;

constexpr std::uint32_t kOrderEntry = order_mode::sales_order | order_mode::allocates;

// Puts the allocated and back-ordered quantities on the stock row.
void hold_stock(Company& company, double allocated, double back_ordered) {
  const int handle = dbi_open(company.file("st/stock.m").c_str(), 1, 0, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", "01WIDGET");
  stock_rec row{};
  ASSERT_GE(dbi_read(handle, 1, key, 1, 1, &row, sizeof row), 0);
  row.allocated_qty = allocated;
  row.back_order_qty = back_ordered;
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

TEST(LineHistory, RowsAreNumberedPerEarningKeyAndDeletedByLineOrOrder) {
  Company company(free_lines::company_text("", free_lines::own_history_row(1)), "history-add-delete");
  EXPECT_EQ(line_history_add("000101       1", "000101       2"), 1);
  EXPECT_EQ(line_history_add("000101       1", "000101       3"), 1);
  EXPECT_EQ(line_history_add(order_earning_key("000101").c_str(), "000101       4"), 1);
  EXPECT_EQ(free_lines::history_rows(), (strings{"000101       1>000101       1    ", "000101       2>000101       10001",
                                                 "000101       3>000101       10002",
                                                 "000101       4>000101    ~~~~0001"}));
  // The line's own row goes with the line's generated rows.
  EXPECT_EQ(line_history_delete("000101       1"), 3);
  EXPECT_EQ(free_lines::history_rows(), (strings{"000101       4>000101    ~~~~0001"}));
  EXPECT_EQ(line_history_delete("000101"), 1);
  EXPECT_EQ(line_history_delete("000101"), 0);
}

// A history row that cannot be read may hide a higher number: the earning
// key gets no row rather than one numbered after those read so far.
TEST(LineHistory, AnUnreadableRowGivesNoNumber) {
  const std::string history = free_lines::history_row(2, "000101       1", 1) +
                              free_lines::history_row(3, "000101       1", 2) +
                              free_lines::history_row(5, "000101       1", 3);
  Company company(free_lines::company_text("", history), "history-add-unreadable");
  fixture::TableDatabase db(company.file("op/opdeth.m"));
  ASSERT_TRUE(db.found());
  ASSERT_TRUE(db.run_on_rows("UPDATE rows SET record = x'00' WHERE k1 = CAST('000101       2' AS BLOB)"));
  EXPECT_EQ(db.changes(), 1);
  EXPECT_EQ(line_history_add("000101       1", "000101       4"), 0);
  EXPECT_EQ(db.count("SELECT count(*) FROM " + db.rows()), 3);
}

TEST(FreeQtyLinesDelete, GeneratedLinesGoWithTheirStockAndHistory) {
  // Line 1 earned line 2 (3 ordered, 2 allocated, back-ordered) and line 3,
  // which no longer exists; line 4 is another line's generated line.
  const std::string lines = free_lines::line_row(1, 5, 5) + free_lines::line_row(2, 3, 2, 'B') +
                            free_lines::line_row(4, 1, 1);
  const std::string history = free_lines::own_history_row(1) + free_lines::history_row(2, "000101       1", 1) +
                              free_lines::history_row(3, "000101       1", 2) +
                              free_lines::history_row(4, "000101       9", 1);
  Company company(free_lines::company_text(lines, history), "free-delete");
  hold_stock(company, 8, 1);
  Order o(company.stock_handle, kOrderEntry);
  std::int32_t back_orders = 3;
  o.order.back_order_lines = &back_orders;

  EXPECT_EQ(free_qty_lines_delete("000101       1", 0, kOrderEntry, &back_orders, &o.order), 1);
  EXPECT_EQ(free_lines::stored_line(1).line_type[0], 'P');  // the earning line itself stays
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_EQ(free_lines::stored_line(4).line_type[0], 'P');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 6);
  EXPECT_DOUBLE_EQ(company.stored().back_order_qty, 0);
  EXPECT_EQ(back_orders, 2);
  // The row of the missing line is skipped, not erased.
  EXPECT_EQ(free_lines::history_rows(), (strings{"000101       1>000101       1    ", "000101       3>000101       10002",
                                                 "000101       4>000101       90001"}));
}

// With stock updates deferred, a list the caller started holds the
// generated line's change until the caller applies it: it is applied once,
// not also by the removal.
void deferred_list_case() {
  const std::string lines = free_lines::line_row(1, 5, 5) + free_lines::line_row(2, 3, 2);
  const std::string history = free_lines::own_history_row(1) + free_lines::history_row(2, "000101       1", 1);
  Company company(free_lines::company_text(lines, history), "free-delete-deferred", "", "DA0651\n");
  hold_stock(company, 8, 0);
  Order o(company.stock_handle, kOrderEntry);
  StartStockUpdates();
  EXPECT_EQ(free_qty_lines_delete("000101       1", 0, kOrderEntry, nullptr, &o.order), 1);
  EXPECT_EQ(ApplyStockUpdates(), 0);
  EndStockUpdates();
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 6);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

// The deferral switch is held for the run: a process of its own.
TEST(FreeQtyLinesDelete, UnderDeferredUpdatesTheCallersListIsAppliedOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(deferred_list_case(), testing::ExitedWithCode(0), "");
}

// A generated line another user holds is not taken for one no longer
// there: the removal fails and the line keeps its stock and history row,
// which would otherwise go and leave the line as if typed.
TEST(LineDiscountsRemove, AGeneratedLineHeldElsewhereFailsTheRemoval) {
  const std::string lines = free_lines::line_row(1, 5, 5) + free_lines::line_row(2, 2, 2);
  const std::string history = free_lines::own_history_row(1) + free_lines::history_row(2, "000101       1", 1);
  Company company(free_lines::company_text(lines, history), "line-discounts-held");
  hold_stock(company, 7, 0);
  const strings history_before = free_lines::history_rows();
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), opdet_key("000101", 2), [&] {
    Order o(company.stock_handle, kOrderEntry);
    EXPECT_EQ(line_discounts_remove(&o.order, &o.line, kOrderEntry, nullptr), 0);
  });
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], 'P');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 7);
  EXPECT_EQ(free_lines::history_rows(), history_before);
}

// An invoice's generated line whose stock cannot be received back (the
// receipt takes nothing, and the stock work begins its transaction again)
// is not deleted as if it were: the removal fails, and the line keeps its
// history row.
void receipt_refused_case() {
  const std::string lines = free_lines::line_row(1, 5, 5) + free_lines::line_row(2, 2, 2);
  const std::string history = free_lines::own_history_row(1) + free_lines::history_row(2, "000101       1", 1);
  Company company(free_lines::company_text(lines, history), "free-delete-receipt-refused", "<ENTER>\n<ENTER>\n<ENTER>\n",
                  "DA0651\n");
  constexpr std::uint32_t invoice = order_mode::direct_invoice | order_mode::invoice;
  Order o(company.stock_handle, invoice);
  o.order.stock_movement = -1;
  const strings history_before = free_lines::history_rows();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_LT(free_qty_lines_delete("000101       1", 0, invoice, nullptr, &o.order), 0);
  EXPECT_LT(dbi_commitx(), 0);  // the transaction begun again is refused too
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], 'P');
  EXPECT_EQ(free_lines::history_rows(), history_before);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(FreeQtyLinesDelete, AStockReversalNotDoneFailsTheRemoval) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(receipt_refused_case(), testing::ExitedWithCode(0), "");
}

TEST(FreeQtyLinesDelete, ForwardOrderLinesTakeTheirForwardQuantityBack) {
  const std::string lines = free_lines::line_row(1, 5, 0) + free_lines::line_row(2, 2, 0);
  Company company(free_lines::company_text(lines, free_lines::history_row(2, "000101    ~~~~", 1)),
                  "free-delete-forward");
  Order o(company.stock_handle, kOrderEntry);
  o.header.status[0] = '1';
  o.lock_stock();
  o.stock.row.forward_order_qty = 7;
  o.rewrite_stock();
  EXPECT_EQ(free_qty_lines_delete("000101", 1, kOrderEntry, nullptr, &o.order), 1);
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_DOUBLE_EQ(company.stored().forward_order_qty, 5);
  EXPECT_TRUE(free_lines::history_rows().empty());
}

TEST(LineDiscountsRemove, TheLinesGeneratedLinesHistoryAndChargesGo) {
  const std::string lines = free_lines::line_row(1, 5, 5) + free_lines::line_row(2, 2, 2);
  const std::string history = free_lines::own_history_row(1) + free_lines::history_row(2, "000101       1", 1);
  const std::string discounts = free_lines::discount_row("000101       1", 1) +
                                free_lines::discount_row("000101       1", 2, "PCT") +
                                free_lines::discount_row("000101       2", 1, "PCT");
  Company company(free_lines::company_text(lines, history, discounts), "line-discounts-remove");
  hold_stock(company, 7, 0);
  Order o(company.stock_handle, kOrderEntry);
  EXPECT_EQ(line_discounts_remove(&o.order, &o.line, kOrderEntry, nullptr), -1);
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 5);
  EXPECT_TRUE(free_lines::history_rows().empty());
  EXPECT_EQ(free_lines::stored_charges(), (strings{"000101       2:0001"}));
}

TEST(FreeQtyLinesCreate, FreeGoodsOfTheEntityBecomeLines) {
  // Order-level discounts: a percentage (no line), free widgets, and free
  // goods with no stock row.
  const std::string discounts = free_lines::discount_row("000101", 1, "PCT") +
                                free_lines::discount_row("000101", 2, "FOC", "  WIDGET", 3) +
                                free_lines::discount_row("000101", 3, "FOC", "01NOSUCH", 1);
  Company company(free_lines::company_text(free_lines::line_row(1, 5, 5), "", discounts), "free-create",
                  "<ENTER>\n<ENTER>\n");
  hold_stock(company, 5, 0);
  Order o(company.stock_handle, kOrderEntry);
  o.order.same_wh = 2;  // no warehouse window
  std::int32_t lines = 1, back_orders = 0;
  o.order.open_lines = &lines;
  o.order.back_order_lines = &back_orders;
  int created = 0, counter = 1;
  EXPECT_EQ(free_qty_lines_create(&o.order, "000101", "01", &created, 0, &counter, nullptr, 1), 1);
  EXPECT_EQ(created, 0);  // set for a line's discounts only
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(lines, 2);
  const opdet_rec line = free_lines::stored_line(2);
  EXPECT_EQ(std::string(line.product, 6), "WIDGET");
  EXPECT_EQ(std::string(line.warehouse), "01");  // the default warehouse
  EXPECT_STREQ(line.unit, "EACH");
  EXPECT_DOUBLE_EQ(line.qty_ordered, 3);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 3);
  EXPECT_DOUBLE_EQ(line.net_price, 0);
  EXPECT_EQ(line.order_line_status[0], ' ');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 8);
  EXPECT_EQ(free_lines::history_rows(), (strings{"000101       2>000101    ~~~~0001"}));
  EXPECT_NE(company.capture().find("Free-of-charge line not created for 000101"), std::string::npos);
  EXPECT_NE(order_stock::read_text(system_log_path()).find("not created"), std::string::npos);
}

// A free line whose history row cannot be written (here the company has
// no history table) fails its document: it would stand as a line the
// operator typed.
TEST(FreeQtyLinesCreate, AFailedHistoryRowFailsTheDocument) {
  const std::string text = free_lines::company_text(free_lines::line_row(1, 5, 5), "",
                                                    free_lines::discount_row("000101", 1, "FOC", "01WIDGET", 3));
  std::string without_history = text;
  without_history.erase(without_history.find("table opdeth.m\n"), std::string("table opdeth.m\n").size());
  Company company(without_history, "free-create-history-failed");
  hold_stock(company, 5, 0);
  Order o(company.stock_handle, kOrderEntry);
  int created = 0;
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(free_qty_lines_create(&o.order, "000101", "01", &created, 1, nullptr, nullptr, 1), 0);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 5);
}

// A free line whose stock row cannot be rewritten (here the run holds the
// stock table read-only) is not made: it is told as not created, and
// nothing of it is written.
TEST(FreeQtyLinesCreate, StockNotAllocatedMakesNoLine) {
  Company company(free_lines::company_text("", "", free_lines::discount_row("000101       1", 1, "FOC", "01WIDGET", 3)),
                  "free-create-stock-refused");
  const int read_only = dbi_open(company.file("st/stock.m").c_str(), 0, 0, 0);
  ASSERT_GE(read_only, 0);
  Order o(read_only, kOrderEntry);
  int created = 0;
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(free_qty_lines_create(&o.order, "000101       1", "01", &created, 1, nullptr, nullptr, 0), 0);
  EXPECT_EQ(created, 0);
  dbi_abortx();
  EXPECT_EQ(free_lines::stored_line(1).line_type[0], '-');
  EXPECT_TRUE(free_lines::history_rows().empty());
  EXPECT_NE(order_stock::read_text(system_log_path()).find("not created"), std::string::npos);
  dbi_close(read_only, 0);
}

TEST(FreeQtyLinesCreate, ShortStockIsBackOrdered) {
  struct Case {
    const char* name;
    double in_stock, allocated;  // the stock row before
    double line_allocated;
    char status;
  };
  const Case cases[] = {
      {"enough free stock", 100, 0, 4, ' '},
      {"part of it free", 100, 97, 3, 'B'},
      {"none free", 100, 100, 0, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(free_lines::company_text("", "", free_lines::discount_row("000101       1", 1, "FOC",
                                                                             "01WIDGET", 4)),
                    std::string("free-create-short-") + std::to_string(&c - cases));
    hold_stock(company, c.allocated, 0);
    Order o(company.stock_handle, kOrderEntry);
    int created = 0;
    EXPECT_EQ(free_qty_lines_create(&o.order, "000101       1", "01", &created, 1, nullptr, nullptr, 0), 1);
    EXPECT_EQ(created, -1);
    const opdet_rec line = free_lines::stored_line(1);
    EXPECT_DOUBLE_EQ(line.qty_allocated, c.line_allocated);
    EXPECT_EQ(line.order_line_status[0], c.status);
    EXPECT_DOUBLE_EQ(company.stored().allocated_qty, c.allocated + c.line_allocated);
    EXPECT_DOUBLE_EQ(company.stored().back_order_qty, 4 - c.line_allocated);
  }
}

TEST(FreeQtyLinesCreate, OnAnInvoiceTheFreeGoodsLeaveStock) {
  Company company(free_lines::company_text("", "", free_lines::discount_row("000101       1", 1, "FOC", "01WIDGET", 3)),
                  "free-create-invoice");
  Order o(company.stock_handle, order_mode::load_invoices);
  o.order.stock_movement = -1;
  int created = 0;
  EXPECT_EQ(free_qty_lines_create(&o.order, "000101       1", "01", &created, 1, nullptr, nullptr, 0), 1);
  const opdet_rec line = free_lines::stored_line(1);
  EXPECT_DOUBLE_EQ(line.qty_despatched, 3);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 0);
  EXPECT_EQ(line.order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 97);
}

TEST(FreeQtyLinesCreate, TheOperatorNamesTheWarehouseUntilItHasTheProduct) {
  struct Case {
    const char* name;
    const char* keys;
    char created_in;  // the warehouse of the line made, '-' for none
  };
  const Case cases[] = {
      {"a warehouse without the product, then 01", "02<F9>\n<ENTER>\n01<F9>\n", '0'},
      {"left with F1", "<F1>\n<ENTER>\n", '-'},
      {"taken from the look-up", "<F2>\n<F9>\n<F9>\n", '0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(free_lines::company_text("", "", free_lines::discount_row("000101", 1, "FOC", "  WIDGET", 1)),
                    std::string("free-create-window-") + std::to_string(&c - cases), c.keys);
    Order o(company.stock_handle, kOrderEntry);
    int created = 0;
    const int made = free_qty_lines_create(&o.order, "000101", "03", &created, 0, nullptr, nullptr, 1);
    EXPECT_EQ(made, c.created_in == '-' ? 0 : 1);
    const opdet_rec line = free_lines::stored_line(1);
    EXPECT_EQ(line.line_type[0] == 'P' ? line.warehouse[0] : '-', c.created_in);
    if (c.created_in == '0') {
      EXPECT_EQ(std::string(line.warehouse), "01");
    }
    EXPECT_NE(company.capture().find("Free product"), std::string::npos);
    if (c.keys[1] == 'F' && c.keys[2] == '2') {
      EXPECT_NE(company.capture().find("Warehouses of WIDGET"), std::string::npos);
    }
  }
}

}  // namespace

namespace {

// Inside the document's transaction nobody is asked: the warehouse window
// stays shut (the default warehouse stands), and a line not made is told
// once the transaction has ended.
TEST(FreeQtyLinesCreate, InsideTheTransactionTheOperatorIsNotAsked) {
  struct Case {
    const char* name;
    const char* warehouse;
    int made;
  };
  const Case cases[] = {
      {"the default warehouse lacks it", "03", 0},
      {"the default warehouse has the product", "01", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(free_lines::company_text("", "", free_lines::discount_row("000101", 1, "FOC", "  WIDGET", 1)),
                    std::string("free-create-in-transaction-") + std::to_string(&c - cases),
                    "<ENTER>\n<ENTER>\n<ENTER>\n");
    Order o(company.stock_handle, kOrderEntry);
    int created = 0;
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(free_qty_lines_create(&o.order, "000101", c.warehouse, &created, 0, nullptr, nullptr, 1), c.made);
    EXPECT_EQ(company.capture().find("Free product"), std::string::npos);
    EXPECT_EQ(company.capture().find("not created"), std::string::npos);
    EXPECT_GE(dbi_commitx(), 0);
    EXPECT_EQ(company.capture().find("not created") != std::string::npos, c.made == 0);
    EXPECT_EQ(free_lines::stored_line(1).line_type[0], c.made ? 'P' : '-');
  }
}

// A stock table that fails is not taken for a missing stock row: the
// document fails, and no "stock_missing" line is logged for it.
TEST(FreeQtyLinesCreate, AFailingStockTableFailsTheDocument) {
  Company company(free_lines::company_text("", "", free_lines::discount_row("000101", 1, "FOC", "01WIDGET", 1)),
                  "free-create-stock-fails");
  Order o(company.stock_handle, kOrderEntry);
  o.order.same_wh = 2;
  fixture::damage_rows(company.file("st/stock.m"));
  int created = 0;
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(free_qty_lines_create(&o.order, "000101", "01", &created, 1, nullptr, nullptr, 1), 0);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(order_stock::read_text(system_log_path()).find("WIDGET"), std::string::npos);
}

}  // namespace

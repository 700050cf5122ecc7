// The discount steps of storing a line: free-of-charge lines made for a new
// line (back-ordered when the order asks for it), made again for a line
// whose discounts were recalculated, and removed with a deleted line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/discounts/charges/disc_recalc.h"
#include "src/discounts/tests/free_line_fixture.h"
#include "src/orderlines/line_store/line_store.h"

namespace {

using order_stock::Company;
using order_stock::Order;
using strings = std::vector<std::string>;

constexpr std::uint32_t kOrderEntry = order_mode::sales_order | order_mode::allocates;

// Line 1 of two, read under lock as line entry holds an existing line.
void hold_line_one(Order& o) {
  // The same handle number 2 goes to FileRead below, so the row is held on the handle the order
  // context passes to line_store.
  o.files.opdet = FileHandle(opdet_file, 2);
  std::string key = opdet_key("000101", 1);
  ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &o.line.line, 0));
  // -1 tells line_store that the line is already on file; the new-line test sets 0 here instead.
  o.line.reading = -1;
  o.line.last_line = 2;
}

TEST(LineStoreDiscounts, NewLineGetsItsFreeLinesBackOrderedWhenTheOrderAsks) {
  struct Case {
    const char* name;
    char order_status;
    const char* features;
    char line_status;
    double allocated, back_ordered, forward;  // the free line's effect on the stock row
  };
  // In each case the free quantity of 2 lands in just one of the three stock figures, so the zeros
  // also check that it is not counted twice.
  const Case cases[] = {
      {"allocated from free stock", '5', "DA0514\n", ' ', 2, 0, 0},
      {"back-ordered with the three items", '5', "DA0514\nDA0283\nDA0546\n", 'B', 0, 2, 0},
      {"forward order: forward quantity only", '1', "DA0514\nDA0283\nDA0546\n", ' ', 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(free_lines::company_text(free_lines::line_row(1, 1, 1), "",
                                             free_lines::discount_row("000101       2", 1)),
                    std::string("store-free-new-") + std::to_string(&c - cases));
    free_lines::install_features(company, c.features);
    Order o(company.stock_handle, kOrderEntry);
    o.header.status[0] = c.order_status;
    o.order.same_wh = 2;  // the free goods come from the line's warehouse
    o.files.opdet = FileHandle(opdet_file, 2);
    o.line.reading = 0;
    // With one line on file the new line becomes 2, and the free line made in the same store
    // becomes 3.
    o.line.last_line = 1;
    o.line.row = 2;
    o.order.last_row = 8;
    o.quantities(4, 0);
    EXPECT_EQ(line_store(&o.order, &o.line, &o.stock), -1);
    EXPECT_EQ(o.line.last_line, 3);  // the earning line 2, its free line 3
    const opdet_rec free_line = free_lines::stored_line(3);
    EXPECT_EQ(free_line.order_line_status[0], c.line_status);
    EXPECT_DOUBLE_EQ(free_line.qty_allocated, c.allocated);
    EXPECT_DOUBLE_EQ(free_line.net_price, 0);
    // The stock figures expected here are the free line's alone, so the earning line must add
    // nothing to them.
    EXPECT_DOUBLE_EQ(company.stored().allocated_qty, c.allocated);
    EXPECT_DOUBLE_EQ(company.stored().back_order_qty, c.back_ordered);
    EXPECT_DOUBLE_EQ(company.stored().forward_order_qty, c.forward);
    // The earning line's own display row, then its free line's.
    EXPECT_EQ(free_lines::history_rows(),
              (strings{"000101       2>000101       2", "000101       3>000101       20001"}));
  }
}

TEST(LineStoreDiscounts, RewrittenLineRemakesItsFreeLinesOnlyAfterRecalculation) {
  // Line 1 earned line 2 (2 allocated); its discount now gives 5.
  const std::string lines = free_lines::line_row(1, 4, 4) + free_lines::line_row(2, 2, 2);
  Company company(free_lines::company_text(lines, free_lines::history_row(2, "000101       1", 1),
                                           free_lines::discount_row("000101       1", 1, "FOC", "01WIDGET", 5)),
                  "store-free-rewrite");
  free_lines::install_features(company, "DA0514\n");
  Order o(company.stock_handle, kOrderEntry);
  o.order.same_wh = 2;
  o.lock_stock();
  o.stock.row.allocated_qty = 6;
  o.rewrite_stock();
  hold_line_one(o);

  disc_recalc_switch(0);
  EXPECT_EQ(line_store(&o.order, &o.line, &o.stock), -1);
  EXPECT_DOUBLE_EQ(free_lines::stored_line(2).qty_ordered, 2);

  disc_recalc_switch(1);
  EXPECT_EQ(line_store(&o.order, &o.line, &o.stock), -1);
  EXPECT_DOUBLE_EQ(free_lines::stored_line(2).qty_ordered, 5);
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 9);
  // One row only: the remade line takes number 2 again and its history row replaces the old one.
  EXPECT_EQ(free_lines::history_rows(), strings{"000101       2>000101       10001"});
  // Passing -1 asks for the state. The store has turned the switch off, so storing the line again
  // would not remake the free lines.
  EXPECT_EQ(disc_recalc_switch(-1), 0);
}

TEST(LineStoreDiscounts, FreeLinesThatCannotBeTakenAwayAreNotMadeTwice) {
  // Line 2, earned by line 1, holds stock of a product without a stock row.
  const std::string lines = free_lines::line_row(1, 4, 4) + free_lines::line_row(2, 1, 1, ' ', "NOSUCH");
  Company company(free_lines::company_text(lines, free_lines::history_row(2, "000101       1", 1),
                                           free_lines::discount_row("000101       1", 1)),
                  "store-free-kept", "<ENTER>\n");
  free_lines::install_features(company, "DA0514\n");
  Order o(company.stock_handle, kOrderEntry);
  o.order.same_wh = 2;
  hold_line_one(o);
  disc_recalc_switch(1);
  // The store still succeeds: a free line that cannot be removed does not refuse the line that
  // earned it.
  EXPECT_EQ(line_store(&o.order, &o.line, &o.stock), -1);
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], 'P');
  EXPECT_EQ(free_lines::stored_line(3).line_type[0], '-');
  // The switch stays on because the free lines were not remade.
  EXPECT_EQ(disc_recalc_switch(-1), -1);
  // The state outlives this test's order and company, so it is cleared here for whatever runs next
  // in the process.
  disc_recalc_switch(0);
}

TEST(LineStoreDiscounts, DeletedLineTakesItsFreeLinesAndDiscountsAlong) {
  const std::string lines = free_lines::line_row(1, 4, 0) + free_lines::line_row(2, 2, 2);
  const std::string history = free_lines::own_history_row(1) + free_lines::history_row(2, "000101       1", 1);
  const std::string discounts = free_lines::discount_row("000101       1", 1) +
                                free_lines::discount_row("000101       3", 1, "PCT");
  Company company(free_lines::company_text(lines, history, discounts), "store-free-delete");
  free_lines::install_features(company, "DA0514\n");
  Order o(company.stock_handle, kOrderEntry);
  o.lock_stock();
  o.stock.row.allocated_qty = 2;
  o.rewrite_stock();
  o.files.opdet = FileHandle(opdet_file, 2);
  std::int32_t back_orders = 0;
  // The order context keeps a pointer to this local, which must therefore outlive the store.
  o.order.back_order_lines = &back_orders;
  o.line.reading = -1;
  // A delete goes through line_store like an amendment: the line counts as existing and only its
  // type asks for removal.
  o.line.line.line_type[0] = opdet_line_type::deleted;
  EXPECT_EQ(line_store(&o.order, &o.line, &o.stock), -1);
  EXPECT_EQ(free_lines::stored_line(1).line_type[0], '-');
  EXPECT_EQ(free_lines::stored_line(2).line_type[0], '-');
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 0);
  EXPECT_TRUE(free_lines::history_rows().empty());
  EXPECT_EQ(free_lines::stored_charges(), strings{"000101       3:0001"});
}

}  // namespace

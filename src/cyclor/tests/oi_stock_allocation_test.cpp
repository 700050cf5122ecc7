// The stock effect of an order line on its stock row, by allocation mode.
#include <gtest/gtest.h>

#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/tests/line_details_screen.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stkhst_table.h"
#include "tools/order_stock_fixture.h"

namespace {

using order_stock::Company;
using order_stock::Order;

// The mode for ordinary order entry. The tests of reversed credits and sales further down pass
// their own modes, because stock itself moves there and not just the allocation.
constexpr std::uint32_t kOrders = order_mode::load_orders;  // 0x0012

// Allocating reserves stock without moving it: 10 of the 100 become allocated while qty_in_stock
// stays at 100. The two halves also differ in who stores the row. The allocating call has stored
// it by the time it returns, whereas a removal changes the row in memory and leaves the rewrite to
// the caller.
TEST(AllocateLine, NewLineAllocatesAndRemovalGivesItBack) {
  Company company(order_stock::company_text(""), "alloc-new");
  Order o(company.stock_handle, kOrders);
  o.quantities(10, 10);
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::allocate), 1);
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 10);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);

  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::remove), 1);
  // Without this rewrite the stored row would still show the 10 allocated, as the removal only
  // worked on the row in memory.
  o.rewrite_stock();
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 0);
}

// The header status decides first: with '1' the whole ordered quantity goes to the forward
// quantity and the line's own allocation is ignored. With '5' the allocated part goes to
// allocated_qty, and a line of status 'B' adds the remainder to the back orders.
TEST(AllocateLine, AllocateByStatusAndForwardOrder) {
  struct Case {
    const char* name;
    char header_status, line_status;
    double ordered, allocated;
    double want_allocated, want_back, want_forward;
  };
  // First row: 10 ordered with 4 allocated gives 4 allocated and 10 - 4 = 6 on back order. The
  // forward order has the same line figures but yields 0, 0 and 10, purely because its header
  // status is '1'.
  const Case cases[] = {
      {"back-ordered line", '5', 'B', 10, 4, 4, 6, 0},
      {"allocated line", '5', ' ', 10, 10, 10, 0, 0},
      {"forward order", '1', 'B', 10, 4, 0, 0, 10},
      {"back order with nothing allocated", '5', 'B', 10, 0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(order_stock::company_text(""), std::string("alloc-case-") + c.name[0] + c.name[1]);
    Order o(company.stock_handle, kOrders);
    o.header.status[0] = c.header_status;
    o.quantities(c.ordered, c.allocated, c.line_status);
    o.lock_stock();
    EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::allocate), 1);
    const stock_rec row = company.stored();
    EXPECT_DOUBLE_EQ(row.allocated_qty, c.want_allocated);
    EXPECT_DOUBLE_EQ(row.back_order_qty, c.want_back);
    EXPECT_DOUBLE_EQ(row.forward_order_qty, c.want_forward);
  }
}

// A bundle line, of type 'B' or 'b', must leave the stock row alone whatever the mode, and still
// report 1 so that the caller carries on. An ordinary line does the same for modes 0 and 7, which
// have no stock effect.
TEST(AllocateLine, BundleLinesAndOtherModesTouchNothing) {
  Company company(order_stock::company_text(""), "alloc-bundle");
  for (const char type : {'B', 'b'}) {
    for (int mode = 0; mode <= 7; ++mode) {
      Order o(company.stock_handle, kOrders);
      o.line.line.line_type[0] = type;
      o.quantities(10, 10, ' ', 10);
      o.lock_stock();
      const stock_rec before = o.stock.row;
      EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, mode), 1) << type << mode;
      // The whole row is compared byte by byte, so a change to a field the test does not name
      // would show as well.
      EXPECT_EQ(std::memcmp(&before, &o.stock.row, sizeof before), 0) << type << mode;
      // Nothing rewrote the row, so its lock is dropped by hand before the next pass locks it
      // again.
      dbi_unlock(company.stock_handle, 0);
    }
  }
  for (const int mode : {0, 7}) {
    Order o(company.stock_handle, kOrders);
    o.quantities(10, 10);
    o.lock_stock();
    EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, mode), 1);
    dbi_unlock(company.stock_handle, 0);
  }
  // The passes above looked mainly at the row in memory; this confirms that none of them stored a
  // quantity either.
  const stock_rec row = company.stored();
  EXPECT_DOUBLE_EQ(row.allocated_qty, 0);
  EXPECT_DOUBLE_EQ(row.back_order_qty, 0);
}

// The mirror of the allocation cases: what the line put on the row comes off again, from the same
// quantity its status had sent it to. Both removal modes follow the same split, and the row must
// be stored by the caller afterwards.
TEST(AllocateLine, RemovalAndPreviousRowTakeTheQuantitiesOff) {
  struct Case {
    const char* name;
    int mode;
    char header_status, line_status;
    double ordered, allocated;
    double start_allocated, start_back, start_forward;
    double want_allocated, want_back, want_forward;
  };
  // In the second row the line holds no allocation, so the 3 already allocated belong to other
  // lines and must stay, while its 10 on back order come off. In the first, 4 - 4 and 6 - 6 both
  // end at zero.
  const Case cases[] = {
      {"remove back-ordered", allocation_mode::remove, '5', 'B', 10, 4, 4, 6, 0, 0, 0, 0},
      {"remove back order, none allocated", allocation_mode::remove, '5', 'B', 10, 0, 3, 10, 0, 3, 0, 0},
      {"remove forward", allocation_mode::remove, '1', ' ', 10, 0, 0, 0, 10, 0, 0, 0},
      {"previous back-ordered", allocation_mode::remove_previous, '5', 'B', 10, 4, 4, 6, 0, 0, 0, 0},
      {"previous allocated", allocation_mode::remove_previous, '5', ' ', 8, 8, 8, 0, 0, 0, 0, 0},
      {"previous forward", allocation_mode::remove_previous, '1', ' ', 10, 0, 0, 0, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(order_stock::company_text(""), std::string("alloc-remove-") + std::to_string(&c - cases));
    Order o(company.stock_handle, kOrders);
    o.header.status[0] = c.header_status;
    o.quantities(c.ordered, c.allocated, c.line_status);
    o.keep_summary();
    o.lock_stock();
    // The starting figures are set on the locked row in memory only. They reach the file with
    // rewrite_stock, after the removal, so the stored row shows start less removal.
    o.stock.row.allocated_qty = c.start_allocated;
    o.stock.row.back_order_qty = c.start_back;
    o.stock.row.forward_order_qty = c.start_forward;
    EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, c.mode), 1);
    o.rewrite_stock();
    const stock_rec row = company.stored();
    EXPECT_DOUBLE_EQ(row.allocated_qty, c.want_allocated);
    EXPECT_DOUBLE_EQ(row.back_order_qty, c.want_back);
    EXPECT_DOUBLE_EQ(row.forward_order_qty, c.want_forward);
  }
}

// The row has 4 allocated and the line gives back 10, which would leave -6. The quantity is held
// at zero, the mismatch is reported, and the removal still counts as done with result 1. The
// scripted ENTER answers the message.
TEST(AllocateLine, NegativeAllocationIsSetToZeroAndLogged) {
  Company company(order_stock::company_text(""), "alloc-negative", "<ENTER>\n");
  Order o(company.stock_handle, kOrders);
  o.quantities(10, 10);
  o.keep_summary();
  o.lock_stock();
  o.stock.row.allocated_qty = 4;  // less than the line held
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::remove), 1);
  EXPECT_DOUBLE_EQ(o.stock.row.allocated_qty, 0);
  EXPECT_NE(company.capture().find(" allocation below zero set to zero"), std::string::npos) << company.capture();
}

TEST(AllocateLine, QueueAllocationsFollowTheLineAndAreWithdrawn) {
  // F9 takes the batch allocation screen, whose F9 allocates the line and F1 leaves.
  Company company(order_stock::company_text("FIFO"), "alloc-queue", "<F9>\n<F9>\n<F1>\n");
  // Neither batch is meant to be enough by itself in queue order: the first holds 6, so a line of
  // 10 has to go on into the second for the other 4.
  company.add_queue_row("000001", 6, 2.0);
  company.add_queue_row("000002", 10, 3.0);
  Order o(company.stock_handle, kOrders, "FIFO");
  o.quantities(10, 10);
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::allocate), 1);
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 10);
  // The new line is allocated under the next line number.
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty("S000101       1"), 10);

  // The line now counts as one already on file, so the withdrawal looks for the allocations under
  // its own number, 1, and not under the next free one.
  o.line.reading = -1;
  o.keep_summary();
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::withdraw), 1);
  // The withdrawal is judged by the batch allocations of the line, so the stock row is unlocked
  // without being stored.
  dbi_unlock(company.stock_handle, 0);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty("S000101       1"), 0);
}

// The line asks for 7 and gets no more than is free, that is stock less what is already allocated.
// The cut turns it into a back order and the operator is told the new figure. The caller does not
// lock the row first; the update does that itself and returns with it locked.
TEST(LineStockUpdate, AllocationCutToFreeStockWithBackOrders) {
  struct Case {
    const char* name;
    double in_stock, allocated_before;
    double want_line_allocated, want_row_allocated, want_back;
    const char* shown;
  };
  // Free 5: 5 - 0 leaves 5 for the line and 2 on back order. Free -3: 100 - 103 is negative, so
  // the line gets 0 and not -3, the row stays at 103 and all 7 go on back order.
  const Case cases[] = {
      {"free 5", 5, 0, 5, 5, 2, "reduced to 5.00"},
      {"free -3", 100, 103, 0, 103, 7, "reduced to 0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Company company(order_stock::company_text("FIFO"), std::string("stock-update-") + c.name[5], "<ENTER>\n");
    {
      Order setup(company.stock_handle, kOrders);
      setup.lock_stock();
      setup.stock.row.qty_in_stock = c.in_stock;
      setup.stock.row.allocated_qty = c.allocated_before;
      ASSERT_GE(dbi_rewrt(company.stock_handle, &setup.stock.row, sizeof setup.stock.row, 1), 0);
    }
    Order o(company.stock_handle, kOrders, "FIFO");
    o.quantities(7, 7);
    EXPECT_EQ(oi_line_stock_update(&o.order, &o.line, &o.stock), 1);
    EXPECT_DOUBLE_EQ(o.line.line.qty_allocated, c.want_line_allocated);
    EXPECT_EQ(o.line.line.order_line_status[0], 'B');
    EXPECT_DOUBLE_EQ(o.stock.row.allocated_qty, c.want_row_allocated);
    EXPECT_DOUBLE_EQ(o.stock.row.back_order_qty, c.want_back);
    EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    dbi_unlock(company.stock_handle, 0);
  }
}

// Stock reserved for the line's project is free for the line: 5 free on the
// row and 2 reserved for its project let an allocation of 7 stand, and the
// stock message shows the 7.
TEST(LineStockUpdate, StockReservedForTheLinesProjectIsFreeForIt) {
  // The reservation counts for the line only because both tables name the same project: opdetpr
  // ties the order line to PROJ1, and stresrv reserves 2 of the product's batch 000001 for it.
  const std::string projects = R"(system PR_INSTAL "YES"
table opdetpr.m
row
  line_key "000101       1"
  project_code "PROJ1"
table stresrv.m
row
  queue_key "01WIDGET              000001"
  project_code "PROJ1"
  reserved_qty 2.0
)";
  std::string text = order_stock::company_text("FIFO", projects);
  const std::string projects_off = "system PR_INSTAL \"NO\"\n";
  // The standard company text switches projects off, and that line has to go so that the "YES"
  // above is the only setting. If the text ever stops containing it, find returns npos and erase
  // throws std::out_of_range, so the test stops here.
  text.erase(text.find(projects_off), projects_off.size());
  Company company(text, "stock-update-project", "<ENTER>\n", "DA0558\n");
  LineDetailsScreen screen(company.file("resources"));
  {
    Order setup(company.stock_handle, kOrders);
    setup.lock_stock();
    setup.stock.row.qty_in_stock = 5;
    ASSERT_GE(dbi_rewrt(company.stock_handle, &setup.stock.row, sizeof setup.stock.row, 1), 0);
  }
  Order o(company.stock_handle, kOrders, "FIFO");
  o.quantities(7, 7);
  EXPECT_EQ(oi_line_stock_update(&o.order, &o.line, &o.stock), 1);
  // 5 in stock, none allocated, plus the 2 reserved gives 7. The line keeps its full 7 and does
  // not become a back order, although the row then has more allocated than its 5 in stock.
  EXPECT_DOUBLE_EQ(o.stock.free_qty, 7);
  EXPECT_NE(screen.details("stock_message").find("7.00 EACH"), std::string::npos) << screen.details("stock_message");
  EXPECT_DOUBLE_EQ(o.line.line.qty_allocated, 7);
  EXPECT_NE(o.line.line.order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(o.stock.row.allocated_qty, 7);
  EXPECT_DOUBLE_EQ(o.stock.row.back_order_qty, 0);
  dbi_unlock(company.stock_handle, 0);
}

// The line comes with 10 allocated and there is stock for it, yet header status '1' sends all 10
// to the forward quantity. Allocated and back order quantities stay at zero.
TEST(LineStockUpdate, ForwardOrderChangesOnlyTheForwardQuantity) {
  Company company(order_stock::company_text("FIFO"), "stock-update-forward");
  Order o(company.stock_handle, kOrders, "FIFO");
  o.header.status[0] = '1';
  o.quantities(10, 10);
  EXPECT_EQ(oi_line_stock_update(&o.order, &o.line, &o.stock), 1);
  EXPECT_DOUBLE_EQ(o.stock.row.forward_order_qty, 10);
  EXPECT_DOUBLE_EQ(o.stock.row.allocated_qty, 0);
  EXPECT_DOUBLE_EQ(o.stock.row.back_order_qty, 0);
  dbi_unlock(company.stock_handle, 0);
}

// A stock row another user holds, met under the line's transaction, gives
// the line up; the operator is told once the transaction has ended.
TEST(LineStockUpdate, AHeldStockRowIsToldAfterTheTransaction) {
  Company company(order_stock::company_text("FIFO"), "stock-update-held", "<ENTER>\n");
  Order o(company.stock_handle, kOrders, "FIFO");
  o.quantities(7, 7);
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), stock_key("01", "WIDGET"), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    // The result 0 tells the caller that the line was given up, unlike the 1 of an update that
    // went through.
    EXPECT_EQ(oi_line_stock_update(&o.order, &o.line, &o.stock), 0);
    // The message names the row by its key, so finding no 01WIDGET shows that nothing has been
    // told yet.
    EXPECT_EQ(company.capture().find("01WIDGET"), std::string::npos) << company.capture();
    dbi_abortx();
  });
  EXPECT_NE(company.capture().find("01WIDGET"), std::string::npos) << company.capture();
}

// Rule A allocates the full quantity or nothing, B takes what is free and back-orders the rest, E
// allocates in full whatever is free, and X allocates nothing. The result is 0 when the line is
// fully allocated and 1 when something goes on back order, which also sets the line status to 'B'.
TEST(AllocateByRule, RulesAgainstFreeStock) {
  struct Case {
    const char* rule;
    double free;
    int result;
    double line_allocated, row_allocated, row_back;
    char status;
  };
  // With 10 ordered and 4 free, A gives 0 allocated and 10 back, B gives 4 and 6, and E gives 10
  // and 0.
  const Case cases[] = {
      {"A", 10, 0, 10, 10, 0, ' '}, {"A", 4, 1, 0, 0, 10, 'B'},  {"B", 4, 1, 4, 4, 6, 'B'},
      {"B", 0, 1, 0, 0, 10, 'B'},   {"E", 4, 0, 10, 10, 0, ' '}, {"X", 10, 1, 0, 0, 10, 'B'},
  };
  Company company(order_stock::company_text(""), "alloc-rule");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " free " + std::to_string(c.free));
    Order o(company.stock_handle, kOrders);
    o.quantities(10, 0);
    // A factor of 1 with '*' makes the line's own unit equal to the stock unit, so one expected
    // figure serves for both allocated quantities.
    o.line.line.unit_qty_ordered = 10;
    o.line.line.conv_factor = 1;
    o.line.line.conv_operator[0] = '*';
    EXPECT_EQ(oi_allocate_by_rule(c.rule, &o.stock.row, &o.line.line, c.free, 2), c.result);
    EXPECT_DOUBLE_EQ(o.line.line.qty_allocated, c.line_allocated);
    EXPECT_DOUBLE_EQ(o.line.line.unit_qty_allocated, c.line_allocated);
    EXPECT_DOUBLE_EQ(o.stock.row.allocated_qty, c.row_allocated);
    EXPECT_DOUBLE_EQ(o.stock.row.back_order_qty, c.row_back);
    EXPECT_EQ(o.line.line.order_line_status[0], c.status);
  }
}

}  // namespace

namespace {

// Inside the line's transaction (a credit-note line removed) the short
// issue is told once the transaction has ended: no pop-up stands while its
// rows are held.
TEST(AllocateLine, ReversedCreditComponentShortInsideTheTransactionIsToldAfterIt) {
  Company company(order_stock::company_text("FIFO"), "alloc-component-told-after", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  company.add_queue_row("000001", 6, 2.0);
  Order o(company.stock_handle, order_mode::direct_invoice | order_mode::credit_note, "FIFO");
  o.order.stock_movement = -1;
  // Six bytes are the five characters and the closing null. The link is what makes the line a
  // bundle component.
  std::memcpy(o.line.line.bundle_link, "B   1", 6);
  o.quantities(10, 0, ' ', 10);
  o.lock_stock();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::reissue_credit), 1);
  EXPECT_EQ(company.capture().find("must be issued in full"), std::string::npos) << company.capture();
  // Ending the transaction releases the message. A commit is used here, not an abort, so that the
  // partial issue is kept as well.
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("must be issued in full"), std::string::npos) << company.capture();
  // Only the batch of 6 can be issued of the 10 wanted, so 100 becomes 94.
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 94);
}

// The same short issue with no transaction open: the messages come during the call itself, so the
// output can be checked straight after it.
TEST(AllocateLine, ReversedCreditComponentIssuesWhatStockAllows) {
  Company company(order_stock::company_text("FIFO"), "alloc-component", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  company.add_queue_row("000001", 6, 2.0);
  Order o(company.stock_handle, order_mode::direct_invoice | order_mode::credit_note, "FIFO");
  o.order.stock_movement = -1;
  std::memcpy(o.line.line.bundle_link, "B   1", 6);
  o.quantities(10, 0, ' ', 10);
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::reissue_credit), 1);
  // Six leave; the rest is asked for again, and with nothing left the issue
  // stops, saying so again.
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 94);
  const std::string shown = company.capture();
  const std::size_t first = shown.find("must be issued in full");
  ASSERT_NE(first, std::string::npos) << shown;
  // The search starts one character past the first hit, so it succeeds only if the message was
  // shown a second time.
  EXPECT_NE(shown.find("must be issued in full", first + 1), std::string::npos) << shown;
}

// The stock comes back, its history row told by the first address line.
TEST(AllocateLine, ReversedSaleIsReceivedBack) {
  Company company(order_stock::company_text("FIFO"), "alloc-receive");
  Order o(company.stock_handle, order_mode::load_invoices, "FIFO");
  // The first entry holds the customer's name and the second the first address line. They differ
  // so that the narrative shows which one was used.
  std::snprintf(o.header.address[0], sizeof o.header.address[0], "Acme Trading");
  std::snprintf(o.header.address[1], sizeof o.header.address[1], "1 Mill Lane");
  o.order.stock_movement = -1;
  o.line.line.cost = 6;
  o.quantities(5, 0, ' ', 5);
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::receive_sale), 1);
  // The 5 sold come back on top of the 100 in stock.
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 105);
  const int handle = dbi_open(company.file("st/stkhst.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  stkhst_rec history{};
  // An empty key with readmode::first takes the first history row, whatever its key.
  char key[121] = "";
  ASSERT_GE(dbi_read(handle, readmode::first, key, 1, 0, &history, sizeof history), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(std::string(history.narrative, 12), "1 Mill Lane ");
}

}  // namespace

namespace {

// With DA0651 on and the updates started, a removal does not touch the stock row but notes its
// changes in a pending list. ApplyStockUpdates later puts them on the stored row. The order
// matters: reload the features, start the updates, remove the line, release the row, apply, end.
TEST(AllocateLine, DeferredRemovalGoesToThePendingList) {
  Company company(order_stock::company_text(""), "alloc-deferred");
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before features_reload reads it.
  std::ofstream(company.file("features")) << "DA0651\n";
  features_reload();
  StartStockUpdates();
  Order o(company.stock_handle, kOrders);
  // The row is stored with 4 allocated and 6 on back order, exactly what the line of 10 with 4
  // allocated will take off, so applying the list must bring both to zero.
  o.lock_stock();
  o.stock.row.allocated_qty = 4;
  o.stock.row.back_order_qty = 6;
  ASSERT_GE(dbi_rewrt(company.stock_handle, &o.stock.row, sizeof o.stock.row, 1), 0);
  o.quantities(10, 4, 'B');
  o.lock_stock();
  EXPECT_EQ(oi_allocate_line(&o.order, &o.line, &o.stock, allocation_mode::remove), 1);
  EXPECT_DOUBLE_EQ(o.stock.row.allocated_qty, 4);  // the row in memory is left alone
  const stock_update_entry* entry = PendingStockUpdate("01WIDGET");
  ASSERT_NE(entry, nullptr);
  EXPECT_DOUBLE_EQ(entry->allocated_change, -4);
  EXPECT_DOUBLE_EQ(entry->back_order_change, -6);
  // This order's lock is released first, so that applying the list can update the row.
  dbi_unlock(company.stock_handle, 0);
  EXPECT_EQ(ApplyStockUpdates(), 0);
  EXPECT_DOUBLE_EQ(company.stored().allocated_qty, 0);
  EXPECT_DOUBLE_EQ(company.stored().back_order_qty, 0);
  // The pending list outlives the order and the company objects, so it is closed here and does not
  // stay active for later tests.
  EndStockUpdates();
  EXPECT_EQ(StockUpdatesStarted(), 0);
}

}  // namespace

namespace {

// The order header read again inside the order's transaction, while another
// user holds it: held a moment, it is waited for and read, nobody asked;
// held past the bound, the order is failed and "order_locked" is told once
// the transaction is over.
TEST(RereadOrderLine, AHeldHeaderInsideTheTransactionAsksNobody) {
  Company company(order_stock::company_text("", "table ophead.m\nrow\n  order_no \"000101\"\n  customer \"CUST02\"\n"),
                  "reread-held", "<ENTER>\n");
  const std::string path = company.file("op/ophead.m");
  Order o(company.stock_handle, kOrders);
  o.files.ophead = dbi_open(path.c_str(), 2, 0, 0);
  ASSERT_GE(o.files.ophead, 0);
  const std::string told = "Order 000101 is in use";
  struct Case {
    const char* name;
    const char* bound;
    int hold_ms;  // 0: held until the read is over
    bool fails;
  };
  // The bound is in seconds and the hold in milliseconds: 150 ms ends well within 10 s, so the
  // read succeeds. In the second case the row stays held until the read is over, so the 0.3 s must
  // run out.
  for (const Case& c : {Case{"held a moment", "10", 150, false}, Case{"held past the bound", "0.3", 0, true}}) {
    SCOPED_TRACE(c.name);
    setenv("CYCLOR_LOCKWAIT", c.bound, 1);
    // The customer is set back for each case, because a successful read leaves CUST02 behind.
    // Finding CUST01 afterwards then proves that the header was not read.
    std::snprintf(o.header.customer, sizeof o.header.customer, "%-8.8s", "CUST01");
    const auto reread = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      oi_reread_order_line(&o.order, &o.line);
      EXPECT_EQ(dbi_failedx() != nullptr, c.fails);
      EXPECT_EQ(field_text(o.header.customer, 8), c.fails ? "CUST01" : "CUST02");
      // Checked in both cases while the transaction is still open: even the failed read must not
      // have told the operator yet.
      EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
      dbi_abortx();
    };
    // The key is padded to the ten characters of the order number; otherwise a different key would
    // be held.
    if (c.hold_ms) fixture::while_row_held_for(path, "000101    ", c.hold_ms, reread);
    else fixture::while_row_held_elsewhere(path, "000101    ", reread);
    EXPECT_EQ(company.capture().find(told) != std::string::npos, c.fails) << company.capture();
  }
  // The environment belongs to the whole process, so the bound is removed before other tests run.
  unsetenv("CYCLOR_LOCKWAIT");
}

}  // namespace

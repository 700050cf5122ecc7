// Allocation of a bundle's components when the bundle line's quantities
// change: the short fall offered to the operator, nothing done when nothing
// changed, a reduction given back to stock, and the release's stock locks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "tools/child_at_terminal.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string stock_row(const char* product, double in_stock, double allocated) {
  char text[200];
  std::snprintf(text, sizeof text,
                "row\n warehouse \"01\"\n product \"%s\"\n unit \"EACH\"\n qty_in_stock %.1f\n allocated_qty %.1f\n",
                product, in_stock, allocated);
  return text;
}

opdet_rec order_line(int number, char type, const char* product, double ordered, double allocated) {
  opdet_rec line = bundle_order_line(number, type, product, ordered);
  line.qty_allocated = line.unit_qty_allocated = allocated;
  return line;
}

// Order ORD1: line 1 the bundle KIT, then its components, written as the
// company starts; the keys drive the pop-ups.
struct Allocation {
  fixture::RunCompany company;
  OrderContexts c;
  opdet_rec bundle;
  Allocation(const std::string& stock, const std::vector<opdet_rec>& lines, const char* tag,
             const std::string& keys = "", const std::string& settings = "",
             const std::vector<std::string>& features = {})
      : company(std::string(ledger_currency) + settings + "system LEGALPAPER \"NONE\"\ntable stock.m\n" + stock +
                    "table opdet.m\n",
                tag, features, keys),
        c(order_mode::allocates, 2) {
    c.order.back_orders = -1;
    for (const opdet_rec& line : lines) EXPECT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    bundle = lines.front();
  }
  int allocate(std::uint32_t mode, double previous, double previous_ordered) {
    c.order.mode = mode;
    stock_context stock{};
    return bundle_allocate(mode, FileHandle(opdet_file, 2), &bundle, previous, previous_ordered, &c.order, &c.line,
                           &stock, 1);
  }
  opdet_rec line(int number) const { return stored_line("ORD1", number); }
  stock_rec stock(const char* product) const { return warehouse_01_stock(company, product); }
};

}  // namespace

TEST(BundleAllocate, AShortFallIsOfferedAndAcceptedWithF9) {
  Allocation a(stock_row("A", 15, 0), {order_line(1, 'B', "KIT", 10, 10), order_line(2, 'P', "A", 20, 0)},
               "bundle_alloc_short", "<F9>\n");
  EXPECT_EQ(a.allocate(order_mode::allocates, 0, 10), -1);
  EXPECT_DOUBLE_EQ(a.bundle.unit_qty_allocated, 7);
  EXPECT_EQ(a.bundle.order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 14);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 14);
  const std::string screens = a.company.capture();
  EXPECT_NE(screens.find("Bundles wanted 10, can be supplied 7"), std::string::npos) << screens;
}

// In line entry's row the short fall is put to the operator before the
// row's transaction begins: the component's stock row is free for another
// user and nothing is allocated on it while the question stands; F9 then
// allocates what can be supplied, in the row's transaction.
TEST(BundleAllocate, InLineEntryTheShortFallIsAskedWithNothingHeld) {
  Allocation a(stock_row("A", 15, 0), {order_line(1, 'B', "KIT", 10, 10), order_line(2, 'P', "A", 20, 0)},
               "bundle_alloc_short_row");
  fixture::ChildAtTerminal child([&a] {
    line_transaction_arm(true);
    const int allocated = a.allocate(order_mode::allocates, 0, 10);
    const bool committed = line_transaction_commit();
    line_transaction_arm(false);
    return allocated == -1 && committed && a.line(2).qty_allocated == 14 ? 10 : 11;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("Bundles wanted 10, can be supplied 7"));
  {
    char key[23];
    std::snprintf(key, sizeof key, "01%-20.20s", "A");
    stock_rec row{};
    EXPECT_GE(fixture::read_locked_meanwhile(a.company.file("st/stock.m"), key, row), 0)
        << "the component's stock row is free while the operator reads the question";
    EXPECT_DOUBLE_EQ(row.allocated_qty, 0);
  }
  child.type("\033[20~");  // F9
  EXPECT_EQ(child.exit_code(), 10);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 14);
}

// A row stored again after a question allocates its bundle line once more
// as it was: the short fall accepted the first time is not asked again
// while the component's stock row is as the question showed it, and what
// is allocated is the second run's, in its transaction. Stock another user
// allocated meanwhile has the short fall asked again.
TEST(BundleAllocate, ARowStoredAgainTakesTheShortFallAsAccepted) {
  const struct {
    const char* name;
    double taken_meanwhile;  // of A, by another user
    const char* asked_again;  // null: asked only once
    double bundles;
  } cases[] = {{"stock unchanged", 0, nullptr, 7},
               {"stock allocated meanwhile", 2, "Bundles wanted 10, can be supplied 6", 6}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    Allocation a(stock_row("A", 15, 0), {order_line(1, 'B', "KIT", 10, 10), order_line(2, 'P', "A", 20, 0)},
                 "bundle_alloc_short_again", "<F9>\n<F9>\n");
    const opdet_rec before = a.bundle;
    line_transaction_arm(true);
    EXPECT_EQ(a.allocate(order_mode::allocates, 0, 10), -1);
    ASSERT_TRUE(line_transaction_open());
    line_transaction_abort();
    EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 0);
    if (t.taken_meanwhile > 0) allocated_meanwhile("A", t.taken_meanwhile);
    a.bundle = before;
    {
      const line_row_storing_again again;
      EXPECT_EQ(a.allocate(order_mode::allocates, 0, 10), -1);
    }
    EXPECT_TRUE(line_transaction_commit());
    line_transaction_arm(false);
    EXPECT_DOUBLE_EQ(a.bundle.unit_qty_allocated, t.bundles);
    EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 2 * t.bundles);
    EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, t.taken_meanwhile + 2 * t.bundles);
    const std::string screens = a.company.capture();
    const std::size_t asked = screens.find("Bundles wanted 10, can be supplied 7");
    ASSERT_NE(asked, std::string::npos) << screens;
    EXPECT_EQ(screens.find("Bundles wanted 10, can be supplied 7", asked + 1), std::string::npos) << screens;
    if (t.asked_again)
      EXPECT_NE(screens.find(t.asked_again, asked + 1), std::string::npos) << screens;
    else
      EXPECT_EQ(screens.find("Bundles wanted 10", asked + 1), std::string::npos) << screens;
  }
}

TEST(BundleAllocate, UnchangedQuantitiesTouchNoComponent) {
  Allocation a(stock_row("A", 15, 6), {order_line(1, 'B', "KIT", 3, 3), order_line(2, 'P', "A", 6, 6)},
               "bundle_alloc_same");
  EXPECT_EQ(a.allocate(order_mode::allocates, 3, 3), -1);
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 6);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 6);
}

TEST(BundleAllocate, AReductionGivesTheComponentsAllocationBack) {
  // 5 bundles of 2 A and 1 B reduced to 3: 2 bundles' worth goes back.
  Allocation a(stock_row("A", 20, 10) + stock_row("B", 20, 5),
               {order_line(1, 'B', "KIT", 3, 3), order_line(2, 'P', "A", 10, 10), order_line(3, 'P', "B", 5, 5),
                order_line(4, 'C', "", 0, 0)},
               "bundle_alloc_reduce");
  EXPECT_EQ(a.allocate(order_mode::allocates, 5, 5), -1);
  EXPECT_DOUBLE_EQ(a.line(2).qty_ordered, 6);
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 6);
  EXPECT_DOUBLE_EQ(a.line(3).qty_allocated, 3);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 6);
  EXPECT_DOUBLE_EQ(a.stock("B").allocated_qty, 3);
}

TEST(BundleAllocate, PreviousOrderedZeroGivesNoQuantityPerBundle) {
  Allocation a(stock_row("A", 20, 0), {order_line(1, 'B', "KIT", 2, 2), order_line(2, 'P', "A", 4, 0)},
               "bundle_alloc_zero");
  EXPECT_EQ(a.allocate(order_mode::allocates, 2, 0), -1);
  const opdet_rec component = a.line(2);
  EXPECT_DOUBLE_EQ(component.qty_ordered, 4);
  EXPECT_DOUBLE_EQ(component.qty_allocated, 0);
}

// The release of a stored order keeps what the short fall gave the bundle
// line: its callers read back only its status and the short components.
TEST(BundleAllocate, AStoredOrdersBundleLineKeepsTheWholeBundlesSupplied) {
  // 3 bundles of 2 A wanted, 4 of A free: 2 bundles, 1 short.
  Allocation a(stock_row("A", 4, 0), {order_line(1, 'B', "KIT", 3, 0), order_line(2, 'P', "A", 6, 0)},
               "bundle_alloc_release_line");
  const std::uint32_t release = order_mode::load_bundle | order_mode::no_operator;
  a.c.order.mode = release;
  stock_context stock{};
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(bundle_allocate(release, FileHandle(opdet_file, 2), &a.bundle, 0, 3, &a.c.order, &a.c.line, &stock, 0),
            -1);
  ASSERT_GE(dbi_commitx(), 0);
  const opdet_rec stored = a.line(1);
  EXPECT_DOUBLE_EQ(stored.unit_qty_allocated, 2);
  EXPECT_DOUBLE_EQ(stored.qty_allocated, 2);
  EXPECT_EQ(stored.order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 4);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 4);
}

TEST(BundleAllocate, AReleaseStopsAtAHeldComponentStockRow) {
  Allocation a(stock_row("A", 20, 0) + stock_row("B", 20, 0),
               {order_line(1, 'B', "KIT", 2, 0), order_line(2, 'P', "A", 4, 0), order_line(3, 'P', "B", 2, 0)},
               "bundle_alloc_held", "", "system OPRELLOCK \"-1\"\n");
  // Another user holds B's stock row while the release allocates.
  const int answer = fixture::with_row_held(
      [] {
        char key[121];
        std::snprintf(key, sizeof key, "01%-20.20s", "B");
        stock_rec held{};
        EXPECT_EQ(FileRead(stock_file, 2, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {},
      [&a] { return a.allocate(order_mode::load_bundle | order_mode::no_operator, 0, 2) == 0 ? 1 : 2; });
  FileUnlock(stock_file, 2);
  EXPECT_EQ(answer, 1);
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 0);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 0);
  EXPECT_DOUBLE_EQ(a.stock("B").allocated_qty, 0);
}

// A component line another user holds is not the end of the bundle: the
// call fails and its transaction cannot commit, so no component changes.
TEST(BundleAllocate, AHeldComponentLineFailsTheWholeBundle) {
  Allocation a(stock_row("A", 20, 10) + stock_row("B", 20, 5),
               {order_line(1, 'B', "KIT", 3, 3), order_line(2, 'P', "A", 10, 10), order_line(3, 'P', "B", 5, 5)},
               "bundle_alloc_line_held");
  int result = 1;
  bool committed = true;
  fixture::while_row_held_elsewhere(a.company.file("op/opdet.m"), opdet_key("ORD1", 3), [&] {
    ASSERT_GE(dbi_beginx(), 0);
    result = a.allocate(order_mode::allocates, 5, 5);
    committed = dbi_commitx() >= 0;
    if (!committed) dbi_abortx();
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(committed);
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 10);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 10);
}

// A component whose stock row is missing ends the run: nothing is allocated
// from, nor written over, a row that was not read.
TEST(BundleAllocate, AComponentWithoutItsStockRowEndsTheRun) {
  Allocation a(stock_row("A", 20, 0),
               {order_line(1, 'B', "KIT", 2, 2), order_line(2, 'P', "A", 4, 0), order_line(3, 'P', "B", 2, 0)},
               "bundle_alloc_no_stock", "<ENTER>\n<ENTER>\n");
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(a.allocate(order_mode::allocates, 0, 2), ::testing::ExitedWithCode(1), "");
  GTEST_FLAG_SET(death_test_style, style);
}

namespace {

// The release's allocation of 2 KIT of 2 A (10 of A in stock) with
// deferred stock updates.
constexpr std::uint32_t release_mode = order_mode::load_bundle | order_mode::no_operator;

Allocation release_of_kits(const char* tag) {
  return Allocation(stock_row("A", 10, 0), {order_line(1, 'B', "KIT", 2, 0), order_line(2, 'P', "A", 4, 0)}, tag,
                    "", "", {"DA0651"});
}

int release_allocate(Allocation& a) {
  a.c.order.mode = release_mode;
  stock_context stock{};
  return bundle_allocate(release_mode, FileHandle(opdet_file, 2), &a.bundle, 0, 2, &a.c.order, &a.c.line, &stock, 0);
}

}  // namespace

// The components' changes gather in a pending list of the bundle's own,
// checked and applied once they all stand: applied, A's 4 are allocated;
// when A's stock row is held by another user as the list is applied, the
// release's document fails with the reason (the release owns its
// transaction) and nothing is allocated.
TEST(BundleAllocate, DeferredChangesAreCheckedWhenTheListIsApplied) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held" : "free");
    Allocation a = release_of_kits(held ? "bundle_alloc_list_held" : "bundle_alloc_list_free");
    int result = 0;
    std::string failed;
    bool committed = false;
    const auto allocate = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      result = release_allocate(a);
      failed = dbi_failedx() ? dbi_failedx() : "";
      committed = dbi_commitx() >= 0;
      if (!committed) dbi_abortx();
    };
    if (held)
      fixture::while_row_held_elsewhere(a.company.file("st/stock.m"), "01A                   ", allocate);
    else
      allocate();
    EXPECT_FALSE(StockUpdatesStarted()) << "the bundle's own list is ended";
    EXPECT_EQ(result, held ? 0 : -1);
    EXPECT_EQ(committed, !held) << failed;
    EXPECT_EQ(failed.find("in use by another user") != std::string::npos, held) << failed;
    EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, held ? 0 : 4);
    EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, held ? 0 : 4);
    EXPECT_DOUBLE_EQ(a.bundle.unit_qty_allocated, held ? 0 : 2);
  }
}

// A pending list its caller has open takes the components' changes and
// stays open for the caller to check and apply: nothing is written yet.
TEST(BundleAllocate, ACallersPendingListTakesTheComponentsChanges) {
  Allocation a = release_of_kits("bundle_alloc_callers_list");
  StartStockUpdates();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(release_allocate(a), -1);
  ASSERT_GE(dbi_commitx(), 0);
  ASSERT_TRUE(StockUpdatesStarted());
  const stock_update_entry* pending = PendingStockUpdate("01A                   ");
  ASSERT_NE(pending, nullptr);
  EXPECT_DOUBLE_EQ(pending->allocated_change, 4);
  EndStockUpdates();
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 0);
}

// With back orders picked by lines, a change of the bundle line's pick
// quantity alone is a change: each component picks its share of the
// bundles picked (2 bundles of 2 A: 4, of 1 B: 2), in its own unit and in
// stock units (B's unit a pack of 5).
TEST(BundleAllocate, APickChangeAloneMovesTheComponentsPicks) {
  opdet_rec b = order_line(3, 'P', "B", 3, 1);
  b.conv_factor = 5;
  b.qty_ordered = 15;
  b.qty_allocated = 5;
  Allocation a(stock_row("A", 20, 2) + stock_row("B", 20, 5),
               {order_line(1, 'B', "KIT", 3, 1), order_line(2, 'P', "A", 6, 2), b}, "bundle_alloc_pick", "",
               "system OPBACKPICK \"LINES\"\ntable opdetpg.m\n", {"DA0609"});
  a.c.line.line_ext.dttrpick = 2;
  EXPECT_EQ(a.allocate(order_mode::allocates, 1, 3), -1);
  for (const auto& [number, pick, stock_pick] : {std::tuple{2, 4.0, 4.0}, std::tuple{3, 2.0, 10.0}}) {
    SCOPED_TRACE(number);
    opdet_rec line{};
    opdet_xstruct extension{};
    ASSERT_TRUE(read_line_with_extension("ORD1", number, 503, line, extension));
    EXPECT_DOUBLE_EQ(extension.dttrpick, pick);
    EXPECT_DOUBLE_EQ(extension.dtpick, stock_pick);
    EXPECT_DOUBLE_EQ(line.unit_qty_allocated, number == 2 ? 2 : 1);  // allocations as they were
  }
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 2);
}

// The stored bundle line the pick change is measured against cannot be
// read: the allocation fails, never taken for "no change".
TEST(BundleAllocate, AStoredBundleLineThatCannotBeReadFailsThePickChange) {
  Allocation a(stock_row("A", 20, 2), {order_line(1, 'B', "KIT", 3, 1), order_line(2, 'P', "A", 6, 2)},
               "bundle_alloc_pick_unreadable", "", "system OPBACKPICK \"LINES\"\ntable opdetpg.m\n", {"DA0609"});
  a.c.line.line_ext.dttrpick = 2;
  ASSERT_EQ(fixture::damage_rows(a.company.file("op/opdet.m")), 2);
  EXPECT_EQ(a.allocate(order_mode::allocates, 1, 3), 0);
  EXPECT_DOUBLE_EQ(a.stock("A").allocated_qty, 2);
}

// An order's bundle line typed up from 3 to 5 bundles with its 3 allocated
// kept goes on back order, and is valued on its 5: its components follow
// the bundles ordered.
TEST(BundleAllocate, ABundleOrderingMoreThanItAllocatedGoesOnBackOrder) {
  Allocation a(stock_row("A", 20, 6), {order_line(1, 'B', "KIT", 3, 3), order_line(2, 'P', "A", 6, 6)},
               "bundle_alloc_more_ordered");
  a.c.line.line = a.bundle;
  a.c.line.reading = -1;
  opdet_rec& bundle = a.c.line.line;
  bundle.unit_qty_ordered = bundle.qty_ordered = 5;
  bundle.unit_net_price = 10;
  a.c.order.mode = order_mode::allocates;
  stock_context stock{};
  EXPECT_EQ(bundle_allocate(order_mode::allocates, FileHandle(opdet_file, 2), &bundle, 3, 3, &a.c.order, &a.c.line,
                            &stock, 1),
            -1);
  EXPECT_EQ(bundle.order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(bundle.value, 50);
  EXPECT_DOUBLE_EQ(a.line(2).qty_ordered, 10);
  EXPECT_DOUBLE_EQ(a.line(2).qty_allocated, 6);
}

// The pending stock-update list: changes collected per warehouse and product,
// the delivery-date rule, the three writers and the log of a row that could
// not be written, and issues and receipts of order processing that defer
// their stock-row changes to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kWidget = "01WIDGET              ";

// WIDGET: 10 in stock, 6 allocated, at 3 quantity decimals.
const std::string kStock = R"(
table stock.m
row
  warehouse "01"
  product "WIDGET"
  qty_decimals "3"
  qty_in_stock 10.0
  allocated_qty 6.0
  current_cost 1.5
)";

stock_rec stored(const fixture::RunCompany& company) {
  stock_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("st/stock.m"), kWidget, &row, sizeof row));
  return row;
}

// The caller's copy of the row, as the routines that add changes read it.
stock_rec widget() {
  stock_rec row{};
  std::snprintf(row.warehouse, sizeof row.warehouse + sizeof row.product, "%s", kWidget);
  row.qty_decimals[0] = '3';
  return row;
}

// Starts a list, and ends it when the test is over.
struct PendingList {
  PendingList() { StartStockUpdates(); }
  ~PendingList() { EndStockUpdates(); }
};

}  // namespace

// Allocation changes of one row add up in one entry; two of 3 are written
// as one change of 6 under the row's lock. Without a list nothing is
// written and nothing logged.
TEST(PendingStockUpdates, ChangesOfOneRowAddUpAndAreWrittenOnce) {
  fixture::RunCompany company(kStock, "pending-alloc");
  EXPECT_EQ(ApplyStockUpdates(), -108);
  EXPECT_EQ(CheckAndApplyStockUpdates(0), -3);
  {
    const PendingList list;
    const stock_rec stock = widget();
    AddStockAllocUpdate(&stock, 3, 0, 0);
    AddStockAllocUpdate(&stock, 3, 0, 0);
    AddStockAllocUpdate(&stock, 5, 0, 0);
    AddStockAllocUpdate(&stock, -5, 0, 0);
    ASSERT_NE(PendingStockUpdate(kWidget), nullptr);
    EXPECT_DOUBLE_EQ(PendingStockUpdate(kWidget)->allocated_change, 6);
    EXPECT_EQ(ApplyStockUpdates(), 0);
    EXPECT_DOUBLE_EQ(stored(company).allocated_qty, 12);
  }
  EXPECT_EQ(StockUpdatesStarted(), 0);
  EXPECT_FALSE(std::filesystem::exists(system_log_path()));  // nothing logged
}

// Works-order allocations share the allocated quantity unless "BMSPALLOCS"
// keeps them apart; the demand of period 4 lands in its own column.
TEST(PendingStockUpdates, WorksOrderAllocationsAndDemandGoToTheirFields) {
  const struct {
    const char* keys;
    double allocated, works_orders;
  } cases[] = {
      {"", 6 + 3 + 2, 0},
      {"system BMSPALLOCS \"YES\"\n", 6 + 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const int exit_code = fixture::in_child([&] {
      fixture::RunCompany company(c.keys + kStock, "pending-order");
      const PendingList list;
      const stock_rec stock = widget();
      AddStockOrderUpdate(&stock, 3, 4, 0, 3);
      AddStockAllocUpdate(&stock, 2, 0, 0);
      AddStockDemandUpdate(&stock, 1, 2, 7, 4, 3);
      if (ApplyStockUpdates() != 0) return 1;
      const stock_rec s = stored(company);
      return s.allocated_qty == c.allocated && s.worder_allocations == c.works_orders && s.on_order_qty == 4 &&
                     s.forward_order_qty == 1 && s.back_order_qty == 2 && s.period_demand[3] == 7 &&
                     s.qty_in_stock == 10
                 ? 0
                 : 2;
    });
    EXPECT_EQ(exit_code, 0);
  }
}

// A delivery date still to come gives way only to an earlier one; a stored
// one that has passed gives way to any.
TEST(PendingStockUpdates, TheEarliestDeliveryDateStillToComeIsKept) {
  fixture::RunCompany company(kStock, "pending-delivery");
  const long today = datchk(Getsysdate());
  const PendingList list;
  const stock_rec stock = widget();
  for (const long days : {20, 10, 15}) AddStockOrderUpdate(&stock, 0, 1, today + days, 3);
  EXPECT_EQ(PendingStockUpdate(kWidget)->delivery_day, today + 10);

  stock_rec passed = widget();
  passed.warehouse[1] = '2';
  char date[12];
  std::snprintf(passed.delivery_date, sizeof passed.delivery_date, "%s", datconv(date, today - 3));
  AddStockOrderUpdate(&passed, 0, 1, today + 40, 3);
  EXPECT_EQ(PendingStockUpdate("02WIDGET")->delivery_day, today + 40);

  EXPECT_EQ(ApplyStockUpdates(), -108);  // 02WIDGET has no stock row
  EXPECT_STREQ(stored(company).delivery_date, datconv(date, today + 10));
  const std::string log = fixture::read_file(system_log_path());
  EXPECT_NE(log.find("02WIDGET"), std::string::npos) << log;
  EXPECT_NE(log.find("could not be read or written"), std::string::npos) << log;
}

// The checking writer refuses an allocation beyond the free stock (10 in
// stock, 6 allocated: 4 fits, 4.001 at 3 decimals does not); with mode 4
// the allocation is checked but not written. It also writes the movement
// figures and the costs given with the flag.
TEST(PendingStockUpdates, CheckAndApplyRefusesAnAllocationBeyondFreeStock) {
  const struct {
    double allocation;
    int mode, result;
    double allocated;
  } cases[] = {
      {4, 0, 0, 10},
      {4.001, 0, -2, 6},
      {4, 4, 0, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allocation + c.mode);
    fixture::RunCompany company(kStock, "pending-check");
    const PendingList list;
    const stock_rec stock = widget();
    AddStockAllocUpdate(&stock, c.allocation, 0, 0);
    AddStockMovementUpdate(&stock, -1, -2, 0, 2, datchk("05/02/24"), 2, 2, 9.5, 2);
    SetStockCostUpdate(&stock, 4.25, 1, 1, 1, 1.25, 2, 1);
    EXPECT_EQ(CheckAndApplyStockUpdates(c.mode), c.result);
    const stock_rec s = stored(company);
    EXPECT_DOUBLE_EQ(s.allocated_qty, c.allocated);
    if (c.result != 0) continue;
    EXPECT_DOUBLE_EQ(s.qty_in_stock, 8);
    EXPECT_DOUBLE_EQ(s.inspection_qty, -1);
    EXPECT_DOUBLE_EQ(s.movement_qty_a[0], 2);
    EXPECT_DOUBLE_EQ(s.movement_qty_b[0], 2);
    EXPECT_DOUBLE_EQ(s.period_slot_qty[2], 2);
    EXPECT_DOUBLE_EQ(s.period_slot_value[2], 9.5);
    EXPECT_STREQ(s.last_movement_date, "05/02/24");
    EXPECT_DOUBLE_EQ(s.average_cost, 4.25);
    EXPECT_DOUBLE_EQ(s.average_subcontract, 1.25);
  }
}

// A row the list shows pending: its quantity in stock and, with the flag,
// its average costs; the current costs only of rows whose costs were given.
TEST(PendingStockUpdates, PendingStateAndCurrentCosts) {
  fixture::RunCompany company(kStock + R"(
row
  warehouse "01"
  product "NUT"
  current_cost 0.75
)",
                              "pending-costs");
  const PendingList list;
  const stock_rec stock = widget();
  AddStockMovementUpdate(&stock, 0, 4, -1, 0, 0, -1, 0, 0, 2);
  AddStockCostValues(&stock, 2.5, 1, 0.5, 0.5, 0.5, 2);
  stock_rec nut = widget();
  std::snprintf(nut.product, sizeof nut.product, "%-20.20s", "NUT");
  AddStockAllocUpdate(&nut, 1, 0, 0);

  stock_rec copy = stored(company);
  OverlayPendingStock(&copy);
  EXPECT_DOUBLE_EQ(copy.qty_in_stock, 14);
  EXPECT_DOUBLE_EQ(copy.average_cost, 0);  // costs without the flag are not averages
  SetStockCostUpdate(&stock, 3, 1, 1, 0.5, 0.5, 2, 1);
  OverlayPendingStock(&copy);
  EXPECT_DOUBLE_EQ(copy.average_cost, 3);

  EXPECT_EQ(ApplyStockUpdatesWithCosts(), 0);
  EXPECT_DOUBLE_EQ(stored(company).current_cost, 3);
  stock_rec nut_row{};
  ASSERT_TRUE(fixture::read_row(company.file("st/stock.m"), "01NUT                 ", &nut_row, sizeof nut_row));
  EXPECT_DOUBLE_EQ(nut_row.current_cost, 0.75);  // no costs given: left as it was
  EXPECT_DOUBLE_EQ(nut_row.allocated_qty, 1);
}

// A stock row another user holds: the list is not written, the entry is
// logged in the system log ("stock_error") and -108 answered.
TEST(PendingStockUpdates, ARowHeldByAnotherUserIsLogged) {
  fixture::RunCompany company(kStock, "pending-held");
  const int exit_code = fixture::with_row_held(
      [] {
        char key[121];
        std::snprintf(key, sizeof key, "%s", kWidget);
        stock_rec held{};
        EXPECT_EQ(FileRead(stock_file, 2, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {},
      [&company] {
        const PendingList list;
        const stock_rec stock = widget();
        AddStockAllocUpdate(&stock, 3, 0, 0);
        AddStockAllocUpdate(&stock, 3, 0, 0);
        if (ApplyStockUpdates() != -108) return 1;
        const std::string log = fixture::read_file(system_log_path());
        return log.find("Stock update failed") != std::string::npos && log.find(kWidget) != std::string::npos &&
                       log.find("in use by another user") != std::string::npos && stored(company).allocated_qty == 6
                   ? 0
                   : 2;
      });
  FileUnlock(stock_file, 2);
  EXPECT_EQ(exit_code, 0);
}

// Order processing deferring its stock updates (DA0651, a list started): a
// despatch and a return change only the list; the checking writer then
// brings the row up to date.
TEST(PendingStockUpdates, IssuesAndReceiptsOfOrderProcessingDefer) {
  fixture::RunCompany company(kStock + R"(
table stque.m
row
  queue_key "01WIDGET              000001"
  qty_remaining 10.0
  qty_free 4.0
  unit_cost 2.0
  inspected "Y"
table stalloc.m
row
  queue_key "01WIDGET              000001"
  alloc_ref "SORD0000001   1"
  qty_allocated 6.0
table stkhst.m
table opmem.m
)",
                              "pending-deferred", {"DA0651"});
  stock_settings = stock_settings_rec{};
  stock_settings.qty_dec = stock_settings.value_dec = 2;
  stock_settings.queue_method = 'F';
  stock_settings.batch_info = 'N';
  stock_settings.period = 3;
  stock_settings.stock_run_mode = 2;
  const int handle = dbi_open(company.file("st/stock.m").c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  stock_rec stock = stored(company);
  const PendingList list;
  int abort_flag = 0;
  char batch[12] = {};
  EXPECT_DOUBLE_EQ(QueueIssue("S", "op", handle, &stock, 4, "05/02/24", "CUST01", "ORD0000001   1", "sale", "", "",
                              batch, "", &abort_flag, ""),
                   4);
  stock_settings.move_value = 6;
  EXPECT_DOUBLE_EQ(QueueReceipt("R", "op", handle, &stock, 1, "06/02/24", "", "CN000001", "Cust", "", nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, &abort_flag, nullptr, nullptr),
                   1);
  EXPECT_EQ(abort_flag, 0);
  EXPECT_DOUBLE_EQ(stored(company).qty_in_stock, 10);  // nothing written yet
  const stock_update_entry* entry = PendingStockUpdate(kWidget);
  ASSERT_NE(entry, nullptr);
  EXPECT_DOUBLE_EQ(entry->in_stock_change, -3);
  EXPECT_DOUBLE_EQ(entry->allocated_change, -4);
  EXPECT_DOUBLE_EQ(entry->movement_change[0], 4);
  EXPECT_DOUBLE_EQ(entry->movement_change[7], 1);

  EXPECT_EQ(CheckAndApplyStockUpdates(0), 0);
  const stock_rec s = stored(company);
  EXPECT_DOUBLE_EQ(s.qty_in_stock, 7);
  EXPECT_DOUBLE_EQ(s.allocated_qty, 2);
  EXPECT_DOUBLE_EQ(s.movement_qty_a[0], 4);
  EXPECT_DOUBLE_EQ(s.movement_qty_b[7], 1);
  EXPECT_DOUBLE_EQ(s.period_slot_qty[2], 4);
  EXPECT_DOUBLE_EQ(s.period_slot_value[2], 8);
  EXPECT_STREQ(s.last_movement_date, "05/02/24");
  dbi_close(handle, 0);
}

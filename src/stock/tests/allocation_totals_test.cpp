// Allocated and works-order allocated quantities of a stock row, the
// switches that decide how they are kept, and the allocation and on-order
// diagnostics files.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/allocation_totals.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

stock_rec row_of(double allocated, double works_orders) {
  stock_rec row{};
  std::snprintf(row.warehouse, sizeof row.warehouse + sizeof row.product, "01WIDGET              ");
  row.allocated_qty = allocated;
  row.worder_allocations = works_orders;
  return row;
}

// The works-order field as a row holds it when it was never written: blanks.
void never_written(stock_rec& row) {
  std::memset(reinterpret_cast<char*>(&row) + offsetof(stock_rec, worder_allocations), ' ', sizeof(double));
}

}  // namespace

// Kept apart: the works-order field counts beside the allocated quantity
// (blanks as 0, and made 0 before it is handed out); back orders are off
// without "OPBACKORD".
TEST(AllocationTotals, SeparateWorksOrderAllocations) {
  fixture::RunCompany company("system BMSPALLOCS \"YES\"\n", "totals-separate");
  EXPECT_EQ(SeparateWoAllocs(), 1);
  EXPECT_EQ(BackOrdersOff(), 1);
  stock_rec row = row_of(5, 3);
  EXPECT_DOUBLE_EQ(StockAllocatedTotal(&row), 8);
  EXPECT_DOUBLE_EQ(SalesAllocsWithBackOrders(&row), 0);
  never_written(row);
  EXPECT_DOUBLE_EQ(WoAllocValue(&row), 0);
  EXPECT_DOUBLE_EQ(StockAllocatedTotal(&row), 5);
  const unaligned_ptr<double> field = WorksOrderAllocField(&row);
  EXPECT_DOUBLE_EQ(row.worder_allocations, 0);
  *field = 4;
  EXPECT_DOUBLE_EQ(row.worder_allocations, 4);

  AllocSplitStore(2.004, 6.006, &row, 2);
  EXPECT_DOUBLE_EQ(row.allocated_qty, 2);
  EXPECT_DOUBLE_EQ(row.worder_allocations, 6.01);
  EXPECT_EQ(AllocSplitDiffers(2, 6.01, &row, 2), 0);
  EXPECT_EQ(AllocSplitDiffers(6.01, 2, &row, 2), 1);
}

// Shared: works orders use the allocated quantity itself; back orders on
// keep no separate sales figure.
TEST(AllocationTotals, SharedWorksOrderAllocations) {
  fixture::RunCompany company("system OPBACKORD \"YES\"\nsystem BMWOBOMODE \"NEGATIVE\"\n", "totals-shared");
  EXPECT_EQ(SeparateWoAllocs(), 0);
  EXPECT_EQ(BackOrdersOff(), 0);
  EXPECT_EQ(NegativeStockAllowed(), 0);  // back orders are on
  stock_rec row = row_of(5, 3);
  EXPECT_DOUBLE_EQ(StockAllocatedTotal(&row), 5);
  EXPECT_DOUBLE_EQ(SalesAllocsWithBackOrders(&row), 0);
  *WorksOrderAllocField(&row) = 9;
  EXPECT_DOUBLE_EQ(row.allocated_qty, 9);
  AllocSplitStore(2, 6, &row, 2);
  EXPECT_DOUBLE_EQ(row.allocated_qty, 8);
  EXPECT_DOUBLE_EQ(row.worder_allocations, 0);
  EXPECT_EQ(AllocSplitDiffers(2, 6, &row, 2), 0);
  EXPECT_EQ(AllocSplitDiffers(2, 7, &row, 2), 1);
}

TEST(AllocationTotals, NegativeStockWithoutQueuesOrBackOrders) {
  fixture::RunCompany company("system OPBACKORD \"NO\"\nsystem BMWOBOMODE \"NEGATIVE\"\n", "totals-negative");
  EXPECT_EQ(NegativeStockAllowed(), 1);
  EXPECT_EQ(BackOrdersOff(), 1);
}

// One line per change: "E" when the quantity ends below 0, the change
// itself for kind "Mod". A file that can be neither appended to nor created
// takes no line, and the caller goes on.
TEST(AllocationDiagnostics, OneLinePerChangeOrNoneWhenTheFileCannotBeMade) {
  fixture::RunCompany company("", "diagnostics");
  const stock_rec row = row_of(1, 0);
  EXPECT_EQ(AllocDiagLog(&row, "opoifns", "order_entry", 3, 0, 1, -4), 0);
  EXPECT_EQ(OnOrderDiagLog(&row, "updatestk", "order_entry", 1, 0, 2, 5), 0);
  const std::string allocated = fixture::read_file(company.file("diagnost"));
  EXPECT_EQ(allocated.rfind("E 01WIDGET               ", 0), 0u) << allocated;
  char values[128];
  std::snprintf(values, sizeof values, " %25.18f %25.18f Mod    opoifns          order_entry  3\n", 1.0, -4.0);
  EXPECT_NE(allocated.find(values), std::string::npos) << allocated;
  const std::string on_order = fixture::read_file(company.file("onodiag"));
  EXPECT_EQ(on_order.rfind("= ", 0), 0u) << on_order;

  std::filesystem::remove(company.file("diagnost"));
  std::filesystem::create_directory(company.file("diagnost"));  // a name that cannot be a file
  EXPECT_EQ(AllocDiagLog(&row, "opoifns", "order_entry", 3, 1, 1, 2), -1);
  EXPECT_TRUE(std::filesystem::is_directory(company.file("diagnost")));
}

// Any value but "YES" leaves the diagnostics off.
TEST(AllocationDiagnostics, OnlyYesSwitchesThemOn) {
  ASSERT_EQ(setenv("ALLOC_DIAG", "yes", 1), 0);
  ASSERT_EQ(setenv("ONO_DIAG", "YES", 1), 0);
  EXPECT_EQ(AllocDiagOn(), 0);
  EXPECT_EQ(OnOrderDiagOn(), 1);
  unsetenv("ALLOC_DIAG");
  unsetenv("ONO_DIAG");
}

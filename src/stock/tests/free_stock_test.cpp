// The free stock a look-up shows for a stock row: in stock less allocated,
// less the reservation in use, the held quantity and uninspected stock.
// Feature answers are kept for the run, so each set has its own test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/rows/stock_table.h"

namespace {

const char* const bolt = R"(
system STQTYDEC "2"
system IE_INSTAL "NO"
table stock.m
table stockrs.m
table stockrv.m
table ststcode.m
row
warehouse "W1"
product "BOLT"
code_type "063"
code "DAMAGED"
status_qty 0.5
row
warehouse "W1"
product "BOLT"
code_type "063"
status_qty 1.0
row
warehouse "W1"
product "BOLT"
code_type "062"
code "QC"
status_qty 2.0
)";

// The free stock text of W1 BOLT in a company with the settings and features.
std::string free_text(const std::string& settings, const std::vector<const char*>& features, const char* tag,
                      const char* damaged = nullptr) {
  fixture::RunCompany company(std::string(bolt) + settings, tag, features);
  stock_rec row{};
  std::memcpy(row.warehouse, "W1", 2);
  std::snprintf(row.product, sizeof row.product, "%-20s", "BOLT");
  row.qty_in_stock = 10;
  row.allocated_qty = 4;
  row.inspection_qty = 2;
  // Written with its reservation columns, which go to the tables in use.
  stock_xstruct reservations{};
  reservations.reserved_qty = 3;
  reservations.proj_res_qty = 1;
  FXSelect(stock_file, -1);
  EXPECT_EQ(FileWritex(stock_file, 2, -1, &row, &reservations, 0, 0, sizeof reservations), 1);
  if (damaged) {
    EXPECT_EQ(fixture::damage_rows(company.company().file(damaged)), 1);
  }
  char text[21];
  free_stock_figures(text, &row);
  std::string shown = text;
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

}  // namespace

TEST(FreeStock, InStockLessAllocated) {
  EXPECT_EQ(free_text("system STINSPECT \"N\"\nsystem PR_INSTAL \"YES\"\n", {}, "free_plain"), "6.00");
}

TEST(FreeStock, UninspectedStockWhereInspectionIsCompulsory) {
  EXPECT_EQ(free_text("system STINSPECT \"F\"\n", {}, "free_inspect"), "4.00");
}

TEST(FreeStock, TheStockReservation) {
  EXPECT_EQ(free_text("system STINSPECT \"N\"\nsystem PR_INSTAL \"YES\"\n", {"DA0481"}, "free_reserved"), "3.00");
}

TEST(FreeStock, OnlyTheProjectReservationWithBothInUse) {
  EXPECT_EQ(free_text("system STINSPECT \"N\"\nsystem PR_INSTAL \"YES\"\n", {"DA0558", "DA0481"}, "free_project"),
            "5.00");
}

TEST(FreeStock, ProjectReservationsNeedTheProjectModule) {
  EXPECT_EQ(free_text("system STINSPECT \"N\"\nsystem PR_INSTAL \"NO\"\n", {"DA0558", "DA0481"}, "free_no_pr"),
            "3.00");
}

TEST(FreeStock, TheQuantityHeldUnderHeldReasons) {
  EXPECT_EQ(free_text("system STINSPECT \"N\"\n", {"DA0545"}, "free_held"), "4.50");
}

TEST(FreeStock, AReservationThatCannotBeReadEndsTheRun) {
  for (const char* table : {"st/stockrs.m", "st/stock.m"}) {
    EXPECT_EXIT(free_text("system STINSPECT \"N\"\n", {"DA0481"}, "free_damaged", table),
                ::testing::ExitedWithCode(1), "cannot be read")
        << table;
  }
}

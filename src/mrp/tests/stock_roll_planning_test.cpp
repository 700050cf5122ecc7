// The stock roll's planning sources: a forecast using up the sales orders of
// its period, an MRP reduce message that moves its order, and the remaining
// supply of a works order with rejects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/mrp/roll/mr_settings.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Today 31/01/25 (45687), plan fence 30 days; the orders and the forecast start on 10/02/25
// (45697), 7 days long.
constexpr const char* planning_company = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system OP_INSTAL "YES"
system BM_INSTAL "YES"
system BMFILESDD "bm/"
system MR_INSTAL "YES"
system MRFILESDD "mr/"
system MRGRPUSEUP "YES"
system MRGRPFENCE "0 30"
system MRREJECT "y"
table stock.m
row
  warehouse "01"
  product "P1"
table ophead.m
row
  order_no "SO1"
  customer "C1"
  status "5"
  date_required "10/02/25"
row
  order_no "SO2"
  customer "C1"
  status "5"
  date_required "12/02/25"
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  warehouse "01"
  product "P1"
  qty_ordered 30.0
  qty_allocated 30.0
row
  order_no "SO2"
  lineno "   1"
  warehouse "01"
  product "P1"
  qty_ordered 50.0
  qty_allocated 50.0
table mrgrph.m
row
  group_number "G1"
  type "S"
row
  group_number "G2"
  type "S"
table mrgrpd.m
row
  group_number "G1"
  warehouse "01"
  product "P1"
  day "045697"
  quantity 100.0
  period_days 7
row
  group_number "G2"
  warehouse "01"
  product "P1"
  day "045697"
  quantity 10.0
  period_days 7
table mrgrpr.m
table bmwoh.m
row
  order_number "WO1"
  warehouse "01"
  product "P1"
  date_required "20/02/25"
  status "I"
  trial_kit "N"
  quantity_required 100.0
  reject_percentage 10.0
  quantity_finished 40.0
table bmwod.m
table bmassh.m
table mrmrpr.m
row
  type "W"
  warehouse "01"
  product "P1"
  record_number "000001"
  action "D"
  day 45700
  alt_warehouse "01"
  order_quantity 100.0
  move_days 7
  change_quantity 30.0
  message_order "WO1"
)";

TEST(StockRollPlanning, UseUpMovesAndRejects) {
  const fixture::RunCompany company(planning_company, "roll_planning");
  setenv("CYCLOR_NOW", "2025-01-31 09:00:00", 1);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  mr_settings_forget();
  mr_get_settings(-1);
  mr_roll_handles& files = mr_roll_files();
  ASSERT_TRUE(mr_roll_open_files(&files.stock, &files.work));
  stock_rec stock{};
  std::snprintf(stock.warehouse, 3, "01");
  std::snprintf(stock.product, sizeof stock.product, "P1");
  mr_roll_options options;
  mr_roll_load(files.work, "01", "P1", options, stock);
  std::vector<mr_roll_entry> entries;
  mr_roll_entry entry;
  char key[121] = {};
  for (int mode = 4; dbi_read(files.work, mode, key, 1, 0, &entry, sizeof entry) >= 0; mode = 2)
    entries.push_back(entry);
  std::string kinds;
  for (const mr_roll_entry& e : entries) kinds += std::string(1, e.source) + e.flag + e.key[28] + " ";
  // 10/02 SO1 and forecasts; 12/02 SO2; 13/02 the reduce's moved-from; 20/02
  // the works order, then the reduce's moved-to and the reduce (load order).
  EXPECT_EQ(kinds, "SN6 XN6 XN6 SN6 WX5 FN3 WY3 WD3 ") << kinds;
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_DOUBLE_EQ(entries[0].used, 30);
  EXPECT_DOUBLE_EQ(entries[3].used, 50);
  EXPECT_DOUBLE_EQ(entries[1].quantity, 20);  // 100 less 30 and 50
  EXPECT_DOUBLE_EQ(entries[2].quantity, 10);  // nothing left to use up
  EXPECT_DOUBLE_EQ(entries[4].quantity, -70);
  EXPECT_EQ(std::string(entries[5].reference, 3), "WO1");
  EXPECT_DOUBLE_EQ(entries[5].quantity, 50);  // 100 - 40 - 10 % of 100
  EXPECT_EQ(stock_roll_day(entries[6]), 45707);
  EXPECT_DOUBLE_EQ(entries[6].quantity, 70);
  EXPECT_DOUBLE_EQ(entries[7].quantity, -30);
  mr_settings_reset();
  unsetenv("CYCLOR_NOW");
}

// The roll's entries of the planning company, with the assembly of P1
// rejecting 10 % and a planned works order for 100 of it; the row of the
// table given (when any) damaged so that it cannot be read.
std::vector<mr_roll_entry> planning_entries_damaged(const char* table, const char* key, std::string& capture) {
  std::string text = planning_company;
  const std::string assemblies = "table bmassh.m\n";
  text.replace(text.find(assemblies), assemblies.size(), assemblies + "row\n  0 \"01P1\"\n  336 10.0\n");
  text += "row\n  type \"W\"\n  warehouse \"01\"\n  product \"P1\"\n  record_number \"000002\"\n  action \"N\"\n"
          "  day 45705\n  alt_warehouse \"01\"\n  order_quantity 100.0\n";
  const fixture::RunCompany company(text, "roll_planning_damaged", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  if (table != nullptr) {
    EXPECT_EQ(fixture::damage_rows(company.file(table), std::string("WHERE k1 = CAST('") + key + "' AS BLOB)"), 1);
  }
  setapp("st", "mr_stock_roll", 10);
  setenv("CYCLOR_NOW", "2025-01-31 09:00:00", 1);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  mr_settings_forget();
  mr_get_settings(-1);
  mr_roll_handles& files = mr_roll_files();
  EXPECT_TRUE(mr_roll_open_files(&files.stock, &files.work));
  stock_rec stock{};
  std::snprintf(stock.warehouse, 3, "01");
  std::snprintf(stock.product, sizeof stock.product, "P1");
  mr_roll_options options;
  mr_roll_load(files.work, "01", "P1", options, stock);
  std::vector<mr_roll_entry> entries;
  mr_roll_entry entry;
  char position[121] = {};
  for (int mode = 4; dbi_read(files.work, mode, position, 1, 0, &entry, sizeof entry) >= 0; mode = 2)
    entries.push_back(entry);
  mr_settings_reset();
  unsetenv("CYCLOR_NOW");
  capture = company.capture();
  return entries;
}

// A forecast group or an assembly that cannot be read is told, not taken for
// one that is not on file: the group's periods and the rejects are not
// passed over in silence.
TEST(StockRollPlanning, UnreadableGroupsAndAssembliesAreTold) {
  const struct {
    const char* table;
    const char* key;
    const char* forecasts;  // the groups of the forecast entries
    double planned;         // the planned works order's entry
  } cases[] = {{nullptr, "", "G1 G2 ", 90},
               {"mr/mrgrph.m", "G1        ", "G2 ", 90},
               {"bm/bmassh.m", "01P1                  ", "G1 G2 ", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table == nullptr ? "none damaged" : c.table);
    std::string capture;
    const std::vector<mr_roll_entry> entries = planning_entries_damaged(c.table, c.key, capture);
    std::string forecasts;
    double planned = -1;
    for (const mr_roll_entry& e : entries) {
      if (e.source == 'X') forecasts += std::string(e.reference, 2) + " ";
      if (e.source == 'W' && e.flag == 'N') planned = e.quantity;
    }
    EXPECT_EQ(forecasts, c.forecasts);
    EXPECT_DOUBLE_EQ(planned, c.planned);
    EXPECT_EQ(capture.find("cannot all be read") != std::string::npos, c.table != nullptr) << capture;
  }
}

}  // namespace

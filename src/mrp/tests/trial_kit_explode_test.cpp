// The trial kitting arithmetic: the figures of a component row, the cut of
// a quantity to its decimals, and one BOM level exploded into the work file
// (versions in force, phantoms in place, one row per component, bulk issues).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/trial_kit_run.h"
#include "src/stock/rows/stock_table.h"
#include "src/common/units/unit_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

TEST(TrialKitFigures, FreeRequiredAndShortByMode) {
  struct Case {
    double physical, allocated, uninspected;
    char mode;
    double free, required, shortage;
  };
  // Quantity per assembly 2, assembly quantity 5.
  const Case cases[] = {
      {10, 4, 1, 'S', 5, 10, 5},  {10, 4, 1, 'R', 5, 10, 5},   {2, 5, 0, 'R', -3, 10, 10},
      {2, 5, 0, 'S', -3, 10, 13}, {2, 5, 0, ' ', -3, 10, 13},  {30, 0, 0, 'S', 30, 10, 0},
      {30, 0, 0, 'R', 30, 10, 0},
  };
  for (const Case& c : cases) {
    trial_kit_run run;
    run.shortage_mode = c.mode;
    trial_kit_work_rec row{};
    row.physical = c.physical;
    row.allocated = c.allocated;
    row.uninspected = c.uninspected;
    row.qty_per_assembly = 2;
    const trial_kit_figures f = trial_kit_row_figures(run, row, 5);
    EXPECT_DOUBLE_EQ(f.free, c.free) << c.physical << " " << c.mode;
    EXPECT_DOUBLE_EQ(f.required, c.required) << c.physical << " " << c.mode;
    EXPECT_DOUBLE_EQ(f.shortage, c.shortage) << c.physical << " " << c.mode;
  }
}

// Formatted with one more decimal place, then cut: 2.9996 gives 3.00.
TEST(TrialKitFigures, TruncateCutsOneDecimalPlaceFurther) {
  EXPECT_DOUBLE_EQ(trial_kit_truncate(2.3456, 2), 2.34);
  EXPECT_DOUBLE_EQ(trial_kit_truncate(2.9996, 2), 3.00);
  EXPECT_DOUBLE_EQ(trial_kit_truncate(0.3333, 0), 0);
  EXPECT_DOUBLE_EQ(trial_kit_truncate(25.94, 0), 25);
}

// A1 on run day 1000: position 001 has a version that expired (X1) and one
// in force (X2); position 002 is phantom PH twice, whose BOM takes X3 three
// times; position 003 takes X3 once more; position 004 is the bulk-issued
// XB; position 005 has only an expired version (X5).
constexpr const char* bom_company = R"(
system BMFILESDD "bm/"
system ST_INSTAL "YES"
table bmassh.m
row
  assembly_key "01A1"
  phantom "N"
row
  assembly_key "01PH"
  phantom "Y"
table bmassd.m
row
  assembly_key "01A1                  0010000100"
  component "01X1"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01A1                  0010999999"
  component "01X2"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01A1                  0020999999"
  component "01PH"
  component_type "P"
  qty_per_bundle 2.0
row
  assembly_key "01A1                  0030999999"
  component "01X3"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01A1                  0040999999"
  component "01XB"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01A1                  0050000100"
  component "01X5"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01PH                  0010999999"
  component "01X3"
  component_type "P"
  qty_per_bundle 3.0
table stock.m
row
  warehouse "01"
  product "X1"
  528 "n"
row
  warehouse "01"
  product "X2"
  unit "EACH"
  528 "n"
  qty_in_stock 8.0
  allocated_qty 3.0
  inspection_qty 1.0
row
  warehouse "01"
  product "X3"
  528 "n"
row
  warehouse "01"
  product "XB"
  528 "y"
row
  warehouse "01"
  product "X5"
  528 "n"
)";

int open_table(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  return handle;
}

// The rows of level 1 after exploding A1 with the options given.
std::map<std::string, trial_kit_work_rec> exploded(char no_bulk_issues, char exclude_uninspect,
                                                   const char* assembly = "01A1                  ") {
  trial_kit_run run;
  run.no_bulk_issues = no_bulk_issues;
  run.exclude_uninspect = exclude_uninspect;
  run.headers = open_table(bmassh_file);
  run.lines = open_table(bmassd_file);
  run.stock = open_table(stock_file);
  run.work_path = "bm_test.t";
  dbi_drop(run.work_path.c_str(), 0, 0);
  EXPECT_EQ(dbi_create(run.work_path.c_str(), 0, 92, 0, 1, 0, 24, 2, 22, 0, 0), 0);
  run.work = dbi_open(run.work_path.c_str(), 2, 0, 0);
  run.level = 1;
  trial_kit_explode(run, assembly, 4, 1000, 0);
  std::map<std::string, trial_kit_work_rec> rows;
  trial_kit_work_rec row{};
  char key[121] = "01";
  for (int mode = readmode::first; ARead(run.work, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows[std::string(row.component, 4)] = row;
  for (int handle : {run.headers, run.lines, run.stock, run.work}) dbi_close(handle, 0);
  dbi_drop(run.work_path.c_str(), 0, 0);
  return rows;
}

TEST(TrialKitExplode, OneRowPerComponentInForceWithPhantomsInPlace) {
  const fixture::RunCompany company(bom_company, "trial-kit-explode");
  std::map<std::string, trial_kit_work_rec> rows = exploded(' ', 'y');
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(rows.count("01X2"));
  ASSERT_TRUE(rows.count("01X3"));
  EXPECT_DOUBLE_EQ(rows["01X2"].qty_per_assembly, 1);
  EXPECT_DOUBLE_EQ(rows["01X2"].physical, 8);
  EXPECT_DOUBLE_EQ(rows["01X2"].allocated, 3);
  EXPECT_DOUBLE_EQ(rows["01X2"].uninspected, 1);
  EXPECT_EQ(std::string(rows["01X2"].line_key, 32), "01A1                  0010999999");
  // 2 phantoms of 3 each, and 1 of its own line.
  EXPECT_DOUBLE_EQ(rows["01X3"].qty_per_assembly, 7);
  EXPECT_EQ(std::string(rows["01X3"].line_key, 22), "01PH                  ");
}

// A2 takes phantom LP, whose BOM holds X2 and LP itself: LP is exploded
// once, the loop is said, and the rest of both levels is kept.
TEST(TrialKitExplode, APhantomThatContainsItselfIsExplodedOnce) {
  std::string text = bom_company;
  text.replace(text.find("table bmassh.m\n"), 15, R"(table bmassh.m
row
  assembly_key "01A2"
  phantom "N"
row
  assembly_key "01LP"
  phantom "Y"
)");
  text.replace(text.find("table bmassd.m\n"), 15, R"(table bmassd.m
row
  assembly_key "01A2                  0010999999"
  component "01LP"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01A2                  0020999999"
  component "01X3"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01LP                  0010999999"
  component "01LP"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01LP                  0020999999"
  component "01X2"
  component_type "P"
  qty_per_bundle 2.0
)");
  const fixture::RunCompany company(text, "trial-kit-phantom-loop", {}, "<ENTER>\n");
  ScopedApp app("bm", "trial_kit_enquiry");
  std::map<std::string, trial_kit_work_rec> rows = exploded(' ', 'n', "01A2                  ");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows["01X2"].qty_per_assembly, 2);
  EXPECT_DOUBLE_EQ(rows["01X3"].qty_per_assembly, 1);
  std::stringstream capture;
  capture << std::ifstream(company.file("capture.txt")).rdbuf();
  EXPECT_NE(capture.str().find("01LP contains itself"), std::string::npos) << capture.str();
}

// A stock row that cannot be read is no component without stock: the kit
// would lose it without a word, so the run ends naming the table.
TEST(TrialKitExplode, AStockRowThatCannotBeReadEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const fixture::RunCompany company(bom_company, "trial-kit-unreadable-stock");
        if (fixture::damage_rows(company.path() + "/st/stock.m") < 1) std::exit(2);
        exploded(' ', 'y');
        std::exit(0);
      },
      testing::ExitedWithCode(1), "stock.m cannot be read");
}

TEST(TrialKitExplode, BulkIssuesAndUninspectedFollowTheOptions) {
  const fixture::RunCompany company(bom_company, "trial-kit-explode-options");
  EXPECT_EQ(exploded('y', 'n').count("01XB"), 0u);
  std::map<std::string, trial_kit_work_rec> rows = exploded('n', 'n');
  EXPECT_EQ(rows.count("01XB"), 1u);
  EXPECT_DOUBLE_EQ(rows["01X2"].uninspected, 0);
}

// With "BMMULTUNIT" a line in boxes of 12 is kitted in the stock unit.
TEST(TrialKitExplode, LineQuantityConvertedToTheStockUnit) {
  const fixture::RunCompany company(std::string(bom_company) + R"(
system BMMULTUNIT "YES"
table stunitd.m
table stunitc.m
table stunitp.m
)",
                                    "trial-kit-units");
  for (const char* code : {"BOX", "EACH"}) {
    unit_rec unit{};
    std::snprintf(unit.unit_code, sizeof unit.unit_code, "%-6.6s", code);
    unit.no_of_decs[0] = '0';
    ASSERT_TRUE(fixture::write_row(company.path() + "/st/stunitd.m", &unit, sizeof unit));
  }
  unit_conv_rec conversion{};
  std::snprintf(conversion.key, sizeof conversion.key, "%-6.6s%-6.6s ", "BOX", "EACH");
  conversion.method[0] = '*';
  conversion.factor = 12;
  ASSERT_TRUE(fixture::write_row(company.path() + "/st/stunitc.m", &conversion, sizeof conversion));
  trial_kit_run run;
  run.multi_unit = true;
  run.stock = open_table(stock_file);
  bmassd_rec line{};
  std::snprintf(line.component, sizeof line.component, "%-22.22s", "01X2");
  std::snprintf(line.unit, sizeof line.unit, "%-11.11s", "BOX");
  line.qty_decimals[0] = '2';
  line.qty_per_bundle = 2;
  stock_rec stock{};
  char key[121] = "01X2                  ";
  ASSERT_GE(ARead(run.stock, readmode::exact, key, 1, lockflag::none, &stock, sizeof stock), 0);
  trial_kit_line_units(run, &line);
  EXPECT_DOUBLE_EQ(line.qty_per_bundle, 24);
  EXPECT_EQ(std::string(line.unit, 4), "EACH");
  EXPECT_EQ(line.qty_decimals[0], '0');
  dbi_close(run.stock, 0);
}

}  // namespace

// The offline stock roll end to end: the suite's stock roll with
// "MRVERSION" other than "1", on a company made for the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/offline_roll/offline_roll.h"
#include "src/mrp/roll/mr_settings.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_stock_fields.h"
#include "src/stock/rows/stock_key.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Product 01/P1: 100 on hand, 20 uninspected, 80 % passing inspection.
constexpr const char* offline_company = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system MR_INSTAL "YES"
system MRVERSION "2"
system MRFILESDD "mr/"
system MRINSPECT "YES"
table stock.m
row
  warehouse "01"
  product "P1"
  description "Part one"
  qty_in_stock 100.0
  1282 20.0
  1514 80.0
)";

fixture::ProgramRun offline_run_program(const fixture::RunCompany& company, const std::string& keys,
                                        const std::string& spool = "") {
  std::string environment = "CYCLOR_NOW='2025-01-31 09:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                            "/resources'";
  if (!spool.empty()) environment += " CYCLOR_SPOOLDIR='" + spool + "'";
  return fixture::run_suite(company.path(), "st:mr_stock_roll", keys, environment);
}

std::string offline_spooled(const std::string& spool) {
  std::string printed;
  for (const auto& file : std::filesystem::directory_iterator(spool)) {
    std::stringstream text;
    text << std::ifstream(file.path()).rdbuf();
    printed += text.str();
  }
  return printed;
}

// The screen opens at 100 - 20 x (100 - 80) / 100 = 96; the print starts
// from the 100 on hand, and F10 goes back to the product selection.
TEST(OfflineRoll, ScreenOpensLessUninspectedStockThePrintFromOnHand) {
  // Lead time 5, safety time 2, reorder time 7 days.
  const fixture::RunCompany company(std::string(offline_company) + "  706 5.0\n  1394 2.0\n  1410 7.0\n",
                                    "offline_roll");
  const std::string spool = company.file("spool");
  std::filesystem::create_directories(spool);
  const fixture::ProgramRun run = offline_run_program(company, "01<ENTER>\nP1<F9>\n<F9>\n<F10>\n<F1>\n", spool);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t page = run.capture.find("Stock roll of 01P1                     Opening 96.00");
  ASSERT_NE(page, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("** None **", page), std::string::npos) << run.capture.substr(page);
  EXPECT_NE(run.capture.find("F1 Leave   F2 Look-up", page), std::string::npos) << run.capture.substr(page);
  const std::string printed = offline_spooled(spool);
  EXPECT_NE(printed.find("Opening stock  100.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Lead + safe 7        Reorder + safe 9"), std::string::npos)
      << "lead 5 and reorder 7 days, each with the safety time of 2\n" << printed;
  EXPECT_NE(printed.find("** End of the stock roll **"), std::string::npos) << printed;
}

// Sales, purchase and works orders of P1, all due on 10/02/25.
std::string offline_orders_company() {
  std::string text = offline_company;
  text.replace(text.find("system MRINSPECT \"YES\"\n"), 23,
               "system OP_INSTAL \"YES\"\nsystem PO_INSTAL \"YES\"\nsystem POFILESDD \"po/\"\n"
               "system BM_INSTAL \"YES\"\nsystem BMFILESDD \"bm/\"\nsystem MRP&RYIELD \"YES\"\n"
               "system MRINCREJ \"YES\"\nsystem MRREJECT \"YES\"\n");
  text.replace(text.find("  1282 20.0\n  1514 80.0\n"), 24, "  1418 90.0\n");
  text += R"(
table ophead.m
row
  order_no "SO1"
  status "1"
  date_required "10/02/25"
row
  order_no "SO2"
  status "5"
  date_required "10/02/25"
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  warehouse "01"
  product "P1"
  202 50.0
  210 40.0
  218 10.0
row
  order_no "SO2"
  lineno "   1"
  warehouse "01"
  product "P1"
  78 "B"
  202 30.0
  210 20.0
row
  order_no "SO2"
  lineno "   2"
  warehouse "01"
  product "P1"
  202 99.0
  210 25.0
row
  order_no "SO2"
  lineno "   3"
  warehouse "01"
  product "P1"
  78 "D"
  210 77.0
table pohead.m
row
  order_no "PO1"
table podet.m
row
  order_no "PO1"
  line_no "   1"
  warehouse "01"
  product "P1"
  124 "10/02/25"
  221 100.0
table bmwoh.m
row
  order_number "WO1"
  warehouse "01"
  product "P1"
  date_required "10/02/25"
  status "A"
  trial_kit "N"
  quantity_required 100.0
  quantity_finished 20.0
  quantity_rejected 5.0
  reject_percentage 10.0
)";
  return text;
}

// Open quantities of each loader: a sales line of a forward order (status
// "1") or a back-order line ("B") counts from offset 202, another from 210,
// less 218; a deleted line ("D") never; a purchase of 100 at 90 % yield
// counts 90; a works order of 100 with 20 finished and 5 rejected at 10 %
// rejects counts (100 - 20 - 5) x 0.9 = 67.5. Supplies of a day come first.
TEST(OfflineRoll, EachLoaderCountsTheOpenQuantity) {
  const std::string text = offline_orders_company();
  const fixture::RunCompany company(text, "offline_roll_loaders");
  const fixture::ProgramRun run = offline_run_program(company, "01<ENTER>\nP1<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t page = run.capture.find("Stock roll of 01P1                     Opening 100.00");
  ASSERT_NE(page, std::string::npos) << run.capture;
  const std::string shown = run.capture.substr(page, run.capture.find("F1 Back", page) - page);
  EXPECT_NE(shown.find(">O1            10/02/25                 90.00                           190.00\n"
                       "WO1            10/02/25                                        67.50    257.50\n"
                       "SO1            10/02/25 40.00                                           217.50\n"
                       "SO2            10/02/25 30.00                                           187.50\n"
                       "SO2            10/02/25 25.00                                           162.50\n"
                       "** End **"),
            std::string::npos)
      << shown;
}

// An order header that cannot be read is told as such, not as a missing
// header: the roll is not complete.
TEST(OfflineRoll, AnUnreadableOrderHeaderIsToldNotTakenForMissing) {
  const struct {
    const char* table;
    const char* missing;
  } cases[] = {{"ophead.m", "Sales order SO1 has no header"}, {"pohead.m", "Purchase order PO1 has no header"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const fixture::RunCompany company(offline_orders_company(), std::string("offline_roll_header_") + c.table);
    // The table of that name wherever the company keeps it.
    fixture::TableDatabase db(company.file(c.table));
    std::vector<std::string> names = db.tables_named(c.table);
    if (names.empty()) names = db.tables_named(std::string("*/") + c.table);
    ASSERT_EQ(names.size(), 1u);
    const std::string path = company.file(names[0]);
    ASSERT_GE(fixture::damage_rows(path), 1) << path;
    const fixture::ProgramRun run =
        offline_run_program(company, "01<ENTER>\nP1<F9>\n<F9>\n<ENTER>\n<ENTER>\n<F1>\n<F1>\n");
    EXPECT_NE(run.capture.find("The orders of the product cannot all be read"), std::string::npos) << run.capture;
    EXPECT_EQ(run.capture.find(c.missing), std::string::npos) << run.capture;
  }
}

// F9 on a works-order line opens its header: quantities with the order's
// own decimals, the status text.
TEST(OfflineRoll, F9OnAWorksOrderLineShowsItsHeader) {
  std::string text = offline_orders_company();
  text.replace(text.find("  reject_percentage 10.0\n"), 0, "  422 \"1\"\n  60 \"Frame\"\n");
  const fixture::RunCompany company(text, "offline_roll_detail");
  const fixture::ProgramRun run =
      offline_run_program(company, "01<ENTER>\nP1<F9>\n<F9>\n<DOWN><F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t shown = run.capture.find(" Works order WO1         Reference");
  ASSERT_NE(shown, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" Product     01 P1                   Frame", shown), std::string::npos)
      << run.capture.substr(shown);
  EXPECT_NE(run.capture.find(" Required    100.0         Finished 20.0", shown), std::string::npos)
      << run.capture.substr(shown);
  EXPECT_NE(run.capture.find(" Status      A Awaiting issue", shown), std::string::npos) << run.capture.substr(shown);
}

// Under multi-warehouse MRP the header pools every warehouse's stock and
// all entries, forecast and MRP ones included, stand under the blank
// warehouse of the roll: a forecast of warehouse 02 and a buy proposal of
// 01 both show, each under its option.
TEST(OfflineRoll, MultiWarehouseShowsForecastAndMrpEntries) {
  std::string text = offline_company;
  text.replace(text.find("system MRINSPECT \"YES\"\n"), 23, "system MRMULTIWH \"YES\"\n");
  text += R"(row
  warehouse "02"
  product "P1"
  qty_in_stock 50.0
table mrgrph.m
row
  group_number "G1"
  12 "Spring sales"
  type "S"
table mrgrpd.m
row
  group_number "G1"
  warehouse "02"
  product "P1"
  day "045700"
  quantity 15.0
table mrgrpr.m
table mrmrpr.m
row
  type "P"
  warehouse "01"
  product "P1"
  record_number "000001"
  action "N"
  day 45700
  alt_warehouse "01"
  order_quantity 40.0
)";
  const fixture::RunCompany company(text, "offline_roll_multi");
  const fixture::ProgramRun run =
      offline_run_program(company, "01<ENTER>\nP1<F9>\ny<ENTER>\ny<F9>\n<DOWN><F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("On hand 150.00"), std::string::npos) << run.capture;
  const std::size_t page = run.capture.find("Stock roll of 01P1                     Opening 150.00");
  ASSERT_NE(page, std::string::npos) << run.capture;
  const std::string shown = run.capture.substr(page, run.capture.find("F1 Back", page) - page);
  EXPECT_NE(shown.find(">RP buy        13/02/25                 40.00  m                        190.00\n"
                       "G1             13/02/25g15.00                                           175.00\n"
                       "** End **"),
            std::string::npos)
      << shown;
  // F9 on the forecast line opens its group's header.
  const std::size_t group = run.capture.find(" Forecast group G1          Spring sales", page);
  ASSERT_NE(group, std::string::npos) << run.capture.substr(page);
  EXPECT_NE(run.capture.find("Type S Sales forecast", group), std::string::npos) << run.capture.substr(group);
}

// Works orders keeping their allocations apart: the pooled header shows
// each warehouse's sales and works-order allocations once, 10 + 3 + 5 + 2.
TEST(OfflineRoll, MultiWarehousePoolsWorksOrderAllocationsOnce) {
  std::string text = offline_company;
  text.replace(text.find("system MRINSPECT \"YES\"\n"), 23, "system MRMULTIWH \"YES\"\nsystem BMSPALLOCS \"YES\"\n");
  text += R"(  626 10.0
  1594 3.0
row
  warehouse "02"
  product "P1"
  qty_in_stock 50.0
  626 5.0
  1594 2.0
)";
  const fixture::RunCompany company(text, "offline_roll_allocations");
  const fixture::ProgramRun run = offline_run_program(company, "01<ENTER>\nP1<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("On hand 150.00"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Alloc 20.00"), std::string::npos) << run.capture;
}

// A product takes at most 9,999 entries (the key's four-digit sequence):
// the rest are left out, said once, and no key gets a fifth digit.
TEST(OfflineRoll, AProductStopsAtNineThousandNineHundredNinetyNineEntries) {
  const fixture::RunCompany company(offline_company, "offline_roll_full", {}, "<ENTER>\n");
  ScopedApp app("st", "mr_stock_roll");
  const std::string path = company.file("offline_full.t");
  ASSERT_GE(dbi_create(path.c_str(), 0, static_cast<int>(sizeof(mr_offline_roll_entry)), 1, 1, 0,
                       offline_key_length, 0, 0),
            0);
  offline_run run;
  run.work = dbi_open(path.c_str(), 2, 0, 0);
  ASSERT_GE(run.work, 0);
  std::snprintf(run.warehouse, sizeof run.warehouse, "01");
  std::snprintf(run.product, sizeof run.product, "%-20.20s", "P1");
  for (int n = 0; n < 10001; ++n) offline_write(run, "01", 45700, '-', 'S', 1.0, "SO1");
  EXPECT_EQ(dbi_nrecords(run.work), 9999);
  char key[121] = {};
  mr_offline_roll_entry last;
  ASSERT_GE(dbi_read(run.work, 5, key, 1, 0, &last, sizeof last), 0);
  EXPECT_EQ(std::string(last.key, offline_key_length), "01P1                  045700-9999");
  std::stringstream capture;
  capture << std::ifstream(company.file("capture.txt")).rdbuf();
  const std::string shown = capture.str();
  const std::string said = "more than 9999 entries";
  const std::size_t first = shown.find(said);
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find(said, first + 1), std::string::npos);
  dbi_close(run.work, 0);
}

// An entry that cannot be written (a work table opened read-only) is told,
// once a run: the roll would miss it unseen.
TEST(OfflineRoll, EntriesThatCannotBeWrittenAreTold) {
  const fixture::RunCompany company(offline_company, "offline_roll_unwritten", {}, "<ENTER>\n");
  ScopedApp app("st", "mr_stock_roll");
  const std::string path = company.file("offline_unwritten.t");
  ASSERT_GE(dbi_create(path.c_str(), 0, static_cast<int>(sizeof(mr_offline_roll_entry)), 1, 1, 0,
                       offline_key_length, 0, 0),
            0);
  offline_run run;
  run.work = dbi_open(path.c_str(), 0, 0, 0);
  ASSERT_GE(run.work, 0);
  std::snprintf(run.warehouse, sizeof run.warehouse, "01");
  std::snprintf(run.product, sizeof run.product, "%-20.20s", "P1");
  for (int n = 0; n < 3; ++n) offline_write(run, "01", 45700, '-', 'S', 1.0, "SO1");
  EXPECT_EQ(dbi_nrecords(run.work), 0);
  std::stringstream capture;
  capture << std::ifstream(company.file("capture.txt")).rdbuf();
  const std::string shown = capture.str();
  const std::string said = "Product 01P1: an entry cannot be written";
  const std::size_t first = shown.find(said);
  EXPECT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find(said, first + 1), std::string::npos) << shown;
  dbi_close(run.work, 0);
}

// Called for one product: a stock row that cannot be read is said to be so,
// not passed over as a product without a row.
TEST(OfflineRoll, AnUnreadableStockRowOfTheCallersProductIsTold) {
  const fixture::RunCompany company(offline_company, "offline_roll_unreadable_stock", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("st/stock.m")), 1);
  mr_stock_roll_offline("op", "order_lines", "01P1");
  std::stringstream capture;
  capture << std::ifstream(company.file("capture.txt")).rdbuf();
  EXPECT_NE(capture.str().find("Entry stock.m cannot be read (status -"), std::string::npos) << capture.str();
  mr_settings_reset();
}

// Each run reads its settings afresh: a session that calls the roll again
// after a key has changed (or past midnight) does not keep the first run's
// values, and the settings of whoever held them before come back after it.
TEST(OfflineRoll, EachRunReadsItsSettingsAfresh) {
  std::string text = offline_company;
  text.replace(text.find("system MRINSPECT"), 0, "system MRGRPFENCE \"5 10\"\n");
  const fixture::RunCompany company(text, "offline_roll_settings_afresh", {}, "<F1>\n<F1>\n");
  mr_settings_forget();
  EXPECT_EQ(mr_get_settings(1)->group_plan_fence, 10);
  mr_stock_roll_offline("op", "order_lines", "01P1");
  ASSERT_TRUE(SysKeySet("STQTYDEC", "3"));
  mr_stock_roll_offline("op", "order_lines", "01P1");
  const std::string shown = company.capture();
  const std::size_t first = shown.find("Opening 96.00 ");
  ASSERT_NE(first, std::string::npos) << shown;
  EXPECT_NE(shown.find("Opening 96.000 ", first), std::string::npos) << shown;
  EXPECT_EQ(mr_get_settings(0)->group_plan_fence, 10) << "the earlier holder's settings, fences and all";
  EXPECT_STREQ(mr_get_settings(0)->quantity_decimals_text, "2");
  mr_settings_reset();
}

// A time fence the roll never reads cannot end it, however it is written.
TEST(OfflineRoll, AMalformedTimeFenceDoesNotEndTheRoll) {
  std::string text = offline_company;
  text.replace(text.find("system MRINSPECT"), 0, "system MRGRPFENCE \"5\"\nsystem MRMPSFENCE \"x y\"\n");
  const fixture::RunCompany company(text, "offline_roll_fences");
  const fixture::ProgramRun run = offline_run_program(company, "01<ENTER>\nP1<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Stock roll of 01P1                     Opening 96.00"), std::string::npos)
      << run.capture;
}

// Multi-warehouse pooling: every warehouse's figures added up, not rounded,
// into the selected warehouse's row as it stands (read again by its key);
// a row gone meanwhile is said and the row in hand takes the sums.
TEST(OfflineRoll, PoolingAddsUpUnroundedIntoTheRowReadAgain) {
  std::string text = offline_company;
  text.replace(text.find("system MRINSPECT"), 0, "system MRMULTIWH \"YES\"\n");
  text.replace(text.find("qty_in_stock 100.0"), 18, "qty_in_stock 0.3");
  text += R"(  650 1.25
row
  warehouse "02"
  product "P1"
  qty_in_stock 0.45
  626 0.4
  650 0.5
  1282 0.2
)";
  const fixture::RunCompany company(text, "offline_roll_pooling", {}, "<ENTER>\n");
  ScopedApp app("st", "mr_stock_roll");
  const int stock = dbi_open(company.file("st/stock.m").c_str(), 0, 0, 0);
  ASSERT_GE(stock, 0);
  using namespace roll_stock;
  const struct {
    const char* warehouse;
    const char* description;  // after the pooling
    bool said;
  } cases[] = {{"01", "Part one", false}, {"03", "Stale", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warehouse);
    stock_rec row{};
    set_stock_key(row, c.warehouse, "P1");
    std::snprintf(row.description, sizeof row.description, "Stale");
    offline_pool_stock(stock, row);
    EXPECT_DOUBLE_EQ(number(row, on_hand), 0.75);
    EXPECT_DOUBLE_EQ(number(row, allocated), 0.4);
    EXPECT_DOUBLE_EQ(number(row, due_in), 1.75);
    EXPECT_DOUBLE_EQ(number(row, uninspected), 20.2);
    EXPECT_EQ(field_text(row.description, 20), c.description);
    EXPECT_EQ(company.capture().find("The stock record of 03P1 has gone since it was read") != std::string::npos,
              c.said);
  }
  dbi_close(stock, 0);
}

}  // namespace

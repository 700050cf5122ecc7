// Works-order creation and the route load where a table is absent, cannot
// be read or has a row of its own to take: what the order then does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/route_load.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// 01ASSY takes 2 of 01COMP1 and has a route of one operation 010 on machine
// MC1 with labour skill SK1.
constexpr const char* kWoChecksCompany = R"(
system BMFILESDD "bm/"
system WSFILESDD "ws/"
system BMLASTWNO "000041"
system ST_INSTAL "NO"
system BMLEVELS "5"
table bmwoh.m
table bmwod.m
table bmmat.m
table bmwocst.m
table bmassh.m
row
  assembly_key "01ASSY"
  phantom "N"
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 2.0
table stock.m
table wsrouth.m
row
  route_key "01ASSY"
table wsroutd.m
row
  route_key "01ASSY                010 "
  144 "MC1"
  156 "M"
  158 "SK1"
  170 "S"
table wsmc.m
row
  code "MC1"
  24 "Press one"
table wssk.m
table wswop.m
table wsroutx.m
table wswox.m
)";

std::string wo_checks_path(int file) { return std::string(FilePrefix(file)) + FileName(file); }

void wo_checks_spoil(int file) { EXPECT_TRUE(fixture::damage_table(wo_checks_path(file))); }

void wo_checks_remove(int file) { EXPECT_TRUE(fixture::remove_table(wo_checks_path(file))); }

bmwoh_rec wo_checks_template(const char* order_date) {
  bmwoh_rec templ;
  bmwoh_init(&templ);
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01ASSY", 6);
  if (order_date) std::memcpy(reinterpret_cast<char*>(&templ) + 230, order_date, 8);
  templ.quantity_required = 5;
  return templ;
}

// Creates the order in a transaction, committed when it succeeds.
int wo_checks_create(const bmwoh_rec& templ, int route_flag, char* number, int wait_mode = 0) {
  bmwoh_xstruct extension{};
  int lines = 0;
  char bom_kind = 0;
  EXPECT_GE(dbi_beginx(), 0);
  const int status = mr_works_order_create(&templ, &extension, &lines, route_flag, 0, "mr_mrp_orders", number,
                                           wait_mode, 0, 0, &bom_kind, "", "", 0, "", "");
  if (status == 0)
    EXPECT_GE(dbi_commitx(), 0);
  else
    dbi_abortx();
  return status;
}

int wo_checks_count(int file) {
  int handle = -1;
  if (AOpen(wo_checks_path(file).c_str(), nullptr, 0, &handle, 0, 0) < 0) return -1;
  char key[121] = {};
  char row[2048];
  int rows = 0;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, row, 0) >= 0; mode = readmode::next)
    ++rows;
  dbi_close(handle, 0);
  return rows;
}

bmwoh_rec wo_checks_header(const char* number) {
  bmwoh_rec header{};
  int handle = -1;
  EXPECT_GE(AOpen(wo_checks_path(bmwoh_file).c_str(), nullptr, 0, &handle, 0, 0), 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", number);
  EXPECT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0) << number;
  dbi_close(handle, 0);
  return header;
}

// The route was asked for: an operations table that is not there fails the
// order, and nothing of it stands.
TEST(WorksOrderChecks, AnOperationsTableThatCannotBeOpenedFailsTheOrder) {
  const fixture::RunCompany company(kWoChecksCompany, "wo_checks_no_wswop");
  wo_checks_remove(wswop_file);
  char number[11] = {};
  EXPECT_LT(wo_checks_create(wo_checks_template(nullptr), 1, number), 0);
  EXPECT_EQ(wo_checks_count(bmwoh_file), 0);
  EXPECT_EQ(wo_checks_count(bmwod_file), 0);
}

// An order date already past becomes today, except where alternative bills
// and routes are installed.
TEST(WorksOrderChecks, AnOrderDateBeforeTodayStandsOnlyWithAlternatives) {
  struct wo_checks_date_case {
    std::vector<std::string> features;
    bool kept;
  } cases[] = {{{}, false}, {{"DA0492"}, true}};
  for (const wo_checks_date_case& c : cases) {
    const fixture::RunCompany company(kWoChecksCompany, "wo_checks_dates", c.features);
    char number[11] = {};
    ASSERT_EQ(wo_checks_create(wo_checks_template("01/02/20"), 0, number), 0) << c.kept;
    const bmwoh_rec header = wo_checks_header(number);
    char today[9];
    datconv(today, datchk(Getsysdate()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header) + 230, 8), c.kept ? "01/02/20" : today) << c.kept;
  }
}

// With the sales-order extension kept, a new header goes on file with its
// extension row.
TEST(WorksOrderChecks, HeaderWrittenWithItsSalesOrderExtension) {
  const fixture::RunCompany company(std::string(kWoChecksCompany) + "table bmwohso.m\n", "wo_checks_extension",
                                    {"DA0746", "DA0820"});
  char number[11] = {};
  ASSERT_EQ(wo_checks_create(wo_checks_template(nullptr), 0, number), 0);
  EXPECT_EQ(wo_checks_count(bmwoh_file), 1);
  EXPECT_EQ(wo_checks_count(bmwohso_file), 1);
}

int wo_checks_route_load(char* route_key) {
  bmwoh_rec order = wo_checks_template(nullptr);
  std::memcpy(order.order_number, "000099    ", 10);
  int operations = -1;
  EXPECT_GE(AOpen(wo_checks_path(wswop_file).c_str(), nullptr, 2, &operations, 0, 0), 0);
  EXPECT_GE(dbi_beginx(), 0);
  const int status = route_load(route_key, &order, nullptr, 0, -1, operations);
  dbi_abortx();
  dbi_close(operations, 0);
  return status;
}

// A resource or route table that is not kept gives a blank description or
// a missing route; one that is there and cannot be read fails the load.
TEST(RouteLoadChecks, UnreadableTablesFailTheLoad) {
  {
    const fixture::RunCompany company(kWoChecksCompany, "route_checks_absent");
    wo_checks_remove(wssk_file);
    char key[24] = "01ASSY";
    EXPECT_EQ(wo_checks_route_load(key), 0) << "a skill table not kept: a blank description";
    wo_checks_remove(wsrouth_file);
    EXPECT_EQ(wo_checks_route_load(key), kRouteMissing);
  }
  for (const int file : {wsmc_file, wssk_file, wsrouth_file}) {
    const fixture::RunCompany company(kWoChecksCompany, "route_checks_spoilt");
    wo_checks_spoil(file);
    char key[24] = "01ASSY";
    const int status = wo_checks_route_load(key);
    EXPECT_LT(status, 0) << file;
    EXPECT_NE(status, kRouteMissing) << file;
  }
}

}  // namespace

namespace {

// 01ASSY's one line is 01COMP1, which has no stock row.
constexpr const char* kWoChecksNoStock = R"(
system BMFILESDD "bm/"
system ST_INSTAL "YES"
system STCOSTTYPE "S"
system BMLEVELS "5"
system BMLEADTIME "NO"
system BMMULTUNIT "NO"
table bmwocst.m
table bmwocstln.m
table bmmat.m
table bmassh.m
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 2.0
table stock.m
)";

// A component without a stock row is costed as nothing, and the operator
// is told which one it is.
TEST(WorksOrderChecks, ACostLineWithoutItsStockRowIsTold) {
  const fixture::RunCompany company(kWoChecksNoStock, "wo_checks_cost_no_stock", {"DA0501"}, "<ENTER>\n");
  bmwoh_rec order = wo_checks_template(nullptr);
  std::memcpy(order.order_number, "000077    ", 10);
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(wo_cost_create('N', "", "", 0, "", "", order, "01ASSY", 0, 0), 0);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_EQ(wo_checks_count(bmwocstln_file), 2) << "its S and A lines";
  EXPECT_NE(company.capture().find("no stock record of 01COMP1"), std::string::npos) << company.capture();
}

}  // namespace

namespace {

// An order made to the assembly's lines under another product's header
// (kind "M") keeps its lines as "A" cost lines beside the costing's "M"
// lines: the two never meet on one key.
TEST(WorksOrderChecks, AnotherProductsHeaderGivesACostLinesBesideM) {
  const fixture::RunCompany company(std::string(kWoChecksCompany) + "table bmwocstln.m\n", "wo_checks_kind_m",
                                    {"DA0492", "DA0501"});
  bmwoh_rec templ = wo_checks_template(nullptr);
  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = 0;
  char bom_kind = 'M';
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", number, 99, 0, 0, &bom_kind, "",
                                  "01ASSY", 0, "", ""),
            0);
  ASSERT_GE(dbi_commitx(), 0);
  int handle = -1;
  ASSERT_GE(AOpen(wo_checks_path(bmwocstln_file).c_str(), nullptr, 0, &handle, 0, 0), 0);
  char key[121] = {};
  bmwocstln_rec row;
  std::vector<std::string> keys;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    keys.emplace_back(row.key, 15);
  dbi_close(handle, 0);
  EXPECT_EQ(keys, (std::vector<std::string>{"000042    0010A", "000042    0010M"}));
}

}  // namespace

namespace {

// 01TOP takes the phantom 01PH (1 of 01COMP1), which 01PHS, a phantom
// too, supersedes from day 100 (1 of 01COMP2).
constexpr const char* kWoChecksPhantomSuperseded = R"(
system BMFILESDD "bm/"
system BMLASTWNO "000041"
system ST_INSTAL "NO"
system BMLEVELS "5"
table bmwoh.m
table bmwod.m
table bmmat.m
table bmwocst.m
table bmwocstln.m
table bmassh.m
row
  assembly_key "01TOP"
  phantom "N"
row
  assembly_key "01PH"
  phantom "Y"
table bmassd.m
row
  assembly_key "01TOP                 0010999999"
  component "01PH"
  component_type "P"
  qty_per_bundle 1.0
row
  assembly_key "01PH                  0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 1.0
table stock.m
table bmaltx.m
row
  finished_key "01PH"
  alternative_key "01PHS"
  by_day_key "01PH"
  start_day "000100"
  end_day "999999"
  active "Y"
table bmalth.m
row
  alternative_key "01PHS"
  48 "Y"
table bmaltd.m
row
  line_key "01PHS                 0010999999"
  component "01COMP2"
  component_type "P"
  qty_per_bundle 1.0
)";

// With a bill supersession mode a phantom's superseding bill, itself a
// phantom, is exploded in its place without asking and the kind becomes
// "L"; its lines are the order's "S" cost lines beside the own bill's.
TEST(WorksOrderChecks, APhantomsSupersedingBillIsExplodedInItsPlace) {
  struct wo_checks_phantom_case {
    int mode;
    std::vector<std::string> features;
    char kind;
    std::string component;
    std::vector<std::string> cost_lines;
  } cases[] = {
      {2, {"DA0492"}, 'L', "01COMP2", {}},
      {0, {"DA0492"}, 'N', "01COMP1", {}},
      {2, {"DA0492", "DA0501"}, 'L', "01COMP2", {"000042    0010A", "000042    0010M", "000042    0010S"}},
  };
  for (const wo_checks_phantom_case& c : cases) {
    const fixture::RunCompany company(kWoChecksPhantomSuperseded, "wo_checks_phantom_superseded", c.features);
    bmwoh_rec templ;
    bmwoh_init(&templ);
    std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01TOP", 5);
    std::memcpy(reinterpret_cast<char*>(&templ) + 240, "01/01/26", 8);
    templ.quantity_required = 1;
    bmwoh_xstruct extension{};
    char number[11] = {};
    int lines = 0;
    char bom_kind = 0;
    ASSERT_GE(dbi_beginx(), 0);
    ASSERT_EQ(mr_works_order_create(&templ, &extension, &lines, 0, 0, "mr_mrp_orders", number, 0, c.mode, 0,
                                    &bom_kind, "", "", 0, "", ""),
              0)
        << c.mode;
    ASSERT_GE(dbi_commitx(), 0);
    EXPECT_EQ(bom_kind, c.kind) << c.mode;
    int handle = -1;
    ASSERT_GE(AOpen(wo_checks_path(bmwod_file).c_str(), nullptr, 0, &handle, 0, 0), 0);
    char key[121] = {};
    bmwod_rec line;
    ASSERT_GE(ARead(handle, readmode::first, key, 1, lockflag::none, &line, sizeof line), 0);
    dbi_close(handle, 0);
    EXPECT_EQ(std::string(line.warehouse, 7), c.component) << c.mode;
    if (c.cost_lines.empty()) continue;
    ASSERT_GE(AOpen(wo_checks_path(bmwocstln_file).c_str(), nullptr, 0, &handle, 0, 0), 0);
    std::memset(key, 0, sizeof key);
    bmwocstln_rec row;
    std::vector<std::string> keys;
    for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
         mode = readmode::next)
      keys.emplace_back(row.key, 15);
    dbi_close(handle, 0);
    EXPECT_EQ(keys, c.cost_lines);
  }
}

}  // namespace

namespace {

// 01ASSY takes 2 of 01COMP1; both have stock rows.
constexpr const char* kWoChecksHeldStock = R"(
system BMFILESDD "bm/"
system BMLASTWNO "000041"
system ST_INSTAL "YES"
system STCOSTTYPE "S"
system BMLEVELS "5"
system BMLEADTIME "NO"
system BMMULTUNIT "NO"
table bmwoh.m
table bmwod.m
table bmmat.m
table bmassh.m
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01COMP1"
  component_type "P"
  qty_per_bundle 2.0
table stock.m
row
  warehouse "01"
  product "ASSY"
row
  warehouse "01"
  product "COMP1"
)";

// An operator's run meeting a component's stock row held by another user
// reads it again until it is free, with no pop-up waiting for a key while
// the order's transaction is open; held past the wait, the order stops
// with stock_locked and nothing of it stands.
TEST(WorksOrderChecks, AHeldStockRowIsWaitedOnWithoutAPopUp) {
  fixture::RunCompany company(kWoChecksHeldStock, "wo_checks_held_stock");
  company.script("");
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "1", 1);  // the other user's 0.3 seconds fit in it
  char number[11] = {};
  int status = 1;
  fixture::while_row_held_for(company.file("st/stock.m"), "01COMP1               ", 300, [&] {
    status = wo_checks_create(wo_checks_template(nullptr), 0, number, 99);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(wo_checks_count(bmwod_file), 1);
  fixture::while_row_held_elsewhere(company.file("st/stock.m"), "01COMP1               ", [&] {
    status = wo_checks_create(wo_checks_template(nullptr), 0, number, 99);
  });
  set_run_attended(false);
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(status, wo_create::stock_locked);
  EXPECT_EQ(wo_checks_count(bmwoh_file), 1) << "only the first order stands";
  EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
}

}  // namespace

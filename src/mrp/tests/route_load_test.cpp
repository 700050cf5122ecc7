// The route load into works-order operations, through the works-order
// creation's route flag and on its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/scheduling_files/ws_route_details.h"
#include "src/mrp/scheduling_files/ws_wo_details.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/route_load.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/mrp/works_orders/wo_record_init.h"
#include "tools/table_opens.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// 01ASSY's route: 010 (scrap 10 %, on machine MC1), 020 (scrap 20 %), the
// parallel 020A and 030 (no scrap). 01BARE has a route header and no lines
// (the next lines belong to 01OTHER).
constexpr const char* kRouteCompany = R"(
system BMFILESDD "bm/"
system WSFILESDD "ws/"
system BMLASTWNO "000041"
system ST_INSTAL "NO"
system BMLEVELS "5"
table bmwoh.m
table bmwod.m
table bmmat.m
table bmassh.m
table bmassd.m
table stock.m
table wswop.m
table wsrouth.m
row
  route_key "01ASSY"
  batch_size 25.0
  batch_mode "B"
  spec_number "SPEC-7"
row
  route_key "01BARE"
table wsroutd.m
row
  route_key "01ASSY                010 "
  36 "Cut"
  144 "MC1"
  156 "M"
  194 10.0
row
  route_key "01ASSY                020 "
  194 20.0
row
  route_key "01ASSY                020A"
  194 50.0
row
  route_key "01ASSY                030 "
row
  route_key "01OTHER               010 "
table wsmc.m
row
  code "MC1"
  24 "Press one"
table wswc.m
table wsem.m
table wssk.m
table wsroutx.m
table wswox.m
)";

double route_test_double(const void* row, int offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(row) + offset, sizeof value);
  return value;
}

int route_test_open(int file) {
  const std::string path = std::string(FilePrefix(file)) + FileName(file);
  int handle = -1;
  EXPECT_GE(AOpen(path.c_str(), nullptr, 2, &handle, 0, 0), 0) << path;
  return handle;
}

std::vector<wswop_rec> route_test_operations() {
  std::vector<wswop_rec> rows;
  const int handle = route_test_open(wswop_file);
  char key[121] = {};
  wswop_rec row;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

bmwoh_rec route_test_create(const char* assembly) {
  bmwoh_rec templ;
  bmwoh_init(&templ);
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, assembly, std::strlen(assembly));
  templ.quantity_required = 100;
  reinterpret_cast<char*>(&templ)[422] = '0';
  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = 0;
  char bom_kind = 0;
  EXPECT_GE(dbi_beginx(), 0);
  EXPECT_EQ(mr_works_order_create(&templ, &extension, &lines, 1, 0, "mr_mrp_orders", number, 0, 0, 0, &bom_kind,
                                  "", "", 0, "", ""),
            0);
  EXPECT_GE(dbi_commitx(), 0);
  bmwoh_rec header{};
  const int headers = route_test_open(bmwoh_file);
  char key[121];
  std::snprintf(key, sizeof key, "%s", number);
  EXPECT_GE(ARead(headers, readmode::exact, key, 1, lockflag::none, &header, sizeof header), 0);
  dbi_close(headers, 0);
  return header;
}

TEST(RouteLoad, OperationsWithScrapCarriedForward) {
  const fixture::RunCompany company(kRouteCompany, "route_load_ops");
  const bmwoh_rec header = route_test_create("01ASSY");
  const std::vector<wswop_rec> operations = route_test_operations();
  ASSERT_EQ(operations.size(), 4u);
  const char* keys[] = {"000042    010 ", "000042    020 ", "000042    020A", "000042    030 "};
  const double quantities[] = {100, 90, 90, 72};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::string(operations[i].key, 14), keys[i]);
    EXPECT_EQ(route_test_double(&operations[i], 366), quantities[i]) << keys[i];
    int sequence;
    std::memcpy(&sequence, reinterpret_cast<const char*>(&operations[i]) + 306, sizeof sequence);
    EXPECT_EQ(sequence, i);
  }
  const char* first = reinterpret_cast<const char*>(&operations[0]);
  EXPECT_EQ(std::string(first + 34, 3), "Cut");
  EXPECT_EQ(std::string(first + 142, 3), "MC1");
  EXPECT_EQ(std::string(first + 156, 9), "Press one");
  EXPECT_EQ(std::string(first + 374, 3), "MC1") << "resource 1 is a machine";

  const char* bytes = reinterpret_cast<const char*>(&header);
  int count;
  std::memcpy(&count, bytes + 812, sizeof count);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::string(bytes + 416, 4), "030 ");
  EXPECT_EQ(route_test_double(&header, 704), 25.0) << "a zero batch size takes the route's";
  EXPECT_EQ(bytes[816], 'B');
  EXPECT_EQ(std::string(bytes + 444, 6), "SPEC-7");
}

// The route's resource descriptions are read through tables opened once for
// the load, however many of its lines name the resource.
TEST(RouteLoad, ResourceTablesOpenedOnceALoad) {
  std::string text = kRouteCompany;
  for (const char* line : {"020 \"\n  194 20.0\n", "020A\"\n  194 50.0\n", "030 \"\n"}) {
    const std::string plain = std::string("route_key \"01ASSY                ") + line;
    text.replace(text.find(plain), plain.size(), plain + "  144 \"MC1\"\n  156 \"M\"\n");
  }
  const fixture::RunCompany company(text, "route_load_opens");
  const std::string machines = std::string(FilePrefix(wsmc_file)) + FileName(wsmc_file);
  fixture::TableOpens opens(machines);
  ASSERT_TRUE(opens.watching());
  dbi_close(dbi_open(machines.c_str(), 0, 0, 0), 0);
  const int one_open = opens.count();
  ASSERT_GT(one_open, 0);
  bmwoh_rec header;
  bmwoh_init(&header);
  std::memcpy(header.order_number, "000078    ", 10);
  header.quantity_required = 10;
  char key[24] = "01ASSY";
  const int operations = route_test_open(wswop_file);
  EXPECT_EQ(route_load(key, &header, nullptr, 0, -1, operations), 0);
  dbi_close(operations, 0);
  EXPECT_EQ(opens.count(), one_open);
  const std::vector<wswop_rec> loaded = route_test_operations();
  ASSERT_EQ(loaded.size(), 4u);
  for (const wswop_rec& operation : loaded)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&operation) + 156, 9), "Press one");
}

TEST(RouteLoad, RouteWithoutLinesAndMissingRoute) {
  const fixture::RunCompany company(kRouteCompany, "route_load_none");
  const bmwoh_rec header = route_test_create("01BARE");
  const char* bytes = reinterpret_cast<const char*>(&header);
  int count;
  std::memcpy(&count, bytes + 812, sizeof count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(std::string(bytes + 416, 2), std::string(" \0", 2));
  EXPECT_TRUE(route_test_operations().empty());

  bmwoh_rec order = header;
  char missing[24] = "01NOROUTE";
  const int operations = route_test_open(wswop_file);
  EXPECT_EQ(route_load(missing, &order, nullptr, 0, -1, operations), kRouteMissing);
  dbi_close(operations, 0);
  EXPECT_TRUE(route_test_operations().empty());
}

}  // namespace

namespace {

// 01ASSY's route is superseded from day 100 by V2NEW (one operation 050);
// V2ALT is a plain alternative (one operation 060).
constexpr const char* kRouteAlternatives = R"(
table bmwocst.m
table wsaltrx.m
row
  finished_key "01ASSY"
  alternative_key "V2NEW"
  by_day_key "01ASSY"
  start_day "000100"
  end_day "999999"
  active "Y"
table wsaltrh.m
row
  route_key "V2NEW"
row
  route_key "V2ALT"
table wsaltrd.m
row
  route_key "V2NEW                 050 "
row
  route_key "V2ALT                 060 "
)";

std::string route_test_create_chosen(int supersession, char kind, const char* alternative) {
  bmwoh_rec templ;
  bmwoh_init(&templ);
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01ASSY", 6);
  std::memcpy(reinterpret_cast<char*>(&templ) + 240, "01/01/26", 8);
  templ.quantity_required = 100;
  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = 0;
  char bom_kind = 'N';
  EXPECT_GE(dbi_beginx(), 0);
  EXPECT_EQ(mr_works_order_create(&templ, &extension, &lines, 1, 0, "mr_mrp_orders", number, 0, 0, supersession,
                                  &bom_kind, "", "", kind, "", alternative),
            0);
  EXPECT_GE(dbi_commitx(), 0);
  std::string keys;
  for (const wswop_rec& operation : route_test_operations()) keys += std::string(operation.key + 10, 4) + ";";
  return keys;
}

}  // namespace

// With alternative routes installed the order's operations come from the
// route chosen: the superseding route in force when the supersession mode
// takes it, a given alternative, or the item's own.
TEST(RouteLoad, SupersedingAndAlternativeRoutes) {
  struct route_case {
    int supersession;
    char kind;
    const char* alternative;
    std::string operations;
  } cases[] = {{2, 0, "", "050 ;"}, {0, 0, "", "010 ;020 ;020A;030 ;"}, {0, 'A', "V2ALT", "060 ;"}};
  for (const route_case& c : cases) {
    const fixture::RunCompany company(std::string(kRouteCompany) + kRouteAlternatives, "route_load_alt",
                                      {"DA0492"});
    EXPECT_EQ(route_test_create_chosen(c.supersession, c.kind, c.alternative), c.operations) << c.operations;
  }
}

// On its own, a day to look on takes the superseding route into the key
// (without asking for a supersession mode below 0) and answers 1.
TEST(RouteLoad, SupersedingRouteTakenByDay) {
  const fixture::RunCompany company(std::string(kRouteCompany) + kRouteAlternatives, "route_load_day", {"DA0492"});
  bmwoh_rec header;
  bmwoh_init(&header);
  std::memcpy(header.order_number, "000077    ", 10);
  header.quantity_required = 10;
  const bmwoh_xstruct extension{};
  char key[24] = "01ASSY";
  ASSERT_GE(dbi_beginx(), 0);
  const int operations = route_test_open(wswop_file);
  EXPECT_EQ(route_load(key, &header, &extension, 150, -1, operations), 1);
  dbi_close(operations, 0);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_EQ(std::string(key), "V2NEW                 ");
  ASSERT_EQ(route_test_operations().size(), 1u);
}

// A works-order batch size that differs from the route's is the operator's
// choice: F9 takes the route's 25, F1 keeps the order's 10.
TEST(RouteLoad, DifferingBatchSizeAsked) {
  const struct {
    const char* keys;
    double batch;
  } cases[] = {{"<F9>\n", 25.0}, {"<F1>\n", 10.0}};
  for (const auto& c : cases) {
    const fixture::RunCompany company(kRouteCompany, "route_load_batch", {}, c.keys);
    bmwoh_rec header;
    bmwoh_init(&header);
    std::memcpy(header.order_number, "000078    ", 10);
    header.quantity_required = 10;
    const double batch = 10;
    std::memcpy(reinterpret_cast<char*>(&header) + 704, &batch, sizeof batch);
    const bmwoh_xstruct extension{};
    char key[24] = "01ASSY";
    ASSERT_GE(dbi_beginx(), 0);
    const int operations = route_test_open(wswop_file);
    EXPECT_EQ(route_load(key, &header, &extension, 0, -1, operations), 0);
    dbi_close(operations, 0);
    dbi_abortx();
    EXPECT_EQ(route_test_double(&header, 704), c.batch) << c.keys;
  }
}

// So is a batch mode: F9 takes the route's, F1 keeps the order's, and an
// order's blank mode takes the route's unasked.
TEST(RouteLoad, DifferingBatchModeAsked) {
  const struct {
    char mode;
    const char* keys;
    char taken;
  } cases[] = {{'S', "<F9>\n", 'B'}, {'S', "<F1>\n", 'S'}, {' ', "", 'B'}};
  for (const auto& c : cases) {
    const fixture::RunCompany company(kRouteCompany, "route_load_mode", {}, c.keys);
    bmwoh_rec header;
    bmwoh_init(&header);
    std::memcpy(header.order_number, "000079    ", 10);
    header.quantity_required = 10;
    reinterpret_cast<char*>(&header)[816] = c.mode;
    const bmwoh_xstruct extension{};
    char key[24] = "01ASSY";
    ASSERT_GE(dbi_beginx(), 0);
    const int operations = route_test_open(wswop_file);
    EXPECT_EQ(route_load(key, &header, &extension, 0, -1, operations), 0);
    dbi_close(operations, 0);
    dbi_abortx();
    EXPECT_EQ(reinterpret_cast<const char*>(&header)[816], c.taken) << c.keys;
    if (c.mode != ' ') {
      EXPECT_NE(company.capture().find("batch mode differs"), std::string::npos) << company.capture();
    }
  }
}

// The load runs under its own application, so its pop-ups show its own key
// legend whoever calls it, and the caller's application comes back on every
// return, the route found or not.
TEST(RouteLoad, RunsUnderItsOwnApplication) {
  const fixture::RunCompany company(kRouteCompany, "route_load_application", {}, "<F1>\n");
  setapp("mr", "mr_mrp_orders", 10);
  bmwoh_rec header;
  bmwoh_init(&header);
  std::memcpy(header.order_number, "000080    ", 10);
  header.quantity_required = 10;
  const double batch = 10;
  std::memcpy(reinterpret_cast<char*>(&header) + 704, &batch, sizeof batch);
  char key[24] = "01ASSY", missing[24] = "01NOROUTE";
  ASSERT_GE(dbi_beginx(), 0);
  const int operations = route_test_open(wswop_file);
  EXPECT_EQ(route_load(key, &header, nullptr, 0, -1, operations), 0);
  EXPECT_EQ(std::string(Get_module()) + "/" + Getc_appid(), "mr/mr_mrp_orders");
  EXPECT_EQ(route_load(missing, &header, nullptr, 0, -1, operations), kRouteMissing);
  EXPECT_EQ(std::string(Get_module()) + "/" + Getc_appid(), "mr/mr_mrp_orders");
  dbi_close(operations, 0);
  dbi_abortx();
  EXPECT_NE(company.capture().find("F1 Keep the works order's   F9 Take the route's"), std::string::npos)
      << company.capture();
}

namespace {

// 01ASSY's operations 010 and 020 are the route's operations 1 and 2: 010
// has a description line and two materials, 020 a tool; operation 3 (no
// line of the route) has a material that nothing copies.
constexpr const char* kRouteDetails = R"(
table wsroutd.m
row
  route_key "01ASSY                010 "
  202 1
row
  route_key "01ASSY                020 "
  202 2
table wsroutx.m
row
  key "01ASSY                0001D000"
  38 "CHECK THE JIG"
row
  key "01ASSY                0001M000"
  38 "01COMP1"
  62 2.5
  70 4.0
  78 "BOLTS"
row
  key "01ASSY                0001M001"
  38 "01COMP2"
row
  key "01ASSY                0002T000"
  38 "DRILL"
  50 1.0
row
  key "01ASSY                0003M000"
  38 "NOT COPIED"
table wsroute.m
table wsroutm.m
row
  key "01ASSY                0001M000"
  item "SEPARATE"
table wsroutt.m
table wswoe.m
table wswom.m
table wswot.m
)";

// The order's details as stored in the combined table: key and the text
// that follows the six zero bytes.
std::vector<std::string> route_test_order_details() {
  std::vector<std::string> found;
  const int handle = route_test_open(wswox_file);
  char key[121] = {};
  wswox_rec row;
  for (int mode = readmode::first; ARead(handle, mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    found.push_back(std::string(row.key, 18) + "/" + row.fields);
  dbi_close(handle, 0);
  return found;
}

}  // namespace

// Each operation's description lines, materials and tools go with it,
// keyed by the operation's place in the order and numbered from 0 per kind;
// a material keeps its quantities and text, with no date yet.
TEST(RouteLoad, OperationDetailsCopiedWithTheirOperation) {
  std::string text = kRouteCompany;
  text.replace(text.find("table wsroutd.m"), text.find("table wsmc.m") - text.find("table wsroutd.m"), "");
  text.replace(text.find("table wsroutx.m\n"), std::strlen("table wsroutx.m\n"), "");
  const fixture::RunCompany company(text + kRouteDetails, "route_load_details");
  route_test_create("01ASSY");
  EXPECT_EQ(route_test_order_details(), (std::vector<std::string>{"000042    0000D000/CHECK THE JIG",
                                                                  "000042    0000M000/01COMP1",
                                                                  "000042    0000M001/01COMP2",
                                                                  "000042    0001T000/DRILL"}));
  const int handle = route_test_open(wswox_file);
  char key[121] = "000042    0000M000";
  wswox_rec row{};
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row), 0);
  dbi_close(handle, 0);
  wswom_rec material{};
  std::memcpy(material.key, row.key, sizeof row.key);
  std::memcpy(reinterpret_cast<char*>(&material) + 20, row.fields, sizeof material - 20);
  EXPECT_EQ(double{material.first_amount}, 2.5);
  EXPECT_EQ(double{material.second_amount}, 4.0);
  EXPECT_STREQ(material.description, "BOLTS");
  EXPECT_EQ(std::string(material.code, 9), std::string(8, ' ') + '\0');
  EXPECT_EQ(int{material.number}, 0);
}

// In the separate layout the details come from the route's own tables and
// go to the order's table of each kind.
TEST(RouteLoad, OperationDetailsInTheSeparateTables) {
  std::string text = kRouteCompany;
  text.replace(text.find("table wsroutd.m"), text.find("table wsmc.m") - text.find("table wsroutd.m"), "");
  text.replace(text.find("table wsroutx.m\n"), std::strlen("table wsroutx.m\n"), "");
  const fixture::RunCompany company(text + kRouteDetails, "route_load_details_separate", {"DA0459"});
  route_test_create("01ASSY");
  EXPECT_TRUE(route_test_order_details().empty());
  const int handle = route_test_open(wswom_file);
  char key[121] = {};
  wswom_rec material{};
  ASSERT_GE(ARead(handle, readmode::first, key, 1, lockflag::none, &material, sizeof material), 0);
  EXPECT_EQ(std::string(material.key, 18), "000042    0000M000");
  EXPECT_STREQ(material.text, "SEPARATE");
  EXPECT_LT(ARead(handle, readmode::next, key, 1, lockflag::none, &material, sizeof material), 0);
  dbi_close(handle, 0);
}

// An alternative route's details come from the alternative route tables,
// which the route detail routines leave once the load is done.
TEST(RouteLoad, AlternativeRouteDetailsFromItsOwnTables) {
  const std::string tables = R"(
table wsaltre.m
table wsaltrm.m
row
  key "V2ALT                 0000M000"
  item "ALTERNATE"
table wsaltrt.m
table wsroute.m
table wsroutm.m
table wsroutt.m
table wswoe.m
table wswom.m
table wswot.m
)";
  const fixture::RunCompany company(std::string(kRouteCompany) + kRouteAlternatives + tables, "route_load_alt_details",
                                    {"DA0459", "DA0492"});
  EXPECT_EQ(route_test_create_chosen(0, 'A', "V2ALT"), "060 ;");
  EXPECT_EQ(wsrout_handle(1), FileHandle(wsroutm_file, 2));
  const int handle = route_test_open(wswom_file);
  char key[121] = {};
  wswom_rec material{};
  ASSERT_GE(ARead(handle, readmode::first, key, 1, lockflag::none, &material, sizeof material), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(std::string(material.key, 18), "000042    0000M000");
  EXPECT_STREQ(material.text, "ALTERNATE");
}

// With project posting and a project on the order, each operation takes the
// route line's analysis, its blanks filled by the settings (the operation
// analysis: set-up and run codes, no labour codes); without a project the
// analysis stays empty.
TEST(RouteLoad, OperationAnalysisFromTheRouteLine) {
  const std::string posting = R"(
system PR_INSTAL "YES"
system BM_INSTAL "YES"
system BMPRPOST "YES"
system WS_INSTAL "YES"
system WSPRPOST "YES"
system WSPROPANAL "OPERATION"
system WSPROPSET "E0-00"
system WSPROPRUN "E2-02"
table wsroutp.m
table wswoppr.m
)";
  const fixture::RunCompany company(std::string(kRouteCompany) + posting, "route_load_analysis", {"DA0550"});
  {
    // Operation 010's analysis as the route's maintenance keeps it.
    const int lines = route_test_open(wsroutd_file);
    char key[121] = "01ASSY                010 ";
    wsroutd_rec line{};
    ASSERT_GE(ARead(lines, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
    ws_operation_codes codes{};
    std::snprintf(codes.codes[0], sizeof codes.codes[0], "E1-01");
    std::snprintf(codes.codes[3], sizeof codes.codes[3], "L9-99");
    FXSelect(wsroutd_file, -1);
    ASSERT_TRUE(rewritex(wsroutd_file, lines, &line, &codes, key, sizeof line, sizeof codes));
    dbi_close(lines, 0);
  }
  struct analysis_case {
    const char* order;
    const char* project;
    std::vector<std::string> first_codes;  // codes 0, 1 and 3 of operation 010
  };
  for (const analysis_case& c : {analysis_case{"000081    ", "P1", {"E1-01", "E2-02", ""}},
                                 analysis_case{"000082    ", "", {"", "", ""}}}) {
    bmwoh_rec header;
    bmwoh_init(&header);
    std::memcpy(header.order_number, c.order, 10);
    header.quantity_required = 10;
    bmwoh_xstruct extension{};
    std::snprintf(extension.project, sizeof extension.project, "%s", c.project);
    char key[24] = "01ASSY";
    ASSERT_GE(dbi_beginx(), 0);
    const int operations = route_test_open(wswop_file);
    EXPECT_EQ(route_load(key, &header, &extension, 0, -1, operations), 0);
    dbi_close(operations, 0);
    ASSERT_GE(dbi_commitx(), 0);
    FileCloseAll();
    const int raw = dbi_open(company.file("bm/wswoppr.m").c_str(), 0, 0, 0);
    char row_key[121] = {};
    std::snprintf(row_key, sizeof row_key, "%s010   ", c.order);  // blank-padded to the key's 16
    char row[16 + sizeof(ws_operation_codes)] = {};
    ASSERT_GE(dbi_read(raw, readmode::exact, row_key, 1, lockflag::none, row, sizeof row), 0) << c.order;
    dbi_close(raw, 0);
    ws_operation_codes codes{};
    std::memcpy(&codes, row + 16, sizeof codes);
    EXPECT_EQ((std::vector<std::string>{codes.codes[0], codes.codes[1], codes.codes[3]}), c.first_codes) << c.order;
  }
}

// With subcontracted work installed an outwork operation (route line 34
// "Y") takes its route's subcontract details, and a flagged route material
// its flags, keyed as the order's operation and material.
TEST(RouteLoad, SubcontractedWorkGoesWithTheOperation) {
  std::string text = kRouteCompany;
  text.replace(text.find("table wsroutd.m"), text.find("table wsmc.m") - text.find("table wsroutd.m"), "");
  text.replace(text.find("table wsroutx.m\n"), std::strlen("table wsroutx.m\n"), "");
  std::string details = kRouteDetails;
  details.replace(details.find("  202 1\n"), std::strlen("  202 1\n"), "  202 1\n  34 \"Y\"\n");
  details += R"(table wsscrd.m
row
  route "01ASSY"
  operation "010"
  suffix " "
  30 "SUB1"
table wsscrx.m
row
  key "01ASSY                0001M001"
  kind "C"
  flag_34 "Y"
  flag_36 "N"
table wsscwop.m
table wsscwx.m
)";
  const fixture::RunCompany company(text + details, "route_load_subcontract", {"DA0553"});
  route_test_create("01ASSY");
  const std::vector<wsscwop_rec> outwork = fixture::rows_of<wsscwop_rec>(company.file("ws/wsscwop.m"));
  ASSERT_EQ(outwork.size(), 1u);
  EXPECT_EQ(std::string(outwork[0].key, 14), "000042    010 ");
  EXPECT_EQ(std::string(outwork[0].subcontractor, 4), "SUB1");
  const std::vector<wsscwx_rec> flags = fixture::rows_of<wsscwx_rec>(company.file("ws/wsscwx.m"));
  ASSERT_EQ(flags.size(), 1u);
  EXPECT_EQ(std::string(flags[0].key, 18), "000042    0000M001");
  const std::string kept{flags[0].kind, flags[0].flag_22, flags[0].flag_24};
  EXPECT_EQ(kept, "CYN");
}

// A detail that cannot be written fails the load and with it the order: the
// caller's transaction undone leaves neither header nor operations.
TEST(RouteLoad, DetailThatCannotBeWrittenFailsTheOrder) {
  std::string text = kRouteCompany;
  text.replace(text.find("table wsroutd.m"), text.find("table wsmc.m") - text.find("table wsroutd.m"), "");
  text.replace(text.find("table wsroutx.m\n"), std::strlen("table wsroutx.m\n"), "");
  text += kRouteDetails;
  // The order's first description is on file already.
  text.replace(text.find("table wswox.m\n"), std::strlen("table wswox.m\n"),
               "table wswox.m\nrow\n  key \"000042    0000D000\"\n");
  const fixture::RunCompany company(text, "route_load_detail_fails");
  bmwoh_rec templ;
  bmwoh_init(&templ);
  std::memcpy(reinterpret_cast<char*>(&templ) + 12, "01ASSY", 6);
  templ.quantity_required = 100;
  bmwoh_xstruct extension{};
  char number[11] = {};
  int lines = 0;
  char bom_kind = 0;
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_LT(mr_works_order_create(&templ, &extension, &lines, 1, 0, "mr_mrp_orders", number, 0, 0, 0, &bom_kind, "",
                                  "", 0, "", ""),
            0);
  dbi_abortx();
  EXPECT_TRUE(route_test_operations().empty());
  const int headers = route_test_open(bmwoh_file);
  char key[121] = {};
  bmwoh_rec header{};
  EXPECT_LT(ARead(headers, readmode::first, key, 1, lockflag::none, &header, sizeof header), 0) << "no header";
  dbi_close(headers, 0);
}

// The transport demand of an order following its stored lines, at order
// level and at line level, with the re-planning marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/tests/line_store_fixture.h"
#include "src/orderlines/transport_demand/line_transport_plan.h"
#include "src/release/tests/transport_stock.h"
#include "src/release/transport/transport_tables.h"
#include "src/stock/rows/stock_key.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Checks how adding, amending or removing an order line moves the weight and volume on its
// transport demand, and when an existing plan is marked for re-planning. Most tests build a
// company from demand_fixture, describe the line now and as it was read in a StoredLine, call
// update, and read the stored rows back with read_row. At order level the demand moves by the
// difference between the two states, so the old values matter as much as the new ones. One test
// goes through line_store instead, and the last runs the update inside a database transaction.
const std::vector<std::string> planning = {"DA0746", "DA0820"};

// Stock 01/P1: 2 weight and 24 volume a unit; 02/P1: 10 and 1. Order ORD1
// with its order-level demand row (100, 1000), line 1's demand row, both in
// batch 00000001, and line 1's plan when asked.
std::string demand_fixture(const std::string& lock, const std::string& plans = "") {
  // The lock text lands between the quotes of OPTPLNLOCK, so an empty string gives a blank
  // setting. The opordtp.m table must stay last, because plans is appended straight after it and
  // its rows belong to whichever table was named last.
  return std::string(R"(
system OPTPLTYP01 "WEIGHT"
system OPTPLTYP02 "VOLUME"
system OPTPLNLOCK ")") + lock + "\"\n" + transport_stock_p1 + R"(
row
warehouse "02"
product "P1"
weight 10.0
low_weight 10.0
dimensions 1.0
1234 1.0
1242 1.0
table ophead.m
row
order_no "ORD1"
table ophdtp.m
table optrnsd.m
row
key "ORD1"
batch_load_drop "00000001LOAD0001001"
450 100.0
458 1000.0
row
key "ORD1         1"
batch_load_drop "00000001LOAD0001002"
450 50.0
458 500.0
table tpexpb.m
row
batch "00000001"
status "1"
table opldhd.m
row
key "00000001LOAD0001"
status "1"
table opordtp.m
)" + plans;
}

// Line 1 of ORD1 now and as it was read.
struct StoredLine {
  ophead_rec header{};
  ophead_xstruct header_ext{};
  opdet_rec line{};
  opdet_xstruct ext{};
  line_summary before{};
  // An old_qty of 0 describes a new line, as nothing is then withdrawn for the old state. Tests
  // may still alter line, ext and before until update is called.
  StoredLine(char level, char order_status, const char* warehouse, double qty, double old_qty) {
    set_row_text(header.order_no, "ORD1");
    header_ext.planning_level[0] = level;
    header_ext.planning_status[0] = order_status;
    opdet_set_key(line, "ORD1", 1);
    line.line_type[0] = opdet_line_type::stock;
    set_row_text(line.warehouse, warehouse);
    set_row_text(line.product, "P1");
    line.qty_ordered = qty;
    set_row_text(ext.planning_required, "Y");
    before.qty_ordered = old_qty;
    set_stock_key(before.stock_key, "01", "P1");
    // The line as read counts as planned, so its old quantity comes off the demand even when ext
    // now says N.
    before.ext_text[0] = 'Y';
  }
  void update(int change) {
    line_transport_plan_update("ORD1", header, header_ext, line, ext, before, change);
  }
};

template <class Row>
bool read_row(int file, const char* key_text, Row* row) {
  char key[121];
  // Keys are padded to 14 characters, ten of order number and four of line number; ORD1 alone
  // therefore finds the order-level row, whose line number is blank.
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  return FileRead(file, 1, "D", 1, key, 0, row, 0) == 1;
}

std::string batch_status() {
  tpexpb_rec row{};
  return read_row(tpexpb_file, "00000001", &row) ? row.status : "none";
}

// Reads the status from the file, not from the test's own copy. The fixture stores ORD1 without
// one, so an empty answer means that no status was written, while "none" means that the row could
// not be read.
std::string stored_header_status() {
  char key[121] = "ORD1      ";
  ophead_rec header{};
  ophead_xstruct ext{};
  FXSelect(ophead_file, 1034);
  if (!FileReadx(ophead_file, 1, -1, "D", 1, key, 0, &header, &ext, 0, 0, sizeof ext)) return "none";
  return ext.planning_status;
}

}  // namespace

// From the starting 100 and 1000 the old quantity is taken off and the new one added if still
// planned. Going from 5 to 3 gives 100 - 10 + 6 = 96 and 1000 - 120 + 72 = 952. Moving 2 units
// from warehouse 01 to 02 gives 100 - 4 + 20 = 116 and 1000 - 48 + 2 = 954, though the quantity is
// the same.
TEST(LineTransportPlan, OrderLevelDemandFollowsTheLine) {
  const struct {
    const char* what;
    const char* warehouse;
    double qty, old_qty;
    char type;
    char planned;
    int change;
    double weight, volume;  // of the order's demand row afterwards
  } cases[] = {
      {"new planned line", "01", 5, 0, 'P', 'Y', 0, 110, 1120},
      {"new line not planned", "01", 5, 0, 'P', 'N', 0, 100, 1000},
      {"quantity down", "01", 3, 5, 'P', 'Y', 1, 96, 952},
      {"line removed", "01", 5, 5, 'D', 'Y', 1, 90, 880},
      {"warehouse only changed", "02", 2, 2, 'P', 'Y', 1, 116, 954},
      {"nothing changed", "01", 2, 2, 'P', 'Y', 1, 100, 1000},
  };
  for (const auto& k : cases) {
    fixture::RunCompany company(demand_fixture(""), "order_demand", planning);
    StoredLine stored('0', '0', k.warehouse, k.qty, k.old_qty);
    stored.line.line_type[0] = k.type;
    stored.ext.planning_required[0] = k.planned;
    stored.update(k.change);
    optrnsd_rec demand{};
    ASSERT_TRUE(read_row(optrnsd_file, "ORD1", &demand)) << k.what;
    EXPECT_DOUBLE_EQ(demand.quantities[0], k.weight) << k.what;
    EXPECT_DOUBLE_EQ(demand.quantities[1], k.volume) << k.what;
    EXPECT_STREQ(stored.header_ext.planning_status, "0") << k.what;
    EXPECT_EQ(batch_status(), "1") << k.what;
  }
}

// The quantity falls from 5 to 3 in each case, so only the status and the lock setting decide:
// with a blank lock status 2 goes back to 3 and status 1 stays, while with YES status 1 goes back
// too.
TEST(LineTransportPlan, OrderLevelPlanGoesBackByStatusAndLockSetting) {
  const struct {
    char status;
    const char* lock;
    const char* status_after;
  } cases[] = {{'2', "", "3"}, {'1', "", "1"}, {'1', "YES", "3"}};
  for (const auto& k : cases) {
    fixture::RunCompany company(demand_fixture(k.lock), "order_replan", planning, "<ENTER>\n");
    StoredLine stored('0', k.status, "01", 3, 5);
    stored.update(1);
    const bool sent_back = std::strcmp(k.status_after, "3") == 0;
    EXPECT_STREQ(stored.header_ext.planning_status, k.status_after) << k.status << k.lock;
    // A plan sent back must show 3 in the stored header and in the batch as well as in memory;
    // otherwise neither row changes.
    EXPECT_EQ(stored_header_status(), sent_back ? "3" : "") << k.status << k.lock;
    EXPECT_EQ(batch_status(), sent_back ? "3" : "1") << k.status << k.lock;
  }
  // A demand row that is not there yet is not made here.
  fixture::RunCompany company(demand_fixture(""), "order_no_demand", planning);
  StoredLine other('0', '2', "01", 5, 0);
  set_row_text(other.header.order_no, "ORD2");
  other.update(0);
  optrnsd_rec demand{};
  EXPECT_FALSE(read_row(optrnsd_file, "ORD2", &demand));
  EXPECT_STREQ(other.header_ext.planning_status, "2");
}

// At line level the line's own row is refilled from the whole quantity, not moved by a difference:
// 3 units give 6, not 50 - 4. A removed line that was planned keeps its row with the old 50,
// marked D, and line and batch go to 3. If it was not yet planned, or is taken out of planning at
// status 1, the row goes and the batch stays at 1.
TEST(LineTransportPlan, LineLevelWithdrawsOrRefillsTheLinesDemand) {
  const std::string plan = "row\nkey \"ORD1         1\"\npriority 4\n";
  const struct {
    const char* what;
    char type;
    char planned;
    char status;
    double qty;
    bool plan_as_read;   // the plan row was read with the line
    const char* status_after;
    const char* action;  // of the line's demand row; null: gone
    double weight;       // of the line's demand row
    const char* batch;
  } cases[] = {
      {"removed, planned", 'D', 'Y', '2', 5, true, "3", "D", 50, "3"},
      {"removed, not yet planned", 'D', 'Y', '0', 5, true, "0", nullptr, 0, "1"},
      {"taken out of planning", 'P', 'N', '1', 5, true, "0", nullptr, 0, "1"},
      {"quantity changed, planned", 'P', 'Y', '2', 3, true, "3", "", 6, "3"},
      {"plan changed, in batch", 'P', 'Y', '1', 5, false, "1", "", 10, "1"},
      {"nothing changed", 'P', 'Y', '2', 5, true, "2", "", 50, "1"},
  };
  for (const auto& k : cases) {
    fixture::RunCompany company(demand_fixture("", plan), "line_demand", planning, "<ENTER>\n");
    StoredLine stored('1', '0', "01", k.qty, 5);
    stored.line.line_type[0] = k.type;
    stored.ext.planning_required[0] = k.planned;
    stored.ext.planning_status[0] = k.status;
    opordtp_rec read{};
    ASSERT_TRUE(read_row(opordtp_file, "ORD1         1", &read));
    // Without this copy the old plan is all zeros and differs from the stored row, which counts as
    // a changed plan: the demand is refilled to 5 * 2 = 10 although the quantity is unchanged.
    if (k.plan_as_read) std::memcpy(stored.before.order_type_row, &read, sizeof read);
    stored.update(1);
    EXPECT_STREQ(stored.ext.planning_status, k.status_after) << k.what;
    optrnsd_rec demand{};
    const bool kept = read_row(optrnsd_file, "ORD1         1", &demand);
    EXPECT_EQ(kept, k.action != nullptr) << k.what;
    if (kept) {
      EXPECT_STREQ(demand.action, k.action) << k.what;
      EXPECT_DOUBLE_EQ(demand.quantities[0], k.weight) << k.what;
    }
    EXPECT_EQ(batch_status(), k.batch) << k.what;
    optrnsd_rec order_demand{};
    ASSERT_TRUE(read_row(optrnsd_file, "ORD1", &order_demand));
    EXPECT_DOUBLE_EQ(order_demand.quantities[0], 100) << k.what;
  }
  // A new line at line level waits for the planner's export.
  fixture::RunCompany company(demand_fixture(""), "line_new", planning);
  // The fixture's 50 must survive; a refill from the 5 units would have given 10.
  StoredLine fresh('1', '0', "01", 5, 0);
  fresh.update(0);
  optrnsd_rec demand{};
  ASSERT_TRUE(read_row(optrnsd_file, "ORD1         1", &demand));
  EXPECT_DOUBLE_EQ(demand.quantities[0], 50);
}

// Each store starts from the weight the one before left: 100 - 4 = 96, 96 + 2 = 98, 98 - 6 = 92.
// The last takes off 3 units, not 5, because the file holds the amended quantity by then.
TEST(LineTransportPlan, StoringLinesMovesTheOrdersDemand) {
  // Line 1 (5 of 01/P1, planned) is stored amended to 3, a new planned line
  // of 1 is added, then line 1 is removed.
  fixture::RunCompany company(demand_fixture("") + "table opdmsup.m\ntable opdttp.m\n" + line_store_tables + R"(row
order_no "ORD1"
lineno "   1"
16 "P"
warehouse "01"
product "P1"
qty_ordered 5.0
)",
                              "store_demand", planning);
  OrderContexts c(order_mode::load_orders, 2);
  c.header_ext.planning_level[0] = planning_level::by_order;
  c.header_ext.planning_status[0] = planning_status::not_in_batch;
  stock_context stock{};
  const auto order_demand = [] {
    optrnsd_rec demand{};
    EXPECT_TRUE(read_row(optrnsd_file, "ORD1", &demand));
    return demand.quantities[0];
  };
  // The summary has to take the quantity before the test alters the line, since the demand moves
  // by the difference between the two.
  const auto read_line_1 = [&] {
    std::string key = opdet_key("ORD1", 1);
    ASSERT_TRUE(FileRead(opdet_file, 2, "D", 1, key.data(), 1, &c.line.line, 0));
    c.line.reading = -1;
    c.line.row = 1;
    c.line.summary.qty_ordered = c.line.line.qty_ordered;
    set_stock_key(c.line.summary.stock_key, "01", "P1");
    set_row_text(c.line.line_ext.planning_required, "Y");
  };
  read_line_1();
  c.line.line.qty_ordered = 3;
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(order_demand(), 96);

  c.line = line_ctx{};
  c.line.toggle = 1;
  c.line.row = 2;
  c.line.last_line = 1;
  c.line.line = opdet_new();
  c.line.line.line_type[0] = opdet_line_type::stock;
  set_row_text(c.line.line.warehouse, "01");
  set_row_text(c.line.line.product, "P1");
  c.line.line.qty_ordered = 1;
  set_row_text(c.line.line_ext.planning_required, "Y");
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(order_demand(), 98);

  c.line = line_ctx{};
  c.line.toggle = 1;
  read_line_1();
  c.line.line.line_type[0] = opdet_line_type::deleted;
  ASSERT_EQ(line_store(&c.order, &c.line, &stock), -1);
  EXPECT_DOUBLE_EQ(order_demand(), 92);
}

// The order's demand row held by another user while a line is stored (in
// the line's transaction, at a terminal): waited for within the bound,
// asking nothing, and then the transaction fails, so the line is not kept
// without its demand. The run once asked again and again with the rows of
// the transaction held.
TEST(LineTransportPlan, AHeldDemandRowFailsTheLinesTransaction) {
  fixture::RunCompany company(demand_fixture(""), "order_demand_held", planning, "<ENTER>\n<ENTER>\n<ENTER>\n");
  set_run_attended(true);
  // The environment and the attended flag belong to the whole process, so both are put back below
  // before later tests can meet them.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  const char* failed = nullptr;
  fixture::while_row_held_elsewhere(company.file("op/optrnsd.m"), "ORD1          ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    StoredLine stored('0', '0', "01", 5, 0);
    stored.update(0);
    // The failure is noted before the commit, which must then be refused; the 100 read at the end
    // shows that the new line's 10 was not added.
    failed = dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_NE(failed, nullptr);
  EXPECT_EQ(company.capture().find("in use"), std::string::npos) << company.capture();
  optrnsd_rec demand{};
  ASSERT_TRUE(read_row(optrnsd_file, "ORD1", &demand));
  EXPECT_DOUBLE_EQ(demand.quantities[0], 100);
}

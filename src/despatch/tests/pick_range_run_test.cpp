// The range and batch walks of a create run over fixture orders: which
// orders they deliver, what picking them writes, and how held, listed,
// repeated and vanished orders are passed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/create/pick_selection.h"
#include "src/despatch/tests/picking_orders.h"
#include "tools/header_extension.h"
#include "tools/other_process.h"
#include "tools/stored_tables.h"

namespace {

using namespace picking_fixture;

// The create run's range loop: each order found is unlocked, picked and the
// walk goes on. The orders picked.
std::vector<std::string> range_run(pick_run& run) {
  std::vector<std::string> picked;
  run.gosub.call("range_first", [&] { range_first(run); });
  while (run.selection_result == 0) {
    picked.emplace_back(run.header_row.order_no, 7);
    dbi_unlock(run.ophead_handle, 0);
    run.gosub.call("do_order", [&] { do_order(run); });
    run.gosub.call("range_next", [&] { range_next(run); });
  }
  range_walk_end(run);
  return picked;
}

std::vector<std::string> batch_run(pick_run& run) {
  std::vector<std::string> picked;
  run.batch_count = 1;
  for (;;) {
    run.gosub.call("batch_next", [&] { batch_next(run); });
    if (run.selection_result != 0) break;
    picked.emplace_back(run.header_row.order_no, 7);
    run.gosub.call("do_order", [&] { do_order(run); });
  }
  return picked;
}

TEST(PickRangeRun, AnEmptyRangeWalksTheWholeTableAndPicksWhatQualifies) {
  const PickingRunCompany company(orders_f(), "pick_range_run");
  const auto before = headers(company);
  pick_run run;
  start_list(run);
  EXPECT_EQ(range_run(run), std::vector<std::string>{"0000100"});
  const auto rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].list_no, pick_key_length), "000042  B1        P1                  0000");
  EXPECT_EQ(std::string(rows[1].list_no, pick_key_length), "000042  B2        P2                  0001");
  EXPECT_EQ(rows[0].key_end, '\0');
  EXPECT_DOUBLE_EQ(rows[0].list_qty, 6.0);
  EXPECT_DOUBLE_EQ(rows[1].list_qty, 4.0);
  EXPECT_STREQ(rows[0].pick_status, "O");
  EXPECT_STREQ(rows[1].pick_status, "O");
  EXPECT_EQ(run.row_count, 2);
  const auto after = headers(company);
  EXPECT_EQ(list_of(after[0]), "000042");
  for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof after[i]), 0) << i;
}

// A header that cannot be read (its record damaged) is not taken for the
// end of the range: the walk ends told and counted as a failure.
TEST(PickRangeRun, AnUnreadableHeaderEndsTheWalkAsAFailure) {
  PickingRunCompany company(orders_f(), "pick_range_unreadable");
  company.script("<ENTER>\n");
  ASSERT_TRUE(fixture::damage_rows(company.file("op/ophead.m"), "WHERE seq = (SELECT max(seq) FROM rows)") >= 1);
  pick_run run;
  start_list(run);
  EXPECT_EQ(range_run(run), std::vector<std::string>{"0000100"});
  EXPECT_EQ(run.passes_failed, 1);
  EXPECT_NE(company.capture().find("cannot be read"), std::string::npos) << company.capture();
}

// A header the first scan cannot read (the first of the table, or one met
// while passing over orders that do not qualify) is not taken for an empty
// range either.
TEST(PickRangeRun, AnUnreadableHeaderInTheFirstScanIsAFailureNotAnEmptyRange) {
  const struct {
    int damaged_row;  // 0-based, in the order the fixture writes them
    const char* start;
  } cases[] = {{0, ""}, {2, "0000105"}};
  for (const auto& c : cases) {
    PickingRunCompany company(orders_f(), "pick_range_first_unreadable");
    company.script("<ENTER>\n");
    fixture::TableDatabase db(company.file("op/ophead.m"));
    ASSERT_TRUE(db.found());
    const std::string damage = "UPDATE rows SET record = x'00' WHERE seq = (SELECT seq FROM rows ORDER BY seq LIMIT 1 "
                               "OFFSET " + std::to_string(c.damaged_row) + ")";
    ASSERT_TRUE(db.run_on_rows(damage.c_str()));
    pick_run run;
    start_list(run);
    run.start_order = c.start;
    EXPECT_TRUE(range_run(run).empty()) << c.damaged_row;
    EXPECT_EQ(run.passes_failed, 1) << c.damaged_row;
    EXPECT_NE(company.capture().find("cannot be read"), std::string::npos) << company.capture();
  }
}

TEST(PickRangeRun, BackOrdersAreWalkedWhenIncluded) {
  const PickingRunCompany company(orders_f(), "pick_range_backs");
  pick_run run;
  start_list(run);
  picking_statics().include_backs_flag = 1;
  EXPECT_EQ(range_run(run), (std::vector<std::string>{"0000100", "0000120"}));
  picking_statics() = {};
  EXPECT_EQ(pick_rows(company).size(), 3u);
  EXPECT_EQ(list_of(headers(company)[2]), "000042");
}

TEST(PickRangeRun, TheRangeBoundsAndTheHeaderRanges) {
  const struct {
    const char* start;
    const char* end;
    const char* customer_from;
    size_t picked;
  } cases[] = {{"0000101", "", "", 0},
               {"0000050", "0000100", "", 1},
               {"", "0000099", "", 0},
               {"", "", "C2", 0},
               {"", "", "C1", 1}};
  for (const auto& c : cases) {
    const PickingRunCompany company(orders_f(), "pick_range_bounds");
    pick_run run;
    start_list(run);
    run.start_order = c.start;
    run.end_order = c.end;
    run.start_customer = c.customer_from;
    EXPECT_EQ(range_run(run).size(), c.picked) << c.start << "-" << c.end << " " << c.customer_from;
  }
}

TEST(PickRangeRun, UnderTransportPlanningTheWalkIsFilteredAndTheEndFilledIn) {
  const PickingRunCompany company(orders_f() + "table ophdtp.m\n", "pick_range_filter", {"DA0746", "DA0820"});
  pick_run run;
  start_list(run);
  EXPECT_EQ(range_run(run), std::vector<std::string>{"0000100"});
  char high[11];
  std::snprintf(high, sizeof high, "%-10.10s", HighChar(10));
  EXPECT_EQ(run.end_order, high);
  EXPECT_TRUE(run.filter_text.empty());
}

// The transport ranges of the create options: the order's carrier and
// delivery-method codes, then the transport batch of the order as a whole
// ("0") or of each of its lines ("1"). Order 100's lines are in batches
// TB1 and TB2 when planned by line, the order in TB1 when planned whole.
TEST(PickRangeRun, TransportRangesChooseOrdersAndLines) {
  const struct {
    const char* name;
    char level;
    const char* carrier_from;
    const char* batch;
    std::vector<std::string> products;  // of the rows written
  } cases[] = {{"no ranges", '0', "", "", {"P1", "P2"}},
               {"carrier above the order's", '0', "ZZZ", "", {}},
               {"order in the batch", '0', "", "TB1", {"P1", "P2"}},
               {"order not in the batch", '0', "", "TB2", {}},
               {"one line in the batch", '1', "", "TB2", {"P2"}},
               {"no line in the batch", '1', "", "TB9", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plans = "table ophdtp.m\ntable ophdrpc.m\ntable optrnsd.m\n"
                              "row\n  0 \"0000100       \"\n  18 \"TB1     L1      001\"\n"
                              "row\n  0 \"0000100      1\"\n  18 \"TB1     L1      001\"\n"
                              "row\n  0 \"0000100      2\"\n  18 \"TB2     L1      001\"\n";
    const PickingRunCompany company(orders_f() + plans, "pick_range_transport", {"DA0746", "DA0820"});
    fixture::set_planning_level("0000100", c.level);
    pick_run run;
    start_list(run);
    run.end_order = "0000100";
    run.tp_ranges.carrier_from = c.carrier_from;
    run.tp_ranges.batch_from = run.tp_ranges.batch_to = c.batch;
    const std::vector<std::string> picked = range_run(run);
    std::vector<std::string> products;
    for (const oppick_rec& row : pick_rows(company)) products.push_back(trimmed_right(std::string(row.list_no + 18, 20)));
    EXPECT_EQ(products, c.products);
    EXPECT_EQ(picked.size(), c.products.empty() ? 0u : 1u);
  }
}

TEST(PickBatchRun, OrdersInListOrderAnOrderTwiceOnlyOnce) {
  const PickingRunCompany company(orders_f(), "pick_batch_run");
  pick_run run;
  start_list(run, 'b');
  run.batch_rows = 19;
  const char* batch[] = {"0000100", "0000110", "0000100", "0000555"};
  for (int i = 0; i < 4; ++i) std::snprintf(run.batch_orders[i + 1], 12, "%s", batch[i]);
  EXPECT_EQ(batch_run(run), std::vector<std::string>{"0000100"});
  EXPECT_EQ(run.batch_count, 5);  // one past the last slot taken
  EXPECT_EQ(pick_rows(company).size(), 2u);
  EXPECT_NE(fixture::run_log_text().find("op_pick_list:"), std::string::npos);  // the vanished 0000555
}

// A batch order another user holds past the run's bound is logged as held,
// not as gone, and the pass is refused.
TEST(PickBatchRun, AnOrderHeldPastTheBoundIsLoggedAsHeld) {
  const PickingRunCompany company(orders_f(), "pick_batch_held");
  pick_run run;
  start_list(run, 'b');
  run.batch_rows = 19;
  std::snprintf(run.batch_orders[1], 12, "%s", "0000100");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("op/ophead.m"), "0000100   ", [&] {
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_TRUE(batch_run(run).empty());
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  const std::string log = fixture::run_log_text();
  EXPECT_NE(log.find(std::string("op_pick_list: ") + fmsg("header_locked", "0000100   ", nullptr)), std::string::npos)
      << log;
  EXPECT_EQ(log.find(fmsg("header_disappeared", "0000100   ", nullptr)), std::string::npos) << log;
  EXPECT_TRUE(pick_rows(company).empty());
}

TEST(PickBatchRun, TheListEndsAtItsFirstEmptySlot) {
  const PickingRunCompany company(orders_f(), "pick_batch_gap");
  pick_run run;
  start_list(run, 'b');
  run.batch_rows = 19;
  std::snprintf(run.batch_orders[1], 12, "%s", "0000140");
  std::snprintf(run.batch_orders[3], 12, "%s", "0000100");
  EXPECT_TRUE(batch_run(run).empty());
  EXPECT_TRUE(pick_rows(company).empty());
}

// Under transport planning with "OPTPLHUNP" a batch order planned at order
// level but not yet planned is held back, judged by its own header's
// planning columns, whichever order of the batch came before it.
TEST(PickBatchRun, AnUnplannedOrderIsHeldBackByItsOwnPlanning) {
  const std::string orders = "table ophead.m\n" + header_text("0000100", "5") + header_text("0000200", "5") +
                             "table opdet.m\n" + line_text("0000100", 1, "P", "W1", "P1", "B1", 6) +
                             line_text("0000200", 1, "P", "W1", "P2", "B2", 4) +
                             "table ophdtp.m\ntable ophdrpc.m\ntable optrnsd.m\nsystem OPTPLHUNP \"YES\"\n";
  const struct {
    const char* first;
    const char* second;
  } cases[] = {{"0000200", "0000100"}, {"0000100", "0000200"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const PickingRunCompany company(orders, "pick_batch_planning", {"DA0746", "DA0820"});
    fixture::set_planning_level("0000100", '0', '2');
    fixture::set_planning_level("0000200", '0', '1');
    pick_run run;
    start_list(run, 'b');
    run.batch_rows = 19;
    std::snprintf(run.batch_orders[1], 12, "%s", c.first);
    std::snprintf(run.batch_orders[2], 12, "%s", c.second);
    batch_run(run);
    std::vector<std::string> products;
    for (const oppick_rec& row : pick_rows(company)) products.push_back(trimmed_right(std::string(row.list_no + 18, 20)));
    EXPECT_EQ(products, std::vector<std::string>{"P1"});
    for (const ophead_rec& header : headers(company))
      EXPECT_EQ(list_of(header), std::string(header.order_no, 7) == "0000100" ? "000042" : "") << header.order_no;
  }
}

TEST(PickBatchRun, ADespatchGroupWithoutRowsEndsAtOnce) {
  const PickingRunCompany company(orders_f(), "pick_group_run", {"DA0277", "DA0282"});
  pick_run run;
  pick_run_start(run, "despatch_group_maint", "GROUP1", pick_caller_handles{});
  run.list_no = "000042";
  run.all_or_selected = 'b';
  run.batch_rows = 19;
  std::snprintf(run.batch_orders[1], 12, "%s", "0000100");  // not the group's
  EXPECT_TRUE(batch_run(run).empty());
  EXPECT_EQ(run.selection_result, -1);
  EXPECT_EQ(run.batch_count, 1);
  EXPECT_TRUE(pick_rows(company).empty());
}

// Customers for the request types: C1 a location customer at NORTH, C2 one
// at SOUTH, C3 none.
void location_customers() {
  const struct {
    const char* code;
    const char* internal;
    const char* location;
  } customers[] = {{"C1", "y", "NORTH"}, {"C2", "Y", "SOUTH"}, {"C3", "N", ""}};
  for (const auto& c : customers) {
    std::vector<char> customer(slcust_size, '\0');
    std::snprintf(customer.data(), 9, "%-8.8s", c.code);
    slcust_xstruct extension{};
    std::snprintf(extension.internal, sizeof extension.internal, "%s", c.internal);
    std::snprintf(extension.location, sizeof extension.location, "%s", c.location);
    FXSelect(slcust_file_no, slcustloc_file);
    ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, customer.data(), &extension, 0, slcust_size, sizeof extension), 1);
  }
}

TEST(PickRangeRun, RequestTypesByTheCustomersLocation) {
  const std::string orders = "table ophead.m\n" + header_text("0000100", "5", "", "", "C1") +
                             header_text("0000101", "5", "", "", "C2") + header_text("0000102", "5", "", "", "C3") +
                             "table slcust.m\ntable slcustloc.m\n";
  const struct {
    char req_type;
    std::vector<std::string> walked;
  } cases[] = {{'E', {"0000102"}},
               {'I', {"0000100"}},
               {'B', {"0000100", "0000102"}},
               {'X', {"0000100", "0000101", "0000102"}}};
  for (const auto& c : cases) {
    const PickingRunCompany company(orders, "pick_range_request", {"DA0432"});
    location_customers();
    pick_run run;
    start_list(run);
    run.req_type = c.req_type;
    run.start_location = run.end_location = "NORTH";
    EXPECT_EQ(range_run(run), c.walked) << c.req_type;
  }
}

// A customer whose location cannot be read (its row damaged) is neither
// taken for one without a location nor for one outside the range: its
// order stays off the list, told and counted as a failure.
TEST(PickRangeRun, ACustomerWhoseLocationCannotBeReadKeepsItsOrderOffTheList) {
  const std::string orders = "table ophead.m\n" + header_text("0000100", "5", "", "", "C1") +
                             header_text("0000102", "5", "", "", "C3") + "table slcust.m\ntable slcustloc.m\n";
  for (const char req_type : {'E', 'I', 'B'}) {
    PickingRunCompany company(orders, "pick_range_customer_unreadable", {"DA0432"});
    company.script("<ENTER>\n");
    location_customers();
    ASSERT_TRUE(fixture::damage_rows(company.file("sl/slcustloc.m"), "WHERE seq = (SELECT min(seq) FROM rows)") >= 1);
    pick_run run;
    start_list(run);
    run.req_type = req_type;
    run.start_location = run.end_location = "NORTH";
    const std::vector<std::string> walked = range_run(run);
    EXPECT_EQ(std::count(walked.begin(), walked.end(), "0000100"), 0) << req_type;
    EXPECT_EQ(run.passes_failed, 1) << req_type;
    EXPECT_NE(company.capture().find("Customer C1"), std::string::npos) << company.capture();
  }
}

}  // namespace

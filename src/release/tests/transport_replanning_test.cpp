// Plans and transport details kept in step with changed orders: withdrawal,
// re-planning marks, planning-level changes and a new order date.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/demand_supply.h"
#include "src/release/tests/transport_customer.h"
#include "src/release/tests/transport_stock.h"
#include "src/release/transport/transport_details.h"
#include "src/release/transport/transport_replanning.h"
#include "src/release/transport/transport_tables.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/child_at_terminal.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

const std::vector<std::string> planning = {"DA0746", "DA0820"};

// Order ORD1: stock lines 1 (5 of P1) and 2 (2 of P1), both planned, and a
// comment line 3; batch 00000001 with load LOAD0001; customer CUST1 whose
// default plan has priority 7 and zone NORTH.
std::string order_fixture(const char* second_batch, const std::string& plans = "", const std::string& details = "") {
  return std::string(R"(
system OPTPLTYP01 "WEIGHT"
system OPTPLTYP02 "VOLUME"
system BMFILESDD "bm/"
table bmwoh.m
table opdmsup.m
)") + transport_stock_p1 + R"(
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
warehouse "01"
product "P1"
qty_ordered 5.0
row
order_no "ORD1"
lineno "   2"
16 "P"
warehouse "01"
product "P1"
qty_ordered 2.0
row
order_no "ORD1"
lineno "   3"
16 "C"
table opdttp.m
table optrnsd.m
)" + details + R"(
row
key "ORD1         1"
batch_load_drop "00000001LOAD0001001"
row
key "ORD1         2"
batch_load_drop ")" + second_batch + R"(LOAD0001002"
table tpexpb.m
row
batch "00000001"
status "1"
row
batch "00000002"
status "1"
table opldhd.m
row
key "00000001LOAD0001"
status "1"
table opordtp.m
)" + plans + R"(
table slcust.m
row
customer "CUST1"
table slcsttp.m
)";
}

struct Order {
  ophead_rec header{};
  ophead_xstruct ext{};
  Order(char level, char status) {
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.customer, "CUST1");
    ext.planning_level[0] = level;
    ext.planning_status[0] = status;
  }
};

// Sets the planning columns of lines 1 and 2 (planned, in the status) and 3 (not planned).
void plan_lines(char status) {
  for (int lineno = 1; lineno <= 3; ++lineno) {
    char key[121];
    set_opdet_key(key, "ORD1", lineno);
    opdet_rec line{};
    opdet_xstruct ext{};
    FXSelect(opdet_file, 1033);
    ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &line, &ext, 0, 0, sizeof ext));
    set_row_text(ext.planning_required, lineno < 3 ? "Y" : "N");
    if (lineno < 3) set_row_text(ext.planning_status, std::string(1, status));
    FXSelect(opdet_file, 1033);
    ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &line, &ext, nullptr, 0, sizeof ext));
    FileUnlock(opdet_file, 2);
  }
}

// The customer's default plan: priority 7, zone NORTH.
void customer_defaults() {
  change_cust1_transport([](slcust_xstruct& ext) {
    ext.def_transport_priority = 7;
    set_row_text(ext.plan_zone, "NORTH");
  });
}

// "required/status" of a line's planning columns.
std::string line_planning(int lineno) {
  char key[121];
  set_opdet_key(key, "ORD1", lineno);
  opdet_rec line{};
  opdet_xstruct ext{};
  FXSelect(opdet_file, 1033);
  if (!FileReadx(opdet_file, 1, -1, "D", 1, key, 0, &line, &ext, 0, 0, sizeof ext)) return "none";
  return std::string(ext.planning_required) + "/" + ext.planning_status;
}

template <class Row>
bool read_row(int file, const char* key_text, Row* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  return FileRead(file, 1, "D", 1, key, 0, row, 0) == 1;
}

std::string batch_status(const char* batch) {
  tpexpb_rec row{};
  return read_row(tpexpb_file, batch, &row) ? row.status : "none";
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(TransportReplanning, WithdrawalByStatusAndLockSetting) {
  const struct {
    const char* status;
    const char* lock;
    const char* status_after;
    const char* action_kept;  // null: the detail row is gone
  } cases[] = {
      {"1", "", "1", nullptr}, {"1", "YES", "3", nullptr}, {"2", "", "3", "D"}, {"3", "", "3", "D"}, {"0", "YES", "0", nullptr},
  };
  for (const auto& k : cases) {
    fixture::RunCompany company(order_fixture("00000001", "row\nkey \"ORD1         1\"\n") +
                                    "system OPTPLNLOCK \"" + k.lock + "\"\n",
                                "withdraw", planning);
    char status[2] = {k.status[0], 0};
    withdraw_transport_plan("ORD1         1", status);
    EXPECT_STREQ(status, k.status_after) << k.status << k.lock;
    opordtp_rec plan{};
    EXPECT_FALSE(read_row(opordtp_file, "ORD1         1", &plan));
    optrnsd_rec detail{};
    if (k.action_kept) {
      ASSERT_TRUE(read_row(optrnsd_file, "ORD1         1", &detail)) << k.status;
      EXPECT_STREQ(detail.action, k.action_kept);
    } else {
      EXPECT_FALSE(read_row(optrnsd_file, "ORD1         1", &detail)) << k.status << k.lock;
    }
  }
}

TEST(TransportReplanning, MarksBatchAndLoadAndTellsOncePerBatch) {
  fixture::RunCompany company(order_fixture("00000002"), "replan_marks", planning, "<ENTER>\n<ENTER>\n<ENTER>\n");
  mark_transport_replan("ORD1         1");
  mark_transport_replan("ORD1         1");
  mark_transport_replan("ORD1         2");
  mark_transport_replan("ORD9         1");  // no detail row: nothing
  EXPECT_EQ(batch_status("00000001"), "3");
  EXPECT_EQ(batch_status("00000002"), "3");
  opldhd_rec load{};
  ASSERT_TRUE(read_row(opldhd_file, "00000001LOAD0001", &load));
  EXPECT_STREQ(load.status, "3");
  const std::string screens = company.capture();
  EXPECT_EQ(count_of(screens, "Planning batch 00000001 must be re-planned"), 1u) << screens;
  EXPECT_EQ(count_of(screens, "Planning batch 00000002 must be re-planned"), 1u) << screens;
}

// Inside a transaction with a keeper the batch's notice waits for the
// commit: while the operator reads it the batch is marked and free for
// another user.
TEST(TransportReplanning, ABatchMarkedInATransactionIsToldOnceItIsCommitted) {
  fixture::RunCompany company(order_fixture("00000002"), "replan_kept", planning);
  fixture::ChildAtTerminal child([] {
    replan_notices_kept notices;
    if (dbi_beginx() < 0) return 11;
    mark_transport_replan("ORD1         1");
    if (dbi_commitx() < 0) return 12;
    notices.tell();
    return 10;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("must be re-planned"));
  char key[121] = "00000001";
  tpexpb_rec batch{};
  EXPECT_EQ(FileRead(tpexpb_file, 2, "D", 1, key, lockflag::lock, &batch, 0), 1)
      << "the batch is free while the operator reads the notice";
  EXPECT_STREQ(batch.status, "3");
  FileUnlock(tpexpb_file, 2);
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
}

// Without a keeper the notice of a mark inside a transaction waits for its
// end all the same: no pop-up stands while the batch is held.
TEST(TransportReplanning, AMarkInATransactionWithoutAKeeperIsToldAtItsEnd) {
  fixture::RunCompany company(order_fixture("00000002"), "replan_unkept", planning);
  fixture::ChildAtTerminal child([] {
    if (dbi_beginx() < 0) return 11;
    mark_transport_replan("ORD1         1");
    if (dbi_commitx() < 0) return 12;
    return 10;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("must be re-planned"));
  char key[121] = "00000001";
  tpexpb_rec batch{};
  EXPECT_EQ(FileRead(tpexpb_file, 2, "D", 1, key, lockflag::lock, &batch, 0), 1)
      << "the batch is free while the operator reads the notice";
  EXPECT_STREQ(batch.status, "3");
  FileUnlock(tpexpb_file, 2);
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 10);
}

// A transaction rolled back takes its notice with it, unshown; the batch
// marked again later is told then.
TEST(TransportReplanning, ARolledBackMarkIsNotTold) {
  fixture::RunCompany company(order_fixture("00000002"), "replan_dropped", planning, "<ENTER>\n");
  {
    replan_notices_kept notices;
    ASSERT_GE(dbi_beginx(), 0);
    mark_transport_replan("ORD1         1");
    dbi_abortx();
  }
  EXPECT_EQ(batch_status("00000001"), "1");
  EXPECT_EQ(count_of(company.capture(), "must be re-planned"), 0u) << company.capture();
  mark_transport_replan("ORD1         1");
  EXPECT_EQ(batch_status("00000001"), "3");
  EXPECT_EQ(count_of(company.capture(), "Planning batch 00000001 must be re-planned"), 1u) << company.capture();
}

TEST(TransportReplanning, LineLevelToOrderLevel) {
  const struct {
    const char* line_status;
    const char* second_batch;
    int answer;
    const char* order_status;
    const char* line_action;  // of line 1's detail afterwards; null: gone
  } cases[] = {
      {"1", "00000001", -1, "0", nullptr},
      {"2", "00000001", -1, "3", "D"},  // planned lines went back: so does the order
      {"1", "00000002", 0, "0", ""},    // two batches: refused, nothing changed
  };
  for (const auto& k : cases) {
    fixture::RunCompany company(order_fixture(k.second_batch), "level_to_order", planning, "<ENTER>\n<ENTER>\n");
    plan_lines(k.line_status[0]);
    customer_defaults();
    Order order('0', '0');
    EXPECT_EQ(change_planning_level(order.header, order.ext, "CUST1", "ORD1", '1'), k.answer) << k.line_status;
    EXPECT_STREQ(order.ext.planning_status, k.order_status) << k.line_status;
    optrnsd_rec detail{};
    const bool kept = read_row(optrnsd_file, "ORD1         1", &detail);
    EXPECT_EQ(kept, k.line_action != nullptr) << k.line_status;
    if (k.line_action && k.answer) {
      EXPECT_STREQ(detail.action, k.line_action);
    }
    opordtp_rec plan{};
    const bool planned = read_row(opordtp_file, "ORD1          ", &plan);
    EXPECT_EQ(planned, k.answer == -1);
    if (k.answer == 0) {
      EXPECT_NE(company.capture().find("not all in one planning batch"), std::string::npos);
      EXPECT_EQ(batch_status("00000001"), "1");
      continue;
    }
    EXPECT_EQ(plan.priority, 7);
    EXPECT_STREQ(plan.plan_zone, "NORTH");
    EXPECT_STREQ(plan.batch, "00000001");
    optrnsd_rec order_detail{};
    ASSERT_TRUE(read_row(optrnsd_file, "ORD1          ", &order_detail));
    EXPECT_DOUBLE_EQ(order_detail.quantities[0], 14.0);   // 2 a unit, 7 units
    EXPECT_DOUBLE_EQ(order_detail.quantities[1], 168.0);  // 24 a unit
    EXPECT_STREQ(order_detail.action, "A");
    EXPECT_EQ(std::string(order_detail.batch_load_drop, 8), "00000001");
    EXPECT_EQ(batch_status("00000001"), "3");
  }
}

// The check alone, as the header's form makes it before the change is
// carried out with the header: only a switch from line to order level reads
// the lines, and a refusal changes nothing.
TEST(TransportReplanning, TheLevelChangeCheckAlone) {
  const struct {
    const char* second_batch;
    char previous;
    char level;
    bool allowed;
  } cases[] = {
      {"00000001", '1', '0', true},
      {"00000002", '1', '0', false},  // two batches
      {"00000002", '0', '1', true},   // the other way is not checked
      {"00000002", '1', '2', true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(1, k.previous) + " to " + k.level + " " + k.second_batch);
    fixture::RunCompany company(order_fixture(k.second_batch), "level_check", planning, "<ENTER>\n");
    plan_lines('1');
    Order order(k.level, '0');
    EXPECT_EQ(planning_level_change_allowed(order.ext, "ORD1", k.previous), k.allowed);
    EXPECT_EQ(company.capture().find("not all in one planning batch") != std::string::npos, !k.allowed)
        << company.capture();
    optrnsd_rec detail{};
    EXPECT_TRUE(read_row(optrnsd_file, "ORD1         1", &detail));
    EXPECT_STREQ(detail.action, "");
    EXPECT_EQ(batch_status("00000001"), "1");
  }
}

TEST(TransportReplanning, OrderLevelToLineLevelAndToNone) {
  fixture::RunCompany company(order_fixture("00000001", "row\nkey \"ORD1\"\npriority 5\nplan_zone \"SOUTH\"\n",
                                            "row\nkey \"ORD1\"\nbatch_load_drop \"00000001LOAD0001\"\n"),
                              "level_to_line", planning, "<ENTER>\n");
  plan_lines('0');
  Order order('1', '2');
  EXPECT_EQ(change_planning_level(order.header, order.ext, "CUST1", "ORD1", '0'), -1);
  EXPECT_STREQ(order.ext.planning_status, "3");
  optrnsd_rec detail{};
  ASSERT_TRUE(read_row(optrnsd_file, "ORD1          ", &detail));
  EXPECT_STREQ(detail.action, "D");  // the planner still hears of it
  EXPECT_EQ(line_planning(1), "Y/3");
  EXPECT_EQ(line_planning(3), "N/");
  opordtp_rec plan{};
  ASSERT_TRUE(read_row(opordtp_file, "ORD1         2", &plan));
  EXPECT_EQ(plan.priority, 5);
  EXPECT_STREQ(plan.plan_zone, "SOUTH");
  ASSERT_TRUE(read_row(optrnsd_file, "ORD1         2", &detail));
  EXPECT_DOUBLE_EQ(detail.quantities[0], 4.0);
  EXPECT_STREQ(detail.action, "A");

  // From line level to none: the lines leave planning.
  Order unplanned('2', '3');
  EXPECT_EQ(change_planning_level(unplanned.header, unplanned.ext, "CUST1", "ORD1", '1'), -1);
  EXPECT_EQ(line_planning(1), "N/0");
  EXPECT_EQ(line_planning(2), "N/0");
  EXPECT_FALSE(read_row(opordtp_file, "ORD1         2", &plan));
  // And back: product lines are planned again, the comment is not.
  Order again('1', '3');
  EXPECT_EQ(change_planning_level(again.header, again.ext, "CUST1", "ORD1", '2'), -1);
  EXPECT_EQ(line_planning(1), "Y/0");
  EXPECT_EQ(line_planning(3), "N/0");
  EXPECT_STREQ(again.ext.planning_status, "0");
}

// A change that fails half-way (here the batch table cannot be read when the
// order goes back for re-planning) is refused whole: the order's plan and
// detail stay as they were.
TEST(TransportReplanning, ALevelChangeThatFailsChangesNothing) {
  fixture::RunCompany company(order_fixture("00000001", "row\nkey \"ORD1\"\npriority 5\n",
                                            "row\nkey \"ORD1\"\nbatch_load_drop \"00000001LOAD0001\"\n"),
                              "level_change_failed", planning, "<ENTER>\n<ENTER>\n");
  plan_lines('0');
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(tpexpb_file)) + FileName(tpexpb_file)));
  Order order('1', '2');
  EXPECT_EQ(change_planning_level(order.header, order.ext, "CUST1", "ORD1", '0'), 0);
  EXPECT_STREQ(order.ext.planning_status, "2");
  EXPECT_FALSE(dbi_in_transaction());
  opordtp_rec plan{};
  ASSERT_TRUE(read_row(opordtp_file, "ORD1          ", &plan)) << "the order's plan stays";
  EXPECT_EQ(plan.priority, 5);
  optrnsd_rec detail{};
  ASSERT_TRUE(read_row(optrnsd_file, "ORD1          ", &detail));
  EXPECT_STREQ(detail.action, "");
  EXPECT_FALSE(read_row(opordtp_file, "ORD1         1", &plan));
}

TEST(TransportReplanning, NewOrderDateReachesSupplyAndPlanner) {
  fixture::RunCompany company(order_fixture("00000001"), "order_date_change", planning, "<ENTER>\n<ENTER>\n");
  plan_lines('2');
  Order order('1', '2');
  set_row_text(order.header.date_required, "10/03/27");
  set_row_text(order.header.back_to_back, "c");
  char previous[6][34] = {};
  order_address_date_changed(order.header, order.ext, "01/03/27", previous);
  EXPECT_EQ(line_planning(1), "Y/3");
  EXPECT_EQ(line_planning(2), "Y/3");
  EXPECT_STREQ(order.ext.planning_status, "3");
  EXPECT_EQ(batch_status("00000001"), "3");
  std::vector<opdmsup_rec> rows;
  const int handle = dbi_open((company.path() + "/op/opdmsup.m").c_str(), 0, 0, 0);
  opdmsup_rec row{};
  for (int mode = readmode::first; dbi_read(handle, mode, nullptr, 1, 0, &row, sizeof row) >= 0; mode = readmode::next)
    rows.push_back(row);
  dbi_close(handle, 0);
  ASSERT_EQ(rows.size(), 3u);  // comment lines too follow the order's mode
  EXPECT_EQ(rows[0].change_code, demand_change::date_earlier);  // the order date is later
  EXPECT_EQ(int{rows[0].required_day}, datchk("10/03/27")) << "the supply side hears the new date";

  // Nothing changed: nothing happens.
  Order same('1', '2');
  set_row_text(same.header.date_required, "01/03/27");
  order_address_date_changed(same.header, same.ext, "01/03/27", previous);
  EXPECT_STREQ(same.ext.planning_status, "2");
}

// A details table that cannot be read is told, not shown as an order
// without details; the status stays.
TEST(TransportDetailsScreen, AnUnreadableTableIsToldNotShownEmpty) {
  fixture::RunCompany company("table tpexpb.m\n", "details_unreadable", planning, "<ENTER>\n");
  char status[2] = "2";
  transport_details_screen(status, "ORD3", 0);
  EXPECT_STREQ(status, "2");
  EXPECT_NE(company.capture().find("Table optrnsd.m cannot be read"), std::string::npos) << company.capture();
  EXPECT_EQ(company.capture().find("Batch"), std::string::npos) << company.capture();
}

TEST(TransportDetailsScreen, ShowsTheAnswerPagesTypesAndGuardsAPlannedStatus) {
  // Eight product types on a five-row array: F6 shows 6 to 8, then 1 to 5.
  std::string details = "row\nkey \"ORD3\"\nbatch_load_drop \"00000001LOAD0001007\"\narrival_time \"14:30\"\n";
  const char* names[] = {"WEIGHT", "VOLUME", "PALLETS", "BOXES", "ROLLS", "DRUMS", "CRATES", "BAGS"};
  for (int slot = 0; slot < 8; ++slot) {
    details += std::to_string(50 + 16 * slot) + " \"" + names[slot] + "\"\n";
    details += std::to_string(450 + 8 * slot) + " " + std::to_string(slot + 1) + ".0\n";
  }
  fixture::RunCompany company(order_fixture("00000001", "", details), "details_screen", planning,
                              "<F6>\n<F6>\n1<F9>\n<ENTER>\n3<F9>\n<F9>\n");
  char status[2] = "2";
  transport_details_screen(status, "ORD3", 0);  // 2 to 1 refused
  EXPECT_STREQ(status, "2");
  transport_details_screen(status, "ORD3", 0);  // 2 to 3 taken
  EXPECT_STREQ(status, "3");
  char unchanged[2] = "1";
  transport_details_screen(unchanged, "ORD9", 0);  // no details: shown only
  EXPECT_STREQ(unchanged, "1");
  const std::string screens = company.capture();
  for (const char* shown : {"LOAD0001", "007", "14:30", "CRATES", "BAGS", "Planned",
                            "can only be sent back"})
    EXPECT_NE(screens.find(shown), std::string::npos) << shown << "\n" << screens;
  std::vector<product_type_entry> list;
  optrnsd_rec row{};
  row.quantities[0] = 10;
  row.quantities[1] = 120;
  std::snprintf(row.type_names[0], 16, "%s", "Weight");
  product_type_list(&list, row);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].name, "Weight");
  EXPECT_STREQ(list[1].quantity, "  120");
}

// Planning batches built from a selection, the checks of the selection, the
// columns of the export file and the deletion of a batch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/planning_export/batch_build.h"
#include "src/release/planning_export/batch_maintenance.h"
#include "src/release/planning_export/batch_orders.h"
#include "src/release/planning_export/export_columns.h"
#include "src/release/planning_export/export_file.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/release/planning_export/planning_selection.h"
#include "src/release/tests/transport_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Follows planning batches through build, amendment, deletion and listing, and checks the
// selection and export helpers on their own. The build tests first give stored orders their
// planning fields and a plan row, because the fixture text holds only plain orders;
// build_planning_batch then writes detail rows to optrnsd, a batch row to tpexpb and a new
// planning status on each order taken. The tests read those rows back instead of trusting the
// return value alone. Where an operator has to choose from a list, the code runs in a child
// process: the test types function keys at its terminal and learns the outcome from the exit code.
const std::vector<std::string> planning_export_planning = {"DA0746", "DA0820"};

// Orders planned as a whole, required 02/03/26, each with one line of 10 of
// P1 (unit weight 2) of which 6 are allocated: ORD1's line is allocated,
// ORD2's back-ordered; SO12345678 has a ten-character number. All have a
// plan with priority 0 in zone NORTH.
std::string build_company() {
  // Tables named without rows start empty, so a batch or detail row found later was written during
  // the test. OPMAXORDLN 8 is what shuts out the ten-character SO12345678.
  std::string text = std::string(R"(
system OPTPLTYP01 "WEIGHT"
system OPTPLTYP02 "VOLUME"
system OPMAXORDLN "8"
system OPTPLLOGWD "5"
system WORKDD "work/"
table tpexpb.m
table optrnsd.m
table opordtp.m
table ophdtp.m
table ophdrpc.m
table opdttp.m
table slcust.m
row
customer "CUST1"
table slcsttp.m
)") + transport_stock_p1 + "table ophead.m\n";
  for (const char* order : {"ORD1", "ORD2", "SO12345678"})
    text += std::string("row\norder_no \"") + order + "\"\ncustomer \"CUST1\"\nstatus \"5\"\n252 \"02/03/26\"\n";
  text += "table opdet.m\n";
  // Rows belong to the table named last above them, so the headers need a loop of their own before
  // the lines can start. Only ORD2's line gets status B, which makes its planned quantity differ
  // from ORD1's.
  for (const char* order : {"ORD1", "ORD2", "SO12345678"})
    text += std::string("row\norder_no \"") + order + "\"\nlineno \"   1\"\n16 \"P\"\nwarehouse \"01\"\n" +
            "product \"P1\"\nqty_ordered 10.0\n210 6.0\n78 \"" + (std::strcmp(order, "ORD2") == 0 ? "B" : " ") + "\"\n";
  return text;
}

void plan_order_as_whole(const char* order) {
  ophead_rec header{};
  ophead_xstruct header_ext{};
  ASSERT_TRUE(read_order_planning(order, true, &header, &header_ext));
  std::snprintf(header_ext.planning_level, sizeof header_ext.planning_level, "0");
  ASSERT_TRUE(rewrite_order_planning(header, header_ext));
  FileUnlock(ophead_file, 2);
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%-10.10s   1", order);
  opdet_rec line{};
  opdet_xstruct line_ext{};
  ASSERT_TRUE(read_line_planning(line_key, true, &line, &line_ext));
  std::snprintf(line_ext.planning_required, sizeof line_ext.planning_required, "Y");
  ASSERT_TRUE(rewrite_line_planning(line, line_ext));
  FileUnlock(opdet_file, 2);
  opordtp_rec plan{};
  // A plan for the whole order has the order number alone, padded to 14. A plan for one line has
  // the line number in the last four places, as in "ORD1         1".
  std::snprintf(plan.key, sizeof plan.key, "%-14.14s", order);
  std::snprintf(plan.plan_zone, sizeof plan.plan_zone, "NORTH");
  ASSERT_TRUE(FileWrite(opordtp_file, 2, &plan, 0));
}

bool read_detail(const char* key_text, optrnsd_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  return FileRead(optrnsd_file, 1, "D", 1, key, 0, row, 0) != 0;
}

// Reads without taking the row for update, so a check leaves no lock behind for the next step of
// the test.
char order_planning_status(const char* order) {
  ophead_rec header{};
  ophead_xstruct header_ext{};
  EXPECT_TRUE(read_order_planning(order, false, &header, &header_ext));
  return header_ext.planning_status[0];
}

// Only the two priority bounds are set here; the other ranges keep what clear_selection gave them.
tplan_selection open_priorities() {
  tplan_selection selection{};
  clear_selection(&selection);
  std::snprintf(selection.priority.from, sizeof selection.priority.from, "%s", "");
  std::snprintf(selection.priority.to, sizeof selection.priority.to, "%s", "");
  return selection;
}

}  // namespace

TEST(PlanningBatchBuild, QuantitiesFromTheAllocationAndLongNumbersSkipped) {
  fixture::RunCompany company(build_company(), "batch_build", planning_export_planning);
  setapp("op", "dps_export", 10);
  for (const char* order : {"ORD1", "ORD2", "SO12345678"}) plan_order_as_whole(order);
  tpexpb_rec batch{};
  std::snprintf(batch.batch, sizeof batch.batch, "00000200");
  // The day before the orders are required, so they fall inside the batch's window.
  batch.plan_day = datchk("01/03/26");
  build_planning_batch(batch, open_priorities(), true);

  optrnsd_rec row{};
  ASSERT_TRUE(read_detail("ORD1", &row));
  EXPECT_EQ(std::string(row.batch_load_drop, 8), "00000200");
  EXPECT_EQ(row.action[0], 'A');
  // The first quantity is the weight, as OPTPLTYP01 asks: 6 allocated x unit weight 2 = 12. ORD2's
  // back-ordered line counts its ordered 10 instead, 10 x 2 = 20, and the log's total is 12 + 20 =
  // 32.
  EXPECT_DOUBLE_EQ(row.quantities[0], 12.0) << "6 allocated of 10, not back-ordered";
  ASSERT_TRUE(read_detail("ORD2", &row));
  EXPECT_DOUBLE_EQ(row.quantities[0], 20.0) << "back-ordered: the ordered 10";
  EXPECT_FALSE(read_detail("SO12345678", &row)) << "longer than OPMAXORDLN";
  EXPECT_EQ(order_planning_status("ORD1"), '1');
  EXPECT_NE(order_planning_status("SO12345678"), '1');

  char key[121] = "00000200";
  tpexpb_rec stored{};
  ASSERT_TRUE(FileRead(tpexpb_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_EQ(stored.status[0], '0');
  EXPECT_EQ(int{stored.plan_weekday}, 7) << "01/03/26 is a Sunday";
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Planning batch built"), std::string::npos) << log;
  EXPECT_NE(log.find("32.00"), std::string::npos) << "total weight: " << log;

  // Deleting the new batch returns both orders to "0" and removes the rows.
  company.script("<ENTER>\n");
  // Success is -1. Both orders must end at status 0 and the batch row must go too, not just the
  // detail rows.
  EXPECT_EQ(delete_planning_batch("00000200"), -1);
  EXPECT_FALSE(read_detail("ORD1", &row));
  EXPECT_FALSE(read_detail("ORD2", &row));
  EXPECT_EQ(order_planning_status("ORD1"), '0');
  EXPECT_EQ(order_planning_status("ORD2"), '0');
  EXPECT_FALSE(FileFindKey(tpexpb_file, 1, "D", 1, key));
}

TEST(PlanningBatchBuild, DeletionWaitsForADetailRowHeldAMoment) {
  fixture::RunCompany company(build_company(), "batch_delete_wait", planning_export_planning);
  setapp("op", "dps_export", 10);
  for (const char* order : {"ORD1", "ORD2"}) plan_order_as_whole(order);
  tpexpb_rec batch{};
  std::snprintf(batch.batch, sizeof batch.batch, "00000300");
  batch.plan_day = datchk("01/03/26");
  build_planning_batch(batch, open_priorities(), true);
  optrnsd_rec row{};
  ASSERT_TRUE(read_detail("ORD1", &row));

  company.script("<ENTER>\n");
  // Starts at 0, which is not the success answer, so a deletion that never ran inside the lambda
  // would fail the check below.
  int deleted = 0;
  // The held row's key is written out at its full 14 characters, the form in which the build
  // stored it. The deletion runs while another process holds that row, so it has to wait and then
  // finish the whole batch.
  fixture::while_row_held_for(company.file("op/optrnsd.m"), "ORD1          ", 500,
                              [&] { deleted = delete_planning_batch("00000300"); });
  EXPECT_EQ(deleted, -1) << "the row was let go within the wait";
  EXPECT_FALSE(read_detail("ORD1", &row));
  EXPECT_FALSE(read_detail("ORD2", &row));
  EXPECT_EQ(order_planning_status("ORD1"), '0');
  char key[121] = "00000300";
  EXPECT_FALSE(FileFindKey(tpexpb_file, 1, "D", 1, key));
}

TEST(PlanningBatchBuild, OrdersOutsideTheWindowOrRangesAreLeft) {
  fixture::RunCompany company(build_company(), "batch_build_window", planning_export_planning, "<ENTER>\n");
  setapp("op", "dps_export", 10);
  for (const char* order : {"ORD1", "ORD2"}) plan_order_as_whole(order);
  tpexpb_rec batch{};
  std::snprintf(batch.batch, sizeof batch.batch, "00000201");
  batch.plan_day = datchk("03/03/26");  // a day after the orders are required
  // The orders are required on 02/03/26, before the plan day, so the build finds none. It has to
  // say so and leave no batch row, or an empty batch would stay on file.
  build_planning_batch(batch, open_priorities(), true);
  optrnsd_rec row{};
  EXPECT_FALSE(read_detail("ORD1", &row));
  EXPECT_NE(company.capture().find("No orders were selected"), std::string::npos);
  char key[121] = "00000201";
  EXPECT_FALSE(FileFindKey(tpexpb_file, 1, "D", 1, key)) << "no batch row without orders";
}

TEST(PlanningSelection, RangeChecksNameTheFirstFault) {
  // Each case sets one range and names the message and screen field expected. A bound outside 1 to
  // 6 is reported at the end that is wrong, while a start after its end is reported at the start:
  // status 5 to 2 gives status_from.
  const struct {
    const char* field;
    const char* from;
    const char* to;
    const char* message;
    const char* fault_field;
  } cases[] = {
      {"status", "0", "6", "status_in_1to6_range", "status_from"},
      {"status", "1", "7", "status_in_1to6_range", "status_to"},
      {"status", "5", "2", "start_after_end_rng", "status_from"},
      {"order", "ORD9", "ORD1", "start_after_end_rng", "order_no_from"},
      {"priority", "0", "9", "invalid_priority", "priority_from"},
      {"priority", "7", "3", "start_after_end_rng", "priority_from"},
      {"alpha", "B", "", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    tplan_selection selection{};
    clear_selection(&selection);
    // Binds to the range inside the selection, so the writes below reach what is checked. A field
    // name other than the three compared falls through to alpha, so a mistyped case would quietly
    // test that range.
    tplan_range& range = std::strcmp(c.field, "status") == 0   ? selection.status
                         : std::strcmp(c.field, "order") == 0  ? selection.order
                         : std::strcmp(c.field, "priority") == 0 ? selection.priority
                                                                 : selection.alpha;
    std::snprintf(range.from, sizeof range.from, "%s", c.from);
    std::snprintf(range.to, sizeof range.to, "%s", c.to);
    const range_fault fault = first_screen_fault(selection);
    // EXPECT_STREQ takes two null pointers as equal, which lets a case without a fault share the
    // table. Its field is then not compared.
    EXPECT_STREQ(fault.message, c.message) << c.field << c.from << c.to;
    if (c.fault_field) {
      EXPECT_STREQ(fault.field, c.fault_field) << c.field << c.from << c.to;
    }
  }
  // The required dates are checked by more_ranges_fault and not by first_screen_fault, so they
  // stand outside the table. The start here is one day after the end.
  tplan_selection selection{};
  clear_selection(&selection);
  std::snprintf(selection.req_date.from, sizeof selection.req_date.from, "05/03/26");
  std::snprintf(selection.req_date.to, sizeof selection.req_date.to, "04/03/26");
  EXPECT_STREQ(more_ranges_fault(selection).message, "start_after_end_rng");
}

TEST(ExportColumns, ReferenceTimesAndPath) {
  // The order number is cut to the given length and the line number follows without its blanks:
  // "SO123456" + "12". With a blank line number only the trimmed order number is left.
  EXPECT_EQ(order_reference("SO12345678", "  12", 8), "SO12345612");
  EXPECT_EQ(order_reference("ORD1      ", "    ", 10), "ORD1");
  // The colon is optional on input and dropped on output. An hour past 23 or a blank time gives an
  // empty column, not an error.
  EXPECT_EQ(export_time("07:30"), "0730");
  EXPECT_EQ(export_time("0730"), "0730");
  EXPECT_EQ(export_time("25:00"), "");
  EXPECT_EQ(export_time("     "), "");
  // The batch number loses its padding, and a slash is added only when the directory does not end
  // in one. A blank batch number gives no path at all, so the caller can tell there is nothing to
  // write to.
  EXPECT_EQ(export_file_path("/data/out/", "B1      "), "/data/out/B1.csv");
  EXPECT_EQ(export_file_path("/data/out", "B1"), "/data/out/B1.csv");
  EXPECT_EQ(export_file_path("", "B1  "), "B1.csv");
  EXPECT_EQ(export_file_path("/data", "    "), "");
}

TEST(ExportColumns, ClosedWeekdaysFromTheCalendarWithinTheWindow) {
  // A closed period has its start at one offset and its end 90 further on: 35 with 125, and 9
  // later 44 with 134. CAL27 uses the second pair, so both places are read. The row key is the
  // customer's calendar name followed by the two-digit year.
  fixture::RunCompany company(R"(
table opforbid.m
row
key "CAL26"
35 "04/03/26"
125 "05/03/26"
row
key "CAL27"
44 "01/01/27"
134 "31/12/27"
)",
                              "closed_days", planning_export_planning);
  slcust_xstruct customer{};
  // One flag for each weekday, Monday first. The answer puts "P" before the flags and turns a
  // weekday closed by the calendar into 3: 04/03/26 is a Wednesday and 05/03/26 a Thursday, so
  // 1111100 becomes P1133100.
  std::snprintf(customer.working_days, sizeof customer.working_days, "1111100");
  std::snprintf(customer.calendar, sizeof customer.calendar, "CAL");
  // Wednesday and Thursday closed within the window; 2027 lies outside it.
  EXPECT_EQ(closed_weekdays(customer, datchk("02/03/26"), datchk("09/03/26")), "P1133100");
  // This window starts the day after the closed period ends, so the customer's own flags come back
  // unchanged; a blank calendar below has the same effect.
  EXPECT_EQ(closed_weekdays(customer, datchk("06/03/26"), datchk("09/03/26")), "P1111100");
  std::snprintf(customer.calendar, sizeof customer.calendar, "   ");
  EXPECT_EQ(closed_weekdays(customer, datchk("02/03/26"), datchk("09/03/26")), "P1111100");
}

TEST(ExportColumns, CustomerInformationOnlyThroughTheDictionary) {
  // customer_info_value(n) takes the column name from OPTPLCINFn and looks it up in the
  // dictionary. A name the dictionary does not know yields an empty value, not an error, so a
  // wrong setting leaves the column blank.
  fixture::RunCompany company(R"(
system OPTPLCINF1 "telephone"
system OPTPLCINF2 "no_such_column"
system OPTPLCINF3 ""
system OPTPLCINF4 "order_balance"
)",
                              "customer_info", planning_export_planning);
  // The customer table is described under "sales_customer" as well as under
  // its own name.
  ASSERT_NE(dictionary::registered("sales_customer"), nullptr);
  EXPECT_EQ(dictionary::registered("sales_customer")->file, "slcust.m");
  EXPECT_EQ(dictionary::registered_file(18)->name, "slcust");
  slcust_rec customer{};
  std::snprintf(customer.telephone, sizeof customer.telephone, "01234 567890");
  customer.order_balance = 1234.6;
  EXPECT_EQ(customer_info_value(1, customer), "01234 567890");
  EXPECT_EQ(customer_info_value(2, customer), "");
  EXPECT_EQ(customer_info_value(3, customer), "");
  // Numbers are rounded to whole units and padded with blanks, 1234.6 becoming 1235, while the
  // telephone text above comes back without padding.
  EXPECT_EQ(customer_info_value(4, customer), "1235                ");
}

// An order taken out of a planned batch stays there as a withdrawal ("D")
// with its status back to "0"; an amend run that selects it again rewrites
// its row with action "C", sends the batch back for re-planning and marks
// the row as added on the print.
TEST(PlanningBatchBuild, RemovedOrderComesBackChangedOnAnAmendRun) {
  fixture::RunCompany company(build_company(), "batch_amend", planning_export_planning, "<ENTER>\n");
  setapp("op", "dps_export", 10);
  plan_order_as_whole("ORD1");
  tpexpb_rec batch{};
  std::snprintf(batch.batch, sizeof batch.batch, "00000300");
  batch.plan_day = datchk("01/03/26");
  build_planning_batch(batch, open_priorities(), true);
  char key[121] = "00000300";
  // Reads the batch row for update, since the rewrite below needs it. Setting status 2 by hand
  // puts the batch past the new state 0, so that taking an order out leaves a "D" row and moves
  // the batch to 3.
  ASSERT_TRUE(FileRead(tpexpb_file, 2, "D", 1, key, 1, &batch, 0));
  batch.status[0] = '2';
  ASSERT_TRUE(FileRewrite(tpexpb_file, 2, &batch));

  EXPECT_EQ(batch_remove_order(batch, "ORD1          "), -1);
  optrnsd_rec row{};
  ASSERT_TRUE(read_detail("ORD1", &row));
  EXPECT_EQ(row.action[0], 'D');
  EXPECT_EQ(order_planning_status("ORD1"), '0');
  // Checks the caller's record: batch_remove_order has updated the batch passed to it, and the
  // amend run below goes on with that same record.
  EXPECT_EQ(batch.status[0], '3');

  // False asks for an amend run on an existing batch, where the earlier call with true built a new
  // one. The existing "D" row is rewritten as "C", not written a second time, and the order
  // returns to status 1.
  build_planning_batch(batch, open_priorities(), false);
  FileUnlock(tpexpb_file, 2);
  ASSERT_TRUE(read_detail("ORD1", &row));
  EXPECT_EQ(row.action[0], 'C');
  EXPECT_EQ(order_planning_status("ORD1"), '1');
  tpexpb_rec stored{};
  ASSERT_TRUE(FileRead(tpexpb_file, 1, "D", 1, key, 0, &stored, 0));
  EXPECT_EQ(stored.status[0], '3');
  std::string spooled;
  // The print's file name is not known here, so every file in the spool directory is joined and
  // searched.
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool"))
    spooled += fixture::read_file(entry.path().string());
  EXPECT_NE(spooled.find("ORD1"), std::string::npos) << spooled;
  EXPECT_NE(spooled.find("New"), std::string::npos) << "marked as added by this run: " << spooled;
}

// A batch table that cannot be read gives no list that passes for one of
// every batch: the list says where it stops.
TEST(PlanningBatchList, AnUnreadableBatchTableIsSaid) {
  fixture::RunCompany company(build_company(), "batch_list_unreadable", planning_export_planning, "<ENTER>\n");
  setapp("op", "dps_export", 10);
  // Asserted, because an undamaged table would be listed to its end and the missing message would
  // then point at the wrong cause.
  ASSERT_TRUE(fixture::damage_table(company.file("op/tpexpb.m")));
  list_planning_batches();
  EXPECT_NE(company.capture().find("Not every batch could be read"), std::string::npos) << company.capture();
}

// The lines of a line-planned order are tagged before the order is taken:
// while the operator chooses, nothing of it is held.
namespace {

// In the child: ORD1 planned by line, its line to plan (with a transport
// detail of its own already when detailed); then the order added to batch
// 00000400. 10 plus the answer.
int add_line_planned_order(bool detailed = false) {
  // Exit codes 1 to 7 name the set-up step that failed. The answer is added to 10 to stay clear of
  // them: 10 means nothing was added (answer 0), and 9 means the order went in (answer -1).
  setapp("op", "dps_export", 10);
  ophead_rec header{};
  ophead_xstruct header_ext{};
  if (!read_order_planning("ORD1", true, &header, &header_ext)) return 1;
  std::snprintf(header_ext.planning_level, sizeof header_ext.planning_level, "1");
  if (!rewrite_order_planning(header, header_ext)) return 2;
  FileUnlock(ophead_file, 2);
  opdet_rec line{};
  opdet_xstruct line_ext{};
  if (!read_line_planning("ORD1         1", true, &line, &line_ext)) return 3;
  std::snprintf(line_ext.planning_required, sizeof line_ext.planning_required, "Y");
  std::snprintf(line_ext.planning_status, sizeof line_ext.planning_status, "0");
  if (!rewrite_line_planning(line, line_ext)) return 4;
  FileUnlock(opdet_file, 2);
  opordtp_rec plan{};
  std::snprintf(plan.key, sizeof plan.key, "%-14.14s", "ORD1         1");
  if (!FileWrite(opordtp_file, 2, &plan, 0)) return 5;
  if (detailed) {
    // A detail row with nothing but its key is enough, since it is the row's presence that keeps
    // the line off the list.
    optrnsd_rec detail{};
    std::snprintf(detail.key, sizeof detail.key, "%-14.14s", "ORD1         1");
    if (!FileWrite(optrnsd_file, 2, &detail, 0)) return 7;
  }
  tpexpb_rec batch{};
  std::snprintf(batch.batch, sizeof batch.batch, "00000400");
  batch.plan_day = datchk("01/03/26");
  // add_order_to_batch works on a batch that already exists. No build has run here, so the row is
  // written directly.
  if (!FileWrite(tpexpb_file, 2, &batch, 0)) return 6;
  return 10 + add_order_to_batch(batch, "ORD1");
}

}  // namespace

TEST(PlanningBatchOrders, LinesAreTaggedBeforeTheOrderIsHeld) {
  fixture::RunCompany company(build_company(), "batch_add_lines", planning_export_planning);
  fixture::ChildAtTerminal child([] { return add_line_planned_order(); });
  ASSERT_TRUE(child.started());
  // Waiting for the list matters: only once it is on screen is the child known to be choosing,
  // which is the moment the lock attempt below has to hit.
  ASSERT_TRUE(child.shows("Lines to add"));
  char key[121] = "ORD1";
  ophead_rec header{};
  EXPECT_EQ(FileRead(ophead_file, 2, "D", 1, key, lockflag::lock, &header, 0), 1)
      << "the order is free while its lines are tagged";
  FileUnlock(ophead_file, 2);
  child.type("\033OP");  // F1: nothing tagged
  EXPECT_EQ(child.exit_code(), 10);
}

TEST(PlanningBatchOrders, ATaggedLineGoesIntoTheBatch) {
  // The inner block ends the child before the parent reads the rows, so the checks see its
  // finished work.
  fixture::RunCompany company(build_company(), "batch_add_line", planning_export_planning);
  {
    fixture::ChildAtTerminal child([] { return add_line_planned_order(); });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("Lines to add"));
    child.type("\033[15~");  // F5 tags the line
    child.type("\033[20~");  // F9
    ASSERT_TRUE(child.shows("Order ORD1 added to the batch"));
    child.type("\r");
    EXPECT_EQ(child.exit_code(), 9);
  }
  optrnsd_rec row{};
  ASSERT_TRUE(read_detail("ORD1         1", &row));
  EXPECT_EQ(std::string(row.batch_load_drop, 8), "00000400");
  EXPECT_EQ(row.action[0], 'A');
  // Adding a single line also moves the order's own planning status to 1.
  EXPECT_EQ(order_planning_status("ORD1"), '1');
}

// A line with a transport detail of its own is not offered for tagging.
TEST(PlanningBatchOrders, ADetailedLineIsNotOffered) {
  fixture::RunCompany company(build_company(), "batch_add_detailed", planning_export_planning);
  {
    fixture::ChildAtTerminal child([] { return add_line_planned_order(true); });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("Lines to add"));
    child.type("\033[15~");  // F5: no row to tag
    child.type("\033[20~");  // F9: nothing to take
    child.type("\033OP");    // F1
    // The answer is 0 although F9 was pressed, because nothing could be tagged; F1 then leaves the
    // list and the order's status stays as it was.
    EXPECT_EQ(child.exit_code(), 10);
  }
  EXPECT_NE(order_planning_status("ORD1"), '1');
}

// Only orders still to plan are offered for tagging: ORD1 without a
// planning level is not, ORD2 planned as a whole and not in a batch is.
TEST(PlanningBatchOrders, OnlyOrdersStillToPlanAreOffered) {
  fixture::RunCompany company(build_company(), "batch_pick_orders", planning_export_planning);
  fixture::ChildAtTerminal child([] {
    setapp("op", "dps_export", 10);
    ophead_rec header{};
    ophead_xstruct header_ext{};
    if (!read_order_planning("ORD2", true, &header, &header_ext)) return 1;
    std::snprintf(header_ext.planning_level, sizeof header_ext.planning_level, "0");
    if (!rewrite_order_planning(header, header_ext)) return 2;
    FileUnlock(ophead_file, 2);
    // Room for 20 keys, each 14 characters and a terminator.
    char keys[20][15];
    const int count = order_multi_pick(keys);
    // Exactly one key, ORD2's, gives 10. Otherwise the code carries the count, 22 for two orders,
    // while 1 and 2 are kept for a failed set-up.
    return count == 1 && std::strncmp(keys[0], "ORD2", 4) == 0 ? 10 : 20 + count;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("ORD2"));
  child.type("\033[15~");  // F5 tags the first row offered
  child.type("\033[20~");  // F9
  EXPECT_EQ(child.exit_code(), 10);
}

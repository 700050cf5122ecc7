// Allocation of queue records to order lines and giving it back: queue
// order, one row per record and line, newest rows back first, expiry and
// inspection, held stock, a project's reservations, and rows or records that
// another user holds or that have gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/status.h"
#include "platform/screen/screen_session.h"
#include "src/stock/queues/project_reservations.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using stock_fixture::Keys;

constexpr const char* kLine = "ORD0000001   1";
constexpr const char* kReference = "SORD0000001   1";

// A company with product 01 P1 and its queue records; messages go to the
// run's log unless a test gives the operator's keys.
class Allocations {
 public:
  explicit Allocations(const char* test, const Keys& keys = {}, const char* features = "") : company_(test) {
    Keys all = {{"STBATINFO", "NO"}};
    all.insert(all.end(), keys.begin(), keys.end());
    company_.build(all);
    company_.create({"stalloc"});
    if (*features) company_.install(features);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
    set_stock_key(stock_, "01", "P1");
  }

  void add(const char* seq, double free, double unit_cost = 1, const char* expiry = "", const char* inspected = "Y") {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%s", "01P1", seq);
    row.qty_remaining = row.qty_free = free;
    row.unit_cost = unit_cost;
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", expiry);
    std::snprintf(row.expiry_key, sizeof row.expiry_key, "%-22.22s%06ld", "01P1", datchk(expiry));
    std::snprintf(row.inspected, sizeof row.inspected, "%s", inspected);
    company_.write(company_.stock_path("stque.m"), &row, sizeof row);
  }

  // The project's reservation of the quantity on the record.
  stresrv_rec reserve(const char* seq, const char* project, double quantity) {
    stresrv_rec reservation{};
    std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                  "%-22.22s%-6.6s%-20.20s", "01P1", seq, project);
    reservation.reserved_qty = quantity;
    company_.write(company_.stock_path("stresrv.m"), &reservation, sizeof reservation);
    return reservation;
  }
  // The item's total reserved for projects.
  void reserved_total(double quantity) {
    stockrv_rec total{};
    std::snprintf(total.stock_key, sizeof total.stock_key, "%-22.22s", "01P1");
    total.proj_res_qty = quantity;
    company_.write(company_.stock_path("stockrv.m"), &total, sizeof total);
  }

  // The operator's keys for the screens, which show on the capture.
  void operator_keys(const char* keys) {
    std::ofstream(company_.dir() + "/keys.txt") << keys;
    std::string error;
    ASSERT_TRUE(screen_start({company_.dir() + "/keys.txt", company_.dir() + "/capture.txt"}, error)) << error;
    stock_settings.stock_run_mode = 0;
  }
  std::string capture() const { return stock_fixture::file_text(company_.dir() + "/capture.txt"); }

  double allocate(double quantity, const char* required = "", const char* line = kLine, const char* project = "") {
    return QueueAllocate("S", "op", &stock_, "", quantity, required, line, "", project);
  }

  std::vector<stque_rec> queue() const { return company_.rows<stque_rec>("stque.m"); }
  std::vector<stalloc_rec> rows() const { return company_.rows<stalloc_rec>("stalloc.m"); }
  // The allocation rows as "sequence quantity" texts in key order.
  std::string allocated() const {
    std::string text;
    for (const stalloc_rec& row : rows())
      text += std::string(row.queue_key + 22, 6) + " " + std::to_string(static_cast<int>(row.qty_allocated)) + ";";
    return text;
  }
  std::string log() const { return stock_fixture::file_text(printlog_path()); }

  // Runs the body while another process holds the lock of the row of the
  // table (a path of the stock directory) with the key.
  template <class Body>
  void while_held(const char* table, const std::string& key, Body body) {
    fixture::while_row_held_elsewhere(company_.stock_path(table), key, body);
  }

  stock_fixture::StockCompany company_;
  stock_rec stock_{};
};

TEST(QueueAllocation, RecordsAreTakenInQueueOrderAndGivenBackNewestFirst) {
  Allocations a("alloc_order");
  a.add("000000", 3, 2);
  a.add("000001", 4, 5);
  EXPECT_DOUBLE_EQ(a.allocate(5), 5);
  EXPECT_EQ(a.allocated(), "000000 3;000001 2;");
  EXPECT_EQ(std::string(a.rows()[0].alloc_ref, 15), kReference);
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_free, 2);
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_remaining, 4);
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 3 * 2 + 2 * 5);

  EXPECT_DOUBLE_EQ(a.allocate(-4), 4);
  EXPECT_EQ(a.allocated(), "000000 1;");  // the newest row went whole, the oldest was cut
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 2);
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_free, 4);
  EXPECT_DOUBLE_EQ(a.allocate(0), 0);
  EXPECT_NE(a.log().find("Nothing to allocate: the quantity is zero"), std::string::npos) << a.log();
}

// Two allocations of one line on one record add up in one row; another line
// has its own. Giving back more than the line holds gives back what it
// holds, and never makes the free quantity exceed what remains.
TEST(QueueAllocation, ALinesRowsAddUpAndGivingBackStopsAtWhatRemains) {
  Allocations a("alloc_rows");
  a.add("000000", 10);
  EXPECT_DOUBLE_EQ(a.allocate(2), 2);
  EXPECT_DOUBLE_EQ(a.allocate(3), 3);
  EXPECT_DOUBLE_EQ(a.allocate(1, "", "ORD0000002   1"), 1);
  EXPECT_EQ(a.allocated(), "000000 5;000000 1;");
  stque_rec issued = a.queue()[0];  // an issue took 6 meanwhile
  issued.qty_remaining = 4;
  const int handle = dbi_open(a.company_.stock_path("stque.m").c_str(), 2, 0, 0);
  ASSERT_GE(dbi_read(handle, readmode::exact, issued.queue_key, 1, lockflag::lock, nullptr, 0), 0);
  ASSERT_GE(dbi_rewrt(handle, &issued, sizeof issued, 1), 0);
  dbi_close(handle, 0);
  EXPECT_DOUBLE_EQ(a.allocate(-8), 5);
  EXPECT_EQ(a.allocated(), "000000 1;");
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 4);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty("SORD0000002   1"), 1);
}

// Products whose shelf life counts are taken in expiry order; a record
// already expired on the required day is never taken, one expiring on it
// only without warning days.
TEST(QueueAllocation, ExpiryOrderAndTheWarningDays) {
  struct Case {
    const char* warning_days;
    std::string taken;
  } cases[] = {{"0", "000002 1;"}, {"3", "000000 1;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning_days);
    Allocations a((std::string("alloc_expiry_") + c.warning_days).c_str(),
                  {{"STEXPIRY", "YES"}, {"STWARNDAYS", c.warning_days}});
    a.stock_.shelf_life = 30;
    a.add("000000", 5, 1, "20/03/25");  // well after
    a.add("000001", 5, 1, "09/03/25");  // expired
    a.add("000002", 5, 1, "10/03/25");  // on the required day
    EXPECT_DOUBLE_EQ(a.allocate(1, "10/03/25"), 1);
    EXPECT_EQ(a.allocated(), c.taken);
  }
}

// Uninspected records wait for the second free pass under "WARNING" and
// are never taken under "FORBIDDEN".
TEST(QueueAllocation, UninspectedRecordsComeLastOrNever) {
  struct Case {
    const char* setting;
    double allocated;
    std::string rows;
  } cases[] = {{"WARNING", 4, "000000 2;000001 2;"}, {"FORBIDDEN", 2, "000001 2;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Allocations a((std::string("alloc_inspect_") + c.setting).c_str(), {{"STINSPECT", c.setting}, {"STBATINFO", "YES"}});
    a.add("000000", 3, 1, "", "N");
    a.add("000001", 2, 1, "", "Y");
    EXPECT_DOUBLE_EQ(a.allocate(4), c.allocated);
    EXPECT_EQ(a.allocated(), c.rows);
  }
}

// A record held by its status code is never allocated.
TEST(QueueAllocation, HeldRecordsAreNotAllocated) {
  Allocations a("alloc_held", {}, "DA0545\n");
  a.company_.create({"stquea"});
  a.add("000000", 3);
  a.add("000001", 3);
  stquea_rec held{};
  std::snprintf(held.queue_key, sizeof held.queue_key, "%-22.22s%s", "01P1", "000000");
  std::snprintf(held.stock_held_flag, sizeof held.stock_held_flag, "y");
  a.company_.write(a.company_.stock_path("stquea.m"), &held, sizeof held);
  EXPECT_DOUBLE_EQ(a.allocate(5), 3);
  EXPECT_EQ(a.allocated(), "000001 3;");
}

// Attributes that cannot be read may hold the record: it is passed over as
// held, and told. It was once taken as not held and allocated.
TEST(QueueAllocation, ARecordWhoseAttributesCannotBeReadIsNotAllocated) {
  Allocations a("alloc_held_unreadable", {}, "DA0545\n");
  a.company_.create({"stquea"});
  a.add("000000", 3);
  a.add("000001", 3);
  stquea_rec attributes{};
  std::snprintf(attributes.queue_key, sizeof attributes.queue_key, "%-22.22s%s", "01P1", "000000");
  std::snprintf(attributes.stock_held_flag, sizeof attributes.stock_held_flag, "n");
  a.company_.write(a.company_.stock_path("stquea.m"), &attributes, sizeof attributes);
  ASSERT_EQ(fixture::damage_rows(a.company_.stock_path("stquea.m")), 1);
  EXPECT_DOUBLE_EQ(a.allocate(5), 3);
  EXPECT_EQ(a.allocated(), "000001 3;");
  EXPECT_NE(a.log().find("could not be read"), std::string::npos) << a.log();
}

// Without an operator a record or row another user holds ends that part of
// the work, and what was done before it counts: the allocation returns what
// it wrote rows for, the deallocation what it gave back.
TEST(QueueAllocation, WithoutAnOperatorHeldRowsEndTheWorkWithWhatWasDone) {
  Allocations a("alloc_held_rows");
  a.add("000000", 3, 2);
  a.add("000001", 4, 5);
  a.add("000002", 4, 7);
  a.while_held("stque.m", "01P1                  000001", [&] { EXPECT_DOUBLE_EQ(a.allocate(8), 3); });
  EXPECT_EQ(a.allocated(), "000000 3;");
  EXPECT_DOUBLE_EQ(stock_settings.move_value, 6);
  EXPECT_NE(a.log().find("Queue record 01P1                  000001 is in use"), std::string::npos) << a.log();

  // An allocation row held: that record's quantity does not count.
  stalloc_rec empty{};
  std::snprintf(empty.queue_key, sizeof empty.queue_key + sizeof empty.alloc_ref + 1, "%-22.22s%s%s", "01P1",
                "000001", kReference);
  a.company_.write(a.company_.stock_path("stalloc.m"), &empty, sizeof empty);
  a.while_held("stalloc.m", std::string("01P1                  000001") + kReference,
               [&] { EXPECT_DOUBLE_EQ(a.allocate(5), 4); });
  EXPECT_EQ(a.allocated(), "000000 3;000001 0;000002 4;");
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_free, 4);

  // Giving back: the newest row goes; the older record is held.
  a.while_held("stque.m", "01P1                  000000", [&] { EXPECT_DOUBLE_EQ(a.allocate(-7), 4); });
  EXPECT_EQ(a.allocated(), "000000 3;");
  EXPECT_DOUBLE_EQ(a.queue()[2].qty_free, 4);
}

// A queue record that has gone is passed over when giving back: its row
// stays and its quantity is not counted as given back.
TEST(QueueAllocation, AQueueRecordThatHasGoneIsNotGivenBack) {
  Allocations a("alloc_gone");
  a.add("000000", 3);
  a.add("000001", 4);
  EXPECT_DOUBLE_EQ(a.allocate(5), 5);
  const int handle = dbi_open(a.company_.stock_path("stque.m").c_str(), 2, 0, 0);
  char key[121] = "01P1                  000001";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0);
  ASSERT_GE(dbi_erase(handle, 0), 0);
  dbi_close(handle, 0);
  EXPECT_DOUBLE_EQ(a.allocate(-5), 3);
  EXPECT_EQ(a.allocated(), "000001 2;");
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 3);
  EXPECT_NE(a.log().find("Queue record 01P1                  000001 is no longer on file"), std::string::npos)
      << a.log();
}

// Giving back when the line's newest row cannot be read changes nothing: it
// once gave back the older rows read before it in its place.
TEST(QueueAllocation, ALineWhoseRowsCannotAllBeReadGivesNothingBack) {
  Allocations a("alloc_unreadable");
  a.add("000000", 3);
  a.add("000001", 4);
  EXPECT_DOUBLE_EQ(a.allocate(5), 5);
  ASSERT_EQ(fixture::damage_rows(a.company_.stock_path("stalloc.m"), "WHERE seq = (SELECT max(seq) FROM rows)"), 1);
  EXPECT_DOUBLE_EQ(a.allocate(-2), 0);
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_free, 2);
  EXPECT_NE(a.log().find("the allocation rows of a line not read"), std::string::npos) << a.log();
}

// An allocation row that cannot be read ends the allocation, told, with
// what it took before: it once passed the record over in silence and took
// the next one.
TEST(QueueAllocation, AnAllocationRowThatCannotBeReadEndsTheAllocation) {
  Allocations a("alloc_row_unreadable");
  a.add("000000", 3);
  a.add("000001", 4);
  EXPECT_DOUBLE_EQ(a.allocate(2), 2);
  ASSERT_EQ(fixture::damage_rows(a.company_.stock_path("stalloc.m")), 1);
  EXPECT_DOUBLE_EQ(a.allocate(3), 0);
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 1);
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_free, 4);
  EXPECT_NE(a.log().find("allocation row not read"), std::string::npos) << a.log();
}

// A project's reservations are used first when the operator agrees: the
// reserved quantity is allocated without lowering the free quantity, the
// reservation and the item's reserved total go down, and an audit row says so.
TEST(QueueAllocation, AProjectsReservationIsAllocatedFirst) {
  Allocations a("alloc_reserved", {{"PR_INSTAL", "YES"}}, "DA0558\n");
  a.company_.create({"stresrv", "strsvaud", "stockrv"});
  a.add("000000", 1);  // 2 more are reserved for the project
  a.add("000001", 4);
  a.reserve("000000", "PRJ1", 2);
  a.reserved_total(5);
  ASSERT_NO_FATAL_FAILURE(a.operator_keys("<F9>\n"));
  EXPECT_DOUBLE_EQ(a.allocate(4, "", kLine, "PRJ1"), 4);
  EXPECT_EQ(a.allocated(), "000000 3;000001 1;");
  EXPECT_DOUBLE_EQ(a.queue()[0].qty_free, 0);
  EXPECT_DOUBLE_EQ(a.queue()[1].qty_free, 3);
  EXPECT_TRUE(a.company_.rows<stresrv_rec>("stresrv.m").empty());
  EXPECT_DOUBLE_EQ(a.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 3);
  const auto audit = a.company_.rows<strsvaud_rec>("strsvaud.m");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(std::string(audit[0].audit_key, 48), "PRJ1                01P1                  000000");
  EXPECT_DOUBLE_EQ(audit[0].previous_qty, 2);
  EXPECT_DOUBLE_EQ(audit[0].new_qty, 0);
  EXPECT_STREQ(audit[0].reference1, "op");
  EXPECT_STREQ(audit[0].reference2, kLine);
  EXPECT_STREQ(audit[0].program, "FIFO_ALL");
}

// On the selection screen, record 000000 (nothing free) is chosen for its
// 2 reserved for the project while another user keeps that reservation
// row held past the wait: the record is left out, not allocated beside a
// reservation that stays.
TEST(QueueAllocation, AChosenReservationHeldElsewhereIsNotAllocated) {
  Allocations a("alloc_screen_reserved_held", {{"PR_INSTAL", "YES"}, {"STBATINFO", "YES"}}, "DA0558\n");
  a.company_.create({"stresrv", "strsvaud", "stockrv"});
  a.stock_.batch_flag[0] = 'B';
  stque_rec record{};
  std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s000000", "01P1");
  record.qty_remaining = 2;
  std::snprintf(record.inspected, sizeof record.inspected, "Y");
  a.company_.write(a.company_.stock_path("stque.m"), &record, sizeof record);
  const stresrv_rec reservation = a.reserve("000000", "PRJ1", 2);
  // F8 the screen; mark the record, take it, F1 past the amendment, F9
  // commits; F1 declines to choose more.
  ASSERT_NO_FATAL_FAILURE(a.operator_keys("<F8>\n<F5>\n<F9>\n<F1>\n<F9>\n<F1>\n"));
  ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", "0.2", 1), 0);
  a.while_held("stresrv.m", std::string(reservation.queue_key, 48),
               [&] { EXPECT_DOUBLE_EQ(a.allocate(2, "", kLine, "PRJ1"), 0); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(a.allocated(), "");
  ASSERT_EQ(a.company_.rows<stresrv_rec>("stresrv.m").size(), 1u);
  EXPECT_DOUBLE_EQ(a.company_.rows<stresrv_rec>("stresrv.m")[0].reserved_qty, 2);
}

}  // namespace

namespace {

// Record 000000 with 1 free and 3 more reserved for PRJ2. The operator
// uses no reservations first, takes over PRJ2's, then, still short, is told
// nobody's is left to take.
void another_projects_stock(Allocations& a) {
  a.company_.create({"stresrv", "strsvaud", "stockrv"});
  a.add("000000", 1);
  a.reserve("000000", "PRJ2", 3);
  a.reserved_total(3);
  ASSERT_NO_FATAL_FAILURE(a.operator_keys("<F1>\n<F9>\n<F9>\n<F9>\n<ENTER>\n"));
}

// Stock still short after the passes may be taken from another project's
// reservation the operator picks: its audit row names the project the
// allocation was for; with nobody's reservation to take the operator is
// told so.
TEST(QueueAllocation, AnotherProjectsReservationIsTakenOver) {
  Allocations a("alloc_take_over", {{"PR_INSTAL", "YES"}}, "DA0558\n");
  ASSERT_NO_FATAL_FAILURE(another_projects_stock(a));
  EXPECT_DOUBLE_EQ(a.allocate(5, "", kLine, "PRJ1"), 4);
  EXPECT_EQ(a.allocated(), "000000 4;");
  EXPECT_TRUE(a.company_.rows<stresrv_rec>("stresrv.m").empty());
  EXPECT_DOUBLE_EQ(a.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 0);
  const auto audit = a.company_.rows<strsvaud_rec>("strsvaud.m");
  ASSERT_EQ(audit.size(), 1u);
  EXPECT_EQ(std::string(audit[0].audit_key, 20), "PRJ2                ");
  EXPECT_STREQ(audit[0].reference3, "PRJ1");
  const std::string capture = a.capture();
  EXPECT_NE(capture.find("Projects holding reserved stock of 01P1"), std::string::npos);
  EXPECT_NE(capture.find("No other project holds reserved stock"), std::string::npos);
}

}  // namespace

namespace {

// The waits the capture holds so far.
int waits_in(const std::string& capture) {
  int count = 0;
  for (std::size_t at = capture.find("--- wait "); at != std::string::npos; at = capture.find("--- wait ", at + 1))
    ++count;
  return count;
}

}  // namespace

// Inside a row of line entry that can be run again, "use_res_first" and
// "ask_to_steal" (with the choice of the project) wait with the row's
// transaction rolled back: the allocation stops at each, nothing asked
// inside the transaction, and the row run again takes the answers given -
// the take-over of PRJ2's reservation, then the second take-over declined -
// and allocates in its last transaction what the answers decide.
TEST(QueueAllocation, InARowRunAgainTheReservationQuestionsWaitOutsideTheTransaction) {
  Allocations a("alloc_take_over_put_off", {{"PR_INSTAL", "YES"}}, "DA0558\n");
  ASSERT_NO_FATAL_FAILURE(another_projects_stock(a));
  const auto capture = [&] { return a.capture(); };
  const line_question_scope questions;
  // What each run allocates before it stops: nothing before the first
  // question, the free 1, the 1 and PRJ2's 3; then the last run.
  const double taken[] = {0, 1, 4, 4};
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(dbi_beginx(), 0);
    const int waits = waits_in(capture());
    line_question_rerun_possible(true);
    EXPECT_DOUBLE_EQ(a.allocate(5, "", kLine, "PRJ1"), taken[run]);
    line_question_rerun_possible(false);
    EXPECT_EQ(waits_in(capture()), waits) << "nothing asked inside the transaction";
    if (!line_question_waiting()) {
      ASSERT_EQ(run, 3);
      ASSERT_EQ(dbi_commitx(), 0);
      break;
    }
    dbi_abortx();
    ASSERT_TRUE(line_question_ask_waiting());
  }
  EXPECT_FALSE(dbi_in_transaction());
  EXPECT_EQ(a.allocated(), "000000 4;");
  EXPECT_TRUE(a.company_.rows<stresrv_rec>("stresrv.m").empty());
  EXPECT_DOUBLE_EQ(a.company_.rows<stockrv_rec>("stockrv.m")[0].proj_res_qty, 0);
  const auto audit = a.company_.rows<strsvaud_rec>("strsvaud.m");
  ASSERT_EQ(audit.size(), 1u) << "the reservation taken over once";
  EXPECT_EQ(std::string(audit[0].audit_key, 20), "PRJ2                ");
  EXPECT_STREQ(audit[0].reference3, "PRJ1");
  EXPECT_NE(capture().find("No other project holds reserved stock"), std::string::npos);
}

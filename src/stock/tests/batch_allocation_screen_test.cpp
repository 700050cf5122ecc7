// The batch selection screens of allocation and deallocation run with the
// operator's keys: records chosen, amended, confirmed and committed, the
// rest handed to the automatic routines, and allocations given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/stock/queues/allocation_enquiry.h"
#include "src/stock/queues/batch_allocation_entry.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/tests/project_tables.h"
#include "src/stock/tests/run_again_fixture.h"
#include "tools/order_stock_fixture.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using order_stock::Company;

constexpr const char* kLine = "000101       1";
constexpr const char* kReference = "S000101       1";

// Batches traced: records 000001 (batch B1, free 5) and 000002 (B2, free 3).
class AllocationCompany : public Company {
 public:
  static std::string text(const std::string& extra) {
    std::string text = order_stock::company_text("FIFO", extra);
    const std::string no_batches = "STBATINFO \"NO\"";
    text.replace(text.find(no_batches), no_batches.size(), "STBATINFO \"YES\"");
    if (extra.find("table stresrv.m") != std::string::npos) {  // with projects
      const std::string no_projects = "PR_INSTAL \"NO\"";
      text.replace(text.find(no_projects), no_projects.size(), "PR_INSTAL \"YES\"");
    }
    return text;
  }
  AllocationCompany(const std::string& tag, const std::string& keys, const std::string& extra = "",
                    const std::string& features = "")
      : Company(text(extra), tag, keys, features) {
    record("000001", "B1", 5);
    record("000002", "B2", 3);
  }
  ~AllocationCompany() { FileCloseAll(); }

  // The product's stock row as the batch screens see it: a batch product.
  stock_rec batch_stock() const {
    stock_rec stock = stored();
    stock.batch_flag[0] = 'B';
    return stock;
  }
  double allocate(double quantity, const char* line = kLine, const char* project = "") {
    stock_rec stock = batch_stock();
    return QueueAllocate("S", "op", &stock, "", quantity, "20/12/26", line, "", project);
  }
  void allocation_row(const char* seq, const char* reference, double quantity) const {
    stalloc_rec row{};
    std::snprintf(row.queue_key, 44, "%-22.22s%-6.6s%-15.15s", "01WIDGET", seq, reference);
    row.qty_allocated = quantity;
    write_row("st/stalloc.m", &row, sizeof row);
  }

  void record(const char* seq, const char* batch, double quantity) { record(seq, batch, quantity, quantity); }
  void record(const char* seq, const char* batch, double remaining, double free) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%-6.6s", "01WIDGET", seq);
    std::snprintf(row.batch, sizeof row.batch, "%s", batch);
    row.qty_remaining = remaining;
    row.qty_free = free;
    row.unit_cost = 2;
    std::memcpy(row.inspected, "Y", 2);
    write_row("st/stque.m", &row, sizeof row);
  }
};

TEST(BatchAllocationScreen, ChosenRecordsAreAllocatedAsConfirmed) {
  const struct {
    const char* name;
    const char* keys;
    double asked, allocated, free_b1, free_b2;
  } cases[] = {
      // One record with more than asked gives exactly what is asked.
      {"one", "<F8>\n<F5>\n<F9>\n<F1>\n<F9>\n", 2, 2, 3, 3},
      // Two records hold 8 of 6: "too_much", amended to 3 and 3.
      {"too-much", "<F8>\n<F5>\n<DOWN>\n<F5>\n<F9>\n<F1>\n<ENTER>\n<CLEAR>3\n<CLEAR>3<F9>\n<F9>\n", 6, 6, 2, 0},
      // Amended above what the record holds: refused, then 1.
      {"bound", "<F8>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<CLEAR>4<F9>\n<ENTER>\n<CLEAR>1<F9>\n<F9>\n<F1>\n", 2, 1, 5, 2},
      // F4 at the confirmation: the automatic allocation of the whole.
      {"automatic", "<F8>\n<DOWN>\n<F5>\n<F9>\n<F1>\n<F4>\n", 6, 6, 0, 2},
      // Left with F1 and abandoned.
      {"abandon", "<F8>\n<F1>\n<F1>\n", 2, 0, 5, 3},
  };
  for (const auto& c : cases) {
    AllocationCompany company(std::string("batch-alloc-") + c.name, c.keys);
    EXPECT_DOUBLE_EQ(company.allocate(c.asked), c.allocated) << c.name << "\n" << company.capture();
    EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), c.allocated) << c.name;
    EXPECT_DOUBLE_EQ(company.free_of("000001"), c.free_b1) << c.name;
    EXPECT_DOUBLE_EQ(company.free_of("000002"), c.free_b2) << c.name;
  }
}

TEST(BatchAllocationScreen, LessThanAskedAsksForMore) {
  // B2 (3) of 4, "select_more" F9, then 1 of B1.
  AllocationCompany company("batch-alloc-more", "<F8>\n<DOWN>\n<F5>\n<F9>\n<F1>\n<F9>\n<F9>\n<F5>\n<F9>\n<F1>\n<F9>\n");
  EXPECT_DOUBLE_EQ(company.allocate(4), 4);
  EXPECT_DOUBLE_EQ(company.free_of("000002"), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 4);
}

// Record 000000 holds only PRJ1's 2 reserved (the item's reserved total 2),
// and the project's demand row of the item asks for 5.
void reserve_for_project(AllocationCompany& company) {
  company.record("000000", "B0", 2, 0);
  stresrv_rec reservation{};
  std::snprintf(reservation.queue_key, sizeof reservation.queue_key + sizeof reservation.project_code,
                "%-28.28s%-20.20s", "01WIDGET              000000", "PRJ1");
  reservation.reserved_qty = 2;
  company.write_row("st/stresrv.m", &reservation, sizeof reservation);
  stockrv_rec total{};
  std::snprintf(total.stock_key, sizeof total.stock_key, "%-22.22s", "01WIDGET");
  total.proj_res_qty = 2;
  company.write_row("st/stockrv.m", &total, sizeof total);
  pbldet_rec demand{};
  std::snprintf(demand.link_key, sizeof demand.link_key, "%-12.12s", "L1");
  std::snprintf(demand.status, sizeof demand.status, "C");
  std::snprintf(demand.project_code, sizeof demand.project_code, "%-20.20s", "PRJ1");
  std::snprintf(demand.reference, sizeof demand.reference, "%-22.22s", "01WIDGET");
  demand.quantity = 5;
  company.write_row("st/pbldet.m", &demand, sizeof demand);
}

// The project's demand row of the item.
double project_demand(const AllocationCompany& company) {
  const auto rows = fixture::rows_of<pbldet_rec>(company.file("st/pbldet.m"));
  EXPECT_EQ(rows.size(), 1u);
  return rows.empty() ? -1 : rows[0].quantity;
}

// Chosen, the reserved stock is allocated from the reservation without a
// question: the reservation goes, the record's free quantity stays, and
// the project's demand row (5) comes down to what the project still holds
// there, none.
TEST(BatchAllocationScreen, ReservedStockAllocatedTrimsTheProjectsDemand) {
  AllocationCompany company("batch-alloc-reserved", "<F8>\n<F5>\n<F9>\n<F1>\n<F9>\n", kProjectTables, "DA0558\n");
  reserve_for_project(company);
  EXPECT_DOUBLE_EQ(company.allocate(2, kLine, "PRJ1"), 2) << company.capture();
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 2);
  EXPECT_TRUE(fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m")).empty());
  EXPECT_DOUBLE_EQ(company.free_of("000000"), 0);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 5);
  EXPECT_DOUBLE_EQ(project_demand(company), 0) << company.capture();
}

TEST(BatchDeallocationScreen, GivesBackTheChosenRowsOfTheLineOnly) {
  // The line holds 2 of B1 and 3 of B2; another line 1 of B1. Mark the
  // first row shown (B1), amend to 1, give it back.
  AllocationCompany company("batch-dealloc", "<F8>\n<F5>\n<F9>\n<F9>\n<CLEAR>1<F9>\n<F9>\n<F1>\n");
  company.allocation_row("000001", kReference, 2);
  company.allocation_row("000002", kReference, 3);
  company.allocation_row("000001", "S000102       1", 1);
  EXPECT_DOUBLE_EQ(company.allocate(-2), 1);
  EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 4);
  EXPECT_DOUBLE_EQ(company.free_of("000001"), 5);  // never above what remains
  const std::string capture = company.capture();
  EXPECT_EQ(capture.find("S000102"), std::string::npos) << capture;
}

// The line's allocation that cannot all be read decides nothing: F9 on it
// once allocated the ordered quantity less the rows read, beyond the order.
TEST(BatchAllocationEntryScreen, AllocationThatCannotBeReadIsNeitherAddedToNorGivenBack) {
  for (const char* key : {"<F9>", "<F8>"}) {
    AllocationCompany company(std::string("batch-entry-unreadable-") + key[2],
                              std::string("<ENTER>\n") + key + "\n<ENTER>\n<ENTER>\n<F1>\n");
    company.allocation_row("000001", kReference, 2);
    company.allocation_row("000002", kReference, 1);
    ASSERT_EQ(fixture::damage_rows(company.file("st/stalloc.m"), "WHERE seq = (SELECT max(seq) FROM rows)"), 1);
    stock_rec stock = company.batch_stock();
    BatchAllocationEntry(&stock, 6, "000101", "   1", "20/12/26", "");
    EXPECT_NE(company.capture().find("The allocations of the line could not be read"), std::string::npos)
        << key << company.capture();
    EXPECT_DOUBLE_EQ(company.free_of("000001"), 5) << key;
    EXPECT_DOUBLE_EQ(company.free_of("000002"), 3) << key;
  }
}

// The line's batch screen planned for `ordered` (on the reservations of
// `project` when one is given), as the line's work asks it before the
// document's transaction; the stock row it was planned for in `stock`.
void plan_line(const AllocationCompany& company, double ordered, const char* project, stock_rec* stock,
               BatchAllocationPlan* plan) {
  *stock = company.batch_stock();
  BatchAllocationStart start;
  ASSERT_TRUE(ReadBatchAllocationStart(stock, "000101", "   1", &start));
  ASSERT_TRUE(PlanBatchAllocationEntry(start, stock, ordered, "000101", "   1", "20/12/26", project, plan));
}

// The screen planned on work tables changes nothing of the stock; the plan
// applied gives back or allocates what the operator chose, and applies
// nothing when the line is no longer the one it was made for (its quantity
// or what it holds changed meanwhile), a record no longer has the free
// stock it takes or the line's row what it gives back.
TEST(BatchAllocationPlan, PlannedOnWorkTablesAppliedOnlyWhileTheRowsStand) {
  const std::string record_1 = "01WIDGET              000001";
  const struct {
    const char* name;
    const char* keys;  // the enquiry's key, then the automatic choice
    double ordered, ordered_now;
    void (*meanwhile)(const Company&, const std::string&);
    plan_applied result;
    double free_1, free_2, allocated;
  } cases[] = {
      {"given back", "<F8>\n<F4>\n<F1>\n", 3, 3, nullptr, plan_applied::applied, 5, 3, 0},
      {"rest allocated", "<F9>\n<F4>\n<F1>\n", 6, 6, nullptr, plan_applied::applied, 0, 2, 6},
      {"record taken meanwhile", "<F9>\n<F4>\n<F1>\n", 6, 6,
       [](const Company& c, const std::string& key) {
         change_meanwhile<stque_rec>(c, "st/stque.m", key, [](stque_rec& r) { r.qty_free = 1; });
       },
       plan_applied::changed, 1, 3, 3},
      {"row cut meanwhile", "<F8>\n<F4>\n<F1>\n", 3, 3,
       [](const Company& c, const std::string& key) {
         change_meanwhile<stalloc_rec>(c, "st/stalloc.m", key + kReference, [](stalloc_rec& r) { r.qty_allocated = 1; });
       },
       plan_applied::changed, 2, 3, 1},
      {"line cut meanwhile", "<F9>\n<F4>\n<F1>\n", 6, 4, nullptr, plan_applied::changed, 2, 3, 3},
      {"line allocated meanwhile", "<F9>\n<F4>\n<F1>\n", 6, 6,
       [](const Company& c, const std::string&) {
         static_cast<const AllocationCompany&>(c).allocation_row("000002", kReference, 1);
       },
       plan_applied::changed, 2, 3, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The line holds 3 of record 000001 to begin with.
    AllocationCompany company(std::string("batch-plan-") + std::to_string(&c - cases), std::string("<F4>\n") + c.keys);
    ASSERT_DOUBLE_EQ(company.allocate(3), 3);
    stock_rec stock;
    BatchAllocationPlan plan;
    ASSERT_NO_FATAL_FAILURE(plan_line(company, c.ordered, "", &stock, &plan));
    EXPECT_DOUBLE_EQ(company.free_of("000001"), 2) << "nothing changed while planned";
    EXPECT_DOUBLE_EQ(company.free_of("000002"), 3);
    EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), 3);
    if (c.meanwhile) c.meanwhile(company, record_1);
    EXPECT_EQ(ApplyBatchAllocationPlan(plan, &stock, kReference, c.ordered_now), c.result) << company.capture();
    EXPECT_DOUBLE_EQ(company.free_of("000001"), c.free_1);
    EXPECT_DOUBLE_EQ(company.free_of("000002"), c.free_2);
    EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), c.allocated);
  }
}

// With project reservations the screen is planned on a work table of the
// product's reservations: while planned nothing of them changes (row, audit,
// reserved total, the project's demand); applied, the reservation used
// goes with its audit row and the demand is trimmed; a reservation lowered
// meanwhile below what the plan uses applies nothing.
TEST(BatchAllocationPlan, ReservationsUsedArePlannedAndAppliedWhileTheyStand) {
  for (const bool lowered_meanwhile : {false, true}) {
    SCOPED_TRACE(lowered_meanwhile ? "lowered meanwhile" : "as planned");
    // F9 the rest; on screen the reserved record 000000, taken, confirmed.
    AllocationCompany company(std::string("batch-plan-reserved-") + (lowered_meanwhile ? "lowered" : "applied"),
                              "<F9>\n<F8>\n<F5>\n<F9>\n<F1>\n<F9>\n<F1>\n", kProjectTables, "DA0558\n");
    reserve_for_project(company);
    stock_rec stock;
    BatchAllocationPlan plan;
    ASSERT_NO_FATAL_FAILURE(plan_line(company, 2, "PRJ1", &stock, &plan));
    ASSERT_EQ(plan.reservations.size(), 1u) << company.capture();
    const auto reservations = [&] { return fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m")); };
    ASSERT_EQ(reservations().size(), 1u);
    EXPECT_DOUBLE_EQ(reservations()[0].reserved_qty, 2) << "nothing used while planned";
    EXPECT_TRUE(fixture::rows_of<strsvaud_rec>(company.file("st/strsvaud.m")).empty());
    EXPECT_DOUBLE_EQ(project_demand(company), 5);
    if (lowered_meanwhile)
      change_meanwhile<stresrv_rec>(company, "st/stresrv.m", std::string("01WIDGET              000000") + "PRJ1" +
                                                                 std::string(16, ' '),
                                    [](stresrv_rec& r) { r.reserved_qty = 1; });
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(ApplyBatchAllocationPlan(plan, &stock, kReference, 2),
              lowered_meanwhile ? plan_applied::changed : plan_applied::applied);
    ASSERT_GE(dbi_commitx(), 0);
    EXPECT_DOUBLE_EQ(OrderLineAllocatedQty(kReference), lowered_meanwhile ? 0 : 2);
    EXPECT_EQ(reservations().size(), lowered_meanwhile ? 1u : 0u);
    EXPECT_EQ(fixture::rows_of<strsvaud_rec>(company.file("st/strsvaud.m")).size(), lowered_meanwhile ? 0u : 1u);
    const auto totals = fixture::rows_of<stockrv_rec>(company.file("st/stockrv.m"));
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_DOUBLE_EQ(totals[0].proj_res_qty, lowered_meanwhile ? 2 : 0);
    EXPECT_DOUBLE_EQ(project_demand(company), lowered_meanwhile ? 5 : 0);
  }
}

// The plan applied uses the reservation, then brings the project's demand
// down to what it still holds; when the project's reservations cannot be
// read for that, the plan fails with the line's document rather than
// being reported applied with the demand left as it was.
TEST(BatchAllocationPlan, ADemandThatCannotFollowFailsThePlan) {
  // The keys as above, then Enter to the message told once rolled back.
  AllocationCompany company("batch-plan-demand-unread", "<F9>\n<F8>\n<F5>\n<F9>\n<F1>\n<F9>\n<F1>\n<ENTER>\n",
                            kProjectTables, "DA0558\n");
  reserve_for_project(company);
  stock_rec stock;
  BatchAllocationPlan plan;
  ASSERT_NO_FATAL_FAILURE(plan_line(company, 2, "PRJ1", &stock, &plan));
  ASSERT_EQ(plan.reservations.size(), 1u) << company.capture();
  // Meanwhile another project reserves on the next record, a row that
  // cannot be read: the plan's own row still reads by its key.
  stresrv_rec other{};
  std::snprintf(other.queue_key, sizeof other.queue_key + sizeof other.project_code, "%-28.28s%-20.20s",
                "01WIDGET              000001", "PRJ2");
  other.reserved_qty = 1;
  company.write_row("st/stresrv.m", &other, sizeof other);
  ASSERT_EQ(fixture::damage_rows(company.file("st/stresrv.m"), "WHERE seq = (SELECT max(seq) FROM rows)"), 1);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(ApplyBatchAllocationPlan(plan, &stock, kReference, 2), plan_applied::failed) << company.capture();
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_DOUBLE_EQ(project_demand(company), 5);
}

// A reservations table that cannot be opened or read is not "nothing
// reserved": the line's start is refused (told) rather than planned with
// the reserved stock taken for free and applied unchecked.
TEST(BatchAllocationPlan, ReservationsThatCannotBeReadRefuseTheStart) {
  for (const bool opens : {false, true}) {
    SCOPED_TRACE(opens ? "opened, rows damaged" : "not opened");
    AllocationCompany company(std::string("batch-plan-reservations-") + (opens ? "damaged" : "unopened"), "<ENTER>\n",
                              kProjectTables, "DA0558\n");
    reserve_for_project(company);
    const std::string table = company.file("st/stresrv.m");
    if (opens) {
      ASSERT_GE(fixture::damage_rows(table), 1);
    } else {
      ASSERT_TRUE(fixture::damage_table(table));
    }
    stock_rec stock = company.batch_stock();
    BatchAllocationStart start;
    EXPECT_FALSE(ReadBatchAllocationStart(&stock, "000101", "   1", &start));
    const std::string told = opens ? "The rows could not be read" : "stresrv.m is not available";
    EXPECT_NE(company.capture().find(told), std::string::npos) << company.capture();
  }
}

// A record or row the plan changes that another user holds is waited on,
// never taken for stock that has gone (the screen asked again for
// nothing): let go within the wait the plan is applied; held past it the
// line's document fails with nothing of the plan written - the row it
// adds to once was first locked after its record had changed.
TEST(BatchAllocationPlan, ARowHeldElsewhereIsWaitedOnAndPastTheWaitFailsTheDocument) {
  const std::string record_1 = "01WIDGET              000001";
  const struct {
    const char* name;
    const char* table;
    std::string key;
    int hold_ms;  // 0: past the wait
    plan_applied result;
    double free_1;
  } cases[] = {
      {"record held a moment", "st/stque.m", record_1, 300, plan_applied::applied, 0},
      {"record held past the wait", "st/stque.m", record_1, 0, plan_applied::failed, 2},
      {"row held past the wait", "st/stalloc.m", record_1 + kReference, 0, plan_applied::failed, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The line holds 3 of record 000001; the rest (3) is planned from
    // 000001 (2) and 000002 (1).
    AllocationCompany company(std::string("batch-plan-held-") + std::to_string(&c - cases), "<F4>\n<F9>\n<F4>\n<F1>\n");
    ASSERT_DOUBLE_EQ(company.allocate(3), 3);
    stock_rec stock;
    BatchAllocationPlan plan;
    ASSERT_NO_FATAL_FAILURE(plan_line(company, 6, "", &stock, &plan));
    ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", c.hold_ms ? "5" : "0.2", 1), 0);
    // In the document's transaction, as the line's store applies it.
    const auto apply = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      EXPECT_EQ(ApplyBatchAllocationPlan(plan, &stock, kReference, 6), c.result);
      EXPECT_EQ(dbi_failedx() != nullptr, c.result == plan_applied::failed);
      char key[121];
      std::snprintf(key, sizeof key, "%s", record_1.c_str());
      stque_rec record{};
      EXPECT_GE(dbi_read(AllocationQueueTable(-1), readmode::exact, key, 1, lockflag::none, &record, sizeof record), 0);
      EXPECT_DOUBLE_EQ(record.qty_free, c.free_1);
      dbi_abortx();
    };
    if (c.hold_ms)
      fixture::while_row_held_for(company.file(c.table), c.key, c.hold_ms, apply);
    else
      fixture::while_row_held_elsewhere(company.file(c.table), c.key, apply);
    unsetenv("CYCLOR_LOCKWAIT");
  }
}

}  // namespace

// The allocation enquiry of an order whose allocation rows cannot all be
// read says so: it once showed the rows before the failure as if they were
// all.
TEST(AllocationEnquiryScreen, RowsThatCannotBeReadAreTold) {
  order_stock::Company company(order_stock::company_text("FIFO"), "enquiry-unreadable", "<ENTER>\n<F1>\n");
  for (const char* line : {"000101       1", "000101       2"}) {
    stalloc_rec allocation{};
    std::snprintf(allocation.queue_key, 44, "%-28.28sS%-14.14s", "01WIDGET              000001", line);
    allocation.qty_allocated = 1;
    company.write_row("st/stalloc.m", &allocation, sizeof allocation);
  }
  EXPECT_EQ(fixture::damage_rows(company.file("st/stalloc.m"), "WHERE seq = (SELECT max(seq) FROM rows)"), 1);
  AllocationEnquiry("000101", allocation_enquiry_mode::allocated, nullptr, nullptr);
  EXPECT_NE(company.capture().find("The rows could not be read"), std::string::npos) << company.capture();
}

// The queue record or the stock record of a row that cannot be read is told,
// not shown as a missing one (blank fields and nothing said).
TEST(AllocationEnquiryScreen, QueueOrStockRecordsThatCannotBeReadAreTold) {
  for (const char* table : {"st/stque.m", "st/stock.m"}) {
    order_stock::Company company(order_stock::company_text("FIFO"), std::string("enquiry-unreadable-") + table[3],
                                 "<ENTER>\n<F1>\n");
    stalloc_rec allocation{};
    std::snprintf(allocation.queue_key, 44, "%-28.28sS%-14.14s", "01WIDGET              000001", kLine);
    allocation.qty_allocated = 1;
    company.write_row("st/stalloc.m", &allocation, sizeof allocation);
    stque_rec record{};
    std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s%-6.6s", "01WIDGET", "000001");
    record.qty_remaining = record.qty_free = 4;
    company.write_row("st/stque.m", &record, sizeof record);
    ASSERT_GE(fixture::damage_rows(company.file(table)), 1) << table;
    AllocationEnquiry("000101", allocation_enquiry_mode::allocated, nullptr, nullptr);
    EXPECT_NE(company.capture().find("The rows could not be read"), std::string::npos) << table << company.capture();
  }
}

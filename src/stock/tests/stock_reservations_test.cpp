// Project reservations of stock: one queue record's reservation with its
// free quantity, item total and audit rows; the item reserved automatically
// and freed; the totals; the project's demand rows trimmed to what it holds.
#include <gtest/gtest.h>

#include "platform/core/storage/dbi.h"
#include "src/stock/queues/queue_receipt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/screen/screen_session.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/reservations/batch_reservation.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/reservations/project_link_demand.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* kStock = "01P1                  ";
constexpr const char* kQueue0 = "01P1                  000000";
constexpr const char* kQueue1 = "01P1                  000001";

// A company with projects in use and the batch-traced product 01 P1.
class Reservations {
 public:
  explicit Reservations(const char* test, const char* batch_flag = "B", stock_fixture::Keys keys = {})
      : company_(test) {
    setenv("CYCLOR_NOW", "2026-03-02 10:00:00", 1);
    keys.push_back({"PR_INSTAL", "YES"});
    company_.build(keys);
    company_.install("DA0558\n");
    company_.create({"stresrv", "strsvaud", "stockrv", "stquea", "stalloc"});
    stock_rec stock{};
    set_stock_key(stock, "01", "P1");
    std::snprintf(stock.batch_flag, sizeof stock.batch_flag, "%s", batch_flag);
    stock.qty_in_stock = 25;
    company_.write(company_.stock_path("stock.m"), &stock, sizeof stock);
    stock_fixture::SettingBuffers().load();
    stock_settings.stock_run_mode = 2;
  }
  ~Reservations() { unsetenv("CYCLOR_NOW"); }

  void add(const char* seq, double free, const char* inspected = "Y", const char* expiry = "") {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%s", "01P1", seq);
    row.qty_remaining = row.qty_free = free;
    std::snprintf(row.inspected, sizeof row.inspected, "%s", inspected);
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", expiry);
    company_.write(company_.stock_path("stque.m"), &row, sizeof row);
  }

  std::vector<stque_rec> queue() const { return company_.rows<stque_rec>("stque.m"); }
  std::vector<stresrv_rec> reservations() const { return company_.rows<stresrv_rec>("stresrv.m"); }
  std::vector<stockrv_rec> totals() const { return company_.rows<stockrv_rec>("stockrv.m"); }
  std::vector<strsvaud_rec> audit() const { return company_.rows<strsvaud_rec>("strsvaud.m"); }
  // The reservation rows as "sequence project quantity;" texts in key order.
  std::string held() const {
    std::string text;
    for (const stresrv_rec& row : reservations())
      text += std::string(row.queue_key + 22, 6) + " " + std::string(row.project_code, 4) + " " +
              std::to_string(static_cast<int>(row.reserved_qty)) + ";";
    return text;
  }

  stock_fixture::StockCompany company_;
};

TEST(StockReservations, OneBatchIsReservedRaisedTooFarAndFreed) {
  Reservations r("resv_batch");
  r.add("000000", 10);
  EXPECT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 10), 0);
  EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 0);
  ASSERT_EQ(r.reservations().size(), 1u);
  EXPECT_DOUBLE_EQ(r.reservations()[0].reserved_qty, 10);
  EXPECT_EQ(std::string(r.reservations()[0].project_code), "PRJ1                ");
  ASSERT_EQ(r.totals().size(), 1u);
  EXPECT_DOUBLE_EQ(r.totals()[0].proj_res_qty, 10);
  EXPECT_STREQ(r.totals()[0].po_review, "N");
  EXPECT_STREQ(r.totals()[0].so_review, "N");
  EXPECT_STREQ(r.totals()[0].wo_review, "N");
  ASSERT_EQ(r.audit().size(), 1u);
  EXPECT_DOUBLE_EQ(r.audit()[0].new_qty, 10);
  EXPECT_DOUBLE_EQ(r.audit()[0].previous_qty, 0);

  setenv("CYCLOR_NOW", "2026-03-02 10:00:05", 1);
  EXPECT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 11), 100);
  EXPECT_DOUBLE_EQ(r.reservations()[0].reserved_qty, 10);
  EXPECT_DOUBLE_EQ(r.totals()[0].proj_res_qty, 10);
  EXPECT_EQ(r.audit().size(), 1u);

  EXPECT_EQ(FreeBatchReservation(-1, kQueue0, "PRJ1"), 0);
  EXPECT_TRUE(r.reservations().empty());
  EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 10);
  EXPECT_DOUBLE_EQ(r.totals()[0].proj_res_qty, 0);
  ASSERT_EQ(r.audit().size(), 2u);
  EXPECT_DOUBLE_EQ(r.audit()[1].new_qty, 0);
  EXPECT_DOUBLE_EQ(r.audit()[1].previous_qty, 10);
}

// Refusals leave every row as it was.
TEST(StockReservations, RefusalsChangeNothing) {
  struct Case {
    const char* batch_flag;
    const char* queue_key;
    double quantity;
    int expected;
  };
  const Case cases[] = {
      {"B", kQueue0, 0, 12},                          // nothing to free
      {"B", kQueue0, -1, 4},                          // below 0
      {"N", kQueue0, 5, 6},                           // not batch-traced
      {"B", "01P1                  000009", 5, 102},  // no such record
      {"B", kQueue0, 10.5, 100},                      // more than is free
  };
  for (const Case& c : cases) {
    Reservations r("resv_refused", c.batch_flag);
    r.add("000000", 10);
    EXPECT_EQ(SetBatchReservation(-1, c.queue_key, "PRJ1", c.quantity), c.expected) << c.quantity;
    EXPECT_TRUE(r.reservations().empty());
    EXPECT_TRUE(r.totals().empty());
    EXPECT_TRUE(r.audit().empty());
    EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 10);
  }
}

// The reservation, the free quantity, the item total and the audit row
// stand or fall together: without its audit table nothing changes.
TEST(StockReservations, AChangeThatCannotBeAuditedIsUndone) {
  Reservations r("resv_no_audit");
  r.add("000000", 10);
  ASSERT_TRUE(fixture::remove_table(r.company_.stock_path("strsvaud.m")));
  EXPECT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 4), 103);
  EXPECT_TRUE(r.reservations().empty());
  EXPECT_TRUE(r.totals().empty());
  EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 10);
}

// Two changes within one second keep one audit row: the previous quantity
// of the first change, the new quantity of the second.
TEST(StockReservations, TwoChangesInOneSecondShareTheirAuditRow) {
  Reservations r("resv_second");
  r.add("000000", 10);
  ASSERT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 4), 0);
  ASSERT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 7), 0);
  ASSERT_EQ(r.audit().size(), 1u);
  EXPECT_DOUBLE_EQ(r.audit()[0].previous_qty, 0);
  EXPECT_DOUBLE_EQ(r.audit()[0].new_qty, 7);
  EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 3);
  EXPECT_DOUBLE_EQ(r.totals()[0].proj_res_qty, 7);
}

TEST(StockReservations, TotalsOfProjectsBatchesAndAllocations) {
  Reservations r("resv_totals");
  r.add("000000", 10);
  r.add("000001", 10);
  ASSERT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 2), 0);
  ASSERT_EQ(SetBatchReservation(-1, kQueue1, "PRJ1", 3), 0);
  ASSERT_EQ(SetBatchReservation(-1, kQueue1, "PRJ2", 4), 0);
  stalloc_rec allocation{};
  std::memcpy(allocation.queue_key, kQueue1, 28);
  std::memcpy(allocation.alloc_ref, "SORD0000001   1", 15);
  allocation.qty_allocated = 1.5;
  r.company_.write(r.company_.stock_path("stalloc.m"), &allocation, sizeof allocation);
  int status = -1;
  EXPECT_DOUBLE_EQ(StockProjectReserved(kStock, "PRJ1", &status), 5);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(BatchProjectReserved("PRJ2", kQueue1, &status), 4);
  EXPECT_DOUBLE_EQ(BatchProjectReserved("PRJ2", kQueue0, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(BatchReservedTotal(kQueue1, &status), 7);
  EXPECT_DOUBLE_EQ(StockReservedTotal(kStock, &status), 9);
  EXPECT_DOUBLE_EQ(BatchAllocatedQty(kQueue1, &status), 1.5);
  EXPECT_DOUBLE_EQ(StockAllocatedQty(kStock, &status), 1.5);
  EXPECT_DOUBLE_EQ(StockAllocatedQty("02P1", &status), 0);
  EXPECT_EQ(status, 0);
}

// A reservation table that cannot be opened is not "nothing reserved".
TEST(StockReservations, AMissingTableIsReportedByTheTotals) {
  stock_fixture::StockCompany company("resv_no_table");
  company.build();
  int status = 0;
  EXPECT_DOUBLE_EQ(StockReservedTotal(kStock, &status), 0);
  EXPECT_EQ(status, 103);
  EXPECT_DOUBLE_EQ(StockAllocatedQty(kStock, &status), 0);
  EXPECT_EQ(status, 101);
}

TEST(StockReservations, AutomaticReservationInQueueOrder) {
  Reservations r("resv_auto");
  r.add("000000", 3);
  r.add("000001", 4);
  double reserved = 0;
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 5, &reserved), 0);
  EXPECT_DOUBLE_EQ(reserved, 5);
  EXPECT_EQ(r.held(), "000000 PRJ1 3;000001 PRJ1 2;");
  // The quantity already held stands without a row touched.
  const std::size_t audit_rows = r.audit().size();
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 5, &reserved), 0);
  EXPECT_EQ(r.audit().size(), audit_rows);
  // Another quantity frees everything first and takes it again.
  setenv("CYCLOR_NOW", "2026-03-02 10:01:00", 1);
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 4, &reserved), 0);
  EXPECT_EQ(r.held(), "000000 PRJ1 3;000001 PRJ1 1;");
  EXPECT_DOUBLE_EQ(r.totals()[0].proj_res_qty, 4);
  // More than is free: what could be had is kept.
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 9, &reserved), 11);
  EXPECT_DOUBLE_EQ(reserved, 7);
  EXPECT_EQ(FreeProjectStock("PRJ1", kStock, &reserved), 0);
  EXPECT_EQ(r.held(), "");
  EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 3);
  EXPECT_DOUBLE_EQ(r.queue()[1].qty_free, 4);
}

// A free or an automatic reservation is one document: a record that
// cannot be freed (held by another user) refuses it whole, and the rows
// freed before it stand again, as they do inside a caller's transaction,
// which is then refused at its commit.
TEST(StockReservations, AChangeThatFailsLeavesTheWholeItemAsItWas) {
  const struct {
    const char* name;
    bool caller_transaction;
    std::function<int(double*)> change;
  } cases[] = {
      {"free", false, [](double* reserved) { return FreeProjectStock("PRJ1", kStock, reserved); }},
      {"automatic", false, [](double* reserved) { return AutoReserveStock("PRJ1", kStock, 5, reserved); }},
      {"automatic in the caller's", true,
       [](double* reserved) { return AutoReserveStock("PRJ1", kStock, 5, reserved); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reservations r(("resv_whole_" + std::to_string(&c - cases)).c_str());
    r.add("000000", 3);
    r.add("000001", 4);
    double reserved = 0;
    ASSERT_EQ(AutoReserveStock("PRJ1", kStock, 7, &reserved), 0);
    fixture::while_row_held_elsewhere(r.company_.stock_path("stque.m"), kQueue1, [&] {
      if (c.caller_transaction) {
        ASSERT_GE(dbi_beginx(), 0);
      }
      EXPECT_NE(c.change(&reserved), 0);
      if (c.caller_transaction) {
        EXPECT_LT(dbi_commitx(), 0);
      }
    });
    EXPECT_EQ(r.held(), "000000 PRJ1 3;000001 PRJ1 4;");
  }
}

TEST(StockReservations, HeldExpiringAndUninspectedStockIsPassedOver) {
  Reservations r("resv_passed_over", "B", {{"STEXPIRY", "YES"}, {"STWARNDAYS", "5"}});
  r.add("000000", 2);
  r.add("000001", 3, "Y", "04/03/26");  // within the warning days
  stquea_rec attributes{};
  std::snprintf(attributes.queue_key, sizeof attributes.queue_key, "%s", kQueue0);
  std::snprintf(attributes.stock_held_flag, sizeof attributes.stock_held_flag, "y");
  r.company_.write(r.company_.stock_path("stquea.m"), &attributes, sizeof attributes);
  double reserved = 0;
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 1, &reserved), 13);
  EXPECT_EQ(r.held(), "");
  r.add("000002", 4, "N");
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 1, &reserved), 13);
  EXPECT_EQ(r.held(), "");
}

// A record whose attribute row cannot be read may be held: it is not
// reserved, and the reservation says the queue could not be had.
TEST(StockReservations, ARecordWhoseHoldCannotBeReadIsNotReserved) {
  Reservations r("resv_hold_unread");
  r.add("000000", 2);
  stquea_rec attributes{};
  std::snprintf(attributes.queue_key, sizeof attributes.queue_key, "%s", kQueue0);
  std::snprintf(attributes.stock_held_flag, sizeof attributes.stock_held_flag, "y");
  r.company_.write(r.company_.stock_path("stquea.m"), &attributes, sizeof attributes);
  ASSERT_EQ(fixture::damage_rows(r.company_.stock_path("stquea.m")), 1);
  double reserved = 0;
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 1, &reserved), reservation_code::queue_busy);
  EXPECT_EQ(r.held(), "");
  EXPECT_DOUBLE_EQ(r.queue()[0].qty_free, 2);
}

// A whole item by its entry: refusals by code; automatically in mode 1;
// freed at once in mode 1; a choice nobody is there to make is abandoned.
TEST(StockReservations, AWholeItemByItsEntry) {
  Reservations r("resv_item");
  r.add("000000", 3);
  r.add("000001", 4);
  double reserved = -1;
  const struct {
    const char* project;
    const char* stock;
    double quantity;
    int mode;
    int expected;
  } refusals[] = {{"", kStock, 1, 1, 2}, {"PRJ1", "", 1, 1, 3}, {"PRJ1", kStock, -1, 1, 4},
                  {"PRJ1", "01P9", 1, 1, 1},  {"PRJ1", kStock, 1, 2, 7}, {"PRJ1", kStock, 0, 0, 7}};
  for (const auto& c : refusals)
    EXPECT_EQ(ReserveProjectStock(c.project, c.stock, c.quantity, &reserved, c.mode), c.expected) << c.expected;
  EXPECT_EQ(r.held(), "");
  EXPECT_EQ(ReserveProjectStock("PRJ1", kStock, 5, &reserved, 1), 0);
  EXPECT_DOUBLE_EQ(reserved, 5);
  EXPECT_EQ(r.held(), "000000 PRJ1 3;000001 PRJ1 2;");
  setenv("CYCLOR_NOW", "2026-03-02 10:02:00", 1);
  EXPECT_EQ(ReserveProjectStock("PRJ1", kStock, 0, &reserved, 1), 0);
  EXPECT_DOUBLE_EQ(reserved, 0);
  EXPECT_EQ(r.held(), "");
}

// Only uninspected stock left: the operator is asked and F9 reserves it
// where inspection only warns.
TEST(StockReservations, UninspectedStockIsReservedWhenTheOperatorAgrees) {
  Reservations r("resv_uninspected", "B", {{"STINSPECT", "WARNING"}});
  r.add("000000", 4, "N");
  std::ofstream(r.company_.dir() + "/keys.txt") << "<F9>\n";
  std::string error;
  ASSERT_TRUE(screen_start({r.company_.dir() + "/keys.txt", r.company_.dir() + "/capture.txt"}, error)) << error;
  stock_settings.stock_run_mode = 0;
  double reserved = 0;
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 3, &reserved), 0);
  EXPECT_EQ(r.held(), "000000 PRJ1 3;");
  EXPECT_NE(stock_fixture::file_text(r.company_.dir() + "/capture.txt").find("Only stock that is not yet inspected"),
            std::string::npos);
}

// Inside a transaction the operator is not asked about uninspected stock,
// for its rows would stay held while the question stood: nothing uninspected
// is reserved and the question is left to the transaction's owner, who asks
// it once the transaction is over; with F9 the reservation made again takes
// the stock without asking.
TEST(StockReservations, UninspectedStockIsNotAskedAboutInsideATransaction) {
  Reservations r("resv_uninspected_inside", "B", {{"STINSPECT", "WARNING"}});
  r.add("000000", 4, "N");
  std::ofstream(r.company_.dir() + "/keys.txt") << "<F9>\n";
  std::string error;
  ASSERT_TRUE(screen_start({r.company_.dir() + "/keys.txt", r.company_.dir() + "/capture.txt"}, error)) << error;
  stock_settings.stock_run_mode = 0;
  const auto asked = [&] {
    return stock_fixture::file_text(r.company_.dir() + "/capture.txt").find("not yet inspected") != std::string::npos;
  };
  UninspectedAnswer answer;
  double reserved = 0;
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 3, &reserved), reservation_code::not_enough_good);
  EXPECT_FALSE(asked());
  dbi_abortx();
  EXPECT_EQ(r.held(), "");
  ASSERT_TRUE(answer.asked_for());
  EXPECT_TRUE(answer.ask());
  EXPECT_TRUE(asked());
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(AutoReserveStock("PRJ1", kStock, 3, &reserved), 0);
  EXPECT_GE(dbi_commitx(), 0);
  EXPECT_EQ(r.held(), "000000 PRJ1 3;");
}

// A refusal met inside a transaction whose owner keeps the messages is told
// once that owner's keeper ends, after the transaction; with no keeper it
// is told after the transaction too: no pop-up stands while its rows are
// held.
TEST(StockReservations, ARefusalInsideAKeptTransactionIsToldOnceItIsOver) {
  Reservations r("resv_told_after", "B", {});
  std::ofstream(r.company_.dir() + "/keys.txt") << "<ENTER>\n<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({r.company_.dir() + "/keys.txt", r.company_.dir() + "/capture.txt"}, error)) << error;
  stock_settings.stock_run_mode = 0;
  const auto capture = [&] { return stock_fixture::file_text(r.company_.dir() + "/capture.txt"); };
  std::string inside;
  {
    const ReservationMessagesAfter after;
    ASSERT_EQ(dbi_beginx(), 0);
    ShowReservationMessageAfter(reservation_code::insufficient_free);
    inside = capture();
    dbi_abortx();
  }
  EXPECT_EQ(inside.find("not that much free stock"), std::string::npos) << inside;
  EXPECT_NE(capture().find("not that much free stock"), std::string::npos) << capture();
  ASSERT_EQ(dbi_beginx(), 0);
  ShowReservationMessageAfter(reservation_code::queue_busy);
  EXPECT_EQ(capture().find("The batch is in use"), std::string::npos) << capture();
  dbi_abortx();
  EXPECT_NE(capture().find("The batch is in use"), std::string::npos) << capture();
}

TEST(StockReservations, ReservableStock) {
  stock_rec stock{};
  stock.batch_flag[0] = 'N';
  stock.qty_in_stock = 4;
  EXPECT_EQ(ReservableStockCheck(&stock), 6);
  stock.batch_flag[0] = 'B';
  EXPECT_EQ(ReservableStockCheck(&stock), 0);
  stock.qty_in_stock = 0;
  EXPECT_EQ(ReservableStockCheck(&stock), 11);
}

TEST(StockReservations, MessagesOfTheCodes) {
  EXPECT_STREQ(ReservationMessageKey(0), "strs_reservationok");
  EXPECT_STREQ(ReservationMessageKey(14), "strs_noinspect");
  EXPECT_STREQ(ReservationMessageKey(105), "proj_not_installed");
  EXPECT_EQ(ReservationMessageKey(9), nullptr);
  EXPECT_EQ(ReservationMessageKey(106), nullptr);
}

// A demand row of project PRJ1: a "C" row of a stock item is its demand.
void write_demand(Reservations& r, const char* link, const char* status, const char* stock, double quantity) {
  pbldet_rec row{};
  std::snprintf(row.link_key, sizeof row.link_key, "%-12.12s", link);
  std::snprintf(row.status, sizeof row.status, "%s", status);
  std::snprintf(row.project_code, sizeof row.project_code, "%-20.20s", "PRJ1");
  std::snprintf(row.reference, sizeof row.reference, "%-22.22s", stock);
  row.quantity = quantity;
  r.company_.write(r.company_.stock_path("pbldet.m"), &row, sizeof row);
}

// The demand rows A to E of PRJ1: 2 and 5 of the item on A and E, a row at
// 0, a row that is no demand and a row of another item; 8 reserved.
void demand_rows(Reservations& r) {
  r.company_.create({"pbldet"});
  write_demand(r, "A", "C", "01P1", 2);
  write_demand(r, "B", "C", "01P1", 0);
  write_demand(r, "C", "X", "01P1", 9);  // not a demand row
  write_demand(r, "D", "C", "02P1", 9);  // another item
  write_demand(r, "E", "C", "01P1", 5);
  r.add("000000", 10);
  ASSERT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 8), 0);
  setenv("CYCLOR_NOW", "2026-03-02 10:00:09", 1);
}

std::string demand_quantities(const Reservations& r) {
  std::string quantities;
  for (const pbldet_rec& row : r.company_.rows<pbldet_rec>("pbldet.m"))
    quantities += std::to_string(static_cast<int>(row.quantity)) + ";";
  return quantities;
}

// Lowering a reservation lowers the project's demand rows of the item,
// first to last, to what it still holds; rows at 0 are left alone.
TEST(StockReservations, DemandRowsAreTrimmedToTheReservation) {
  Reservations r("resv_demand", "B", {{"PBFILESDD", "st"}});
  demand_rows(r);
  EXPECT_EQ(ProjectLinkDemand(kStock, "PRJ1"), 7);
  ASSERT_EQ(SetBatchReservation(-1, kQueue0, "PRJ1", 3), 0);
  EXPECT_EQ(demand_quantities(r), "0;0;9;9;3;");
}

// A demand row another user holds is waited for: let go within the wait
// the trim goes on; held past it (here a run without an operator, which
// gives up at once), or rows that cannot be read, refuse the lowered
// reservation whole rather than leave the demand above it.
TEST(StockReservations, DemandRowsThatCannotBeTrimmedRefuseTheChange) {
  const char* row_a = "A           ";
  const struct {
    const char* name;
    int run_mode;
    std::function<void(Reservations&, const std::function<void()>&)> around;
    int code;
    const char* held;
    const char* demand;  // the demand rows after, where they can be read
  } cases[] = {
      {"let go within the wait", 0,
       [&](Reservations& r, const std::function<void()>& body) {
         fixture::while_row_held_for(r.company_.stock_path("pbldet.m"), row_a, 150, body);
       },
       reservation_code::ok, "000000 PRJ1 3;", "0;0;9;9;3;"},
      {"held past the wait", 2,
       [&](Reservations& r, const std::function<void()>& body) {
         fixture::while_row_held_elsewhere(r.company_.stock_path("pbldet.m"), row_a, body);
       },
       reservation_code::reservation_busy, "000000 PRJ1 8;", "2;0;9;9;5;"},
      {"rows unreadable", 2,
       [](Reservations& r, const std::function<void()>& body) {
         ASSERT_GE(fixture::damage_rows(r.company_.stock_path("pbldet.m")), 1);
         body();
       },
       reservation_code::reservation_busy, "000000 PRJ1 8;", nullptr},
  };
  setenv("CYCLOR_LOCKWAIT", "10", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reservations r(("resv_demand_" + std::to_string(&c - cases)).c_str(), "B",
                   {{"PBFILESDD", "st"}});
    demand_rows(r);
    stock_settings.stock_run_mode = c.run_mode;
    int code = -1;
    c.around(r, [&] { code = SetBatchReservation(-1, kQueue0, "PRJ1", 3); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(r.held(), c.held);
    if (c.demand) {
      EXPECT_EQ(demand_quantities(r), c.demand);
    }
  }
  unsetenv("CYCLOR_LOCKWAIT");
}

}  // namespace

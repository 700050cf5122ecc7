// The batch selection screen of an issue run with the operator's keys: the
// records chosen, confirmed, amended and issued, the browse orders, and the
// rest handed to the automatic issue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "src/datafile/settings/syskeys.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/stock/choices/chosen_batches.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/stock_app.h"
#include "src/stock/tests/project_tables.h"
#include "tools/order_stock_fixture.h"
#include "tools/other_process.h"
#include "src/stock/tests/run_again_fixture.h"

namespace {

using order_stock::Company;

// Batches traced, "STBATMAN" as given: records 000001 (batch B1, free 5,
// expiring last), 000002 (B2, free 3) and 000003 (B3, free 4, expiring first).
class BatchCompany : public Company {
 public:
  static std::string text(const char* order, const std::string& extra) {
    std::string text = order_stock::company_text("FIFO", extra);
    const std::string no_batches = "STBATINFO \"NO\"";
    text.replace(text.find(no_batches), no_batches.size(), "STBATINFO \"YES\"");
    if (extra.find("table stresrv.m") != std::string::npos) {  // with projects
      const std::string no_projects = "PR_INSTAL \"NO\"";
      text.replace(text.find(no_projects), no_projects.size(), "PR_INSTAL \"YES\"");
    }
    const std::string first = "STBATMAN \"\"";
    text.replace(text.find(first), first.size(), std::string("STBATMAN \"") + order + "\"");
    return text;
  }
  BatchCompany(const std::string& tag, const std::string& keys, const char* order = "",
               const std::string& extra = "", const std::string& features = "")
      : Company(text(order, extra), tag, keys, features) {
    record("000001", "B1", 5, 5, "31/12/27");
    record("000002", "B2", 3, 3, "30/06/27");
    record("000003", "B3", 4, 4, "31/01/27");
  }
  ~BatchCompany() { FileCloseAll(); }

  // Issues the quantity with the letter; the quantity issued.
  double issue(const char* letter, double quantity, char* batch = nullptr, const char* project = "") {
    stock_rec stock = stored();
    stock.batch_flag[0] = 'B';
    const int handle = dbi_open(file("st/stock.m").c_str(), 2, 0, 0);
    int abort_flag = 0;
    const double issued = QueueIssue(letter, "st", handle, &stock, quantity, "16/12/26", "", "ISS001", "issue", "",
                                     "", batch, "", &abort_flag, project);
    dbi_close(handle, 0);
    return issued;
  }

  stque_rec queue_row(const char* seq) const {
    stque_rec row{};
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s%-6.6s", "01WIDGET", seq);
    EXPECT_TRUE(fixture::read_row(file("st/stque.m"), key, &row, sizeof row)) << seq;
    return row;
  }

  // Writes the queue record of WIDGET (unit cost 2), inspected unless said.
  stque_rec record(const char* seq, const char* batch, double remaining, double free, const char* expiry = "",
                   bool inspected = true) {
    stque_rec row{};
    std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%-6.6s", "01WIDGET", seq);
    std::snprintf(row.batch, sizeof row.batch, "%s", batch);
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", expiry);
    row.qty_remaining = remaining;
    row.qty_free = free;
    row.unit_cost = 2;
    std::memcpy(row.inspected, inspected ? "Y" : "N", 2);
    FillQueueDateKeys(&row, false);
    write_row("st/stque.m", &row, sizeof row);
    return row;
  }

  // Allocates the quantity of the record to the despatch SISS001.
  stalloc_rec allocate(const char* seq, double quantity) {
    stalloc_rec allocation{};
    std::snprintf(allocation.queue_key, sizeof allocation.queue_key + sizeof allocation.alloc_ref + 1,
                  "%-22.22s%-6.6s%-15.15s", "01WIDGET", seq, "SISS001");
    allocation.qty_allocated = quantity;
    write_row("st/stalloc.m", &allocation, sizeof allocation);
    return allocation;
  }

  // The project's reservation of the quantity on the record, and the item's
  // total reserved for projects, as written.
  struct Reserved {
    stresrv_rec reservation{};
    stockrv_rec total{};
  };
  Reserved reserve(const char* seq, const char* project, double quantity) {
    Reserved r;
    std::snprintf(r.reservation.queue_key, sizeof r.reservation.queue_key + sizeof r.reservation.project_code,
                  "%-22.22s%-6.6s%-20.20s", "01WIDGET", seq, project);
    r.reservation.reserved_qty = quantity;
    write_row("st/stresrv.m", &r.reservation, sizeof r.reservation);
    std::snprintf(r.total.stock_key, sizeof r.total.stock_key, "%-22.22s", "01WIDGET");
    r.total.proj_res_qty = quantity;
    write_row("st/stockrv.m", &r.total, sizeof r.total);
    return r;
  }

};

TEST(BatchIssueScreen, OneRecordWithMoreThanNeededIssuesWhatIsNeeded) {
  // F8 the screen; mark the first record (free 5), take it, confirm.
  BatchCompany company("batch-issue-one", "<F8>\n<F5>\n<F9>\n<F9>\n");
  EXPECT_DOUBLE_EQ(company.issue("D", 2), 2);
  const stque_rec row = company.queue_row("000001");
  EXPECT_DOUBLE_EQ(row.qty_free, 3);
  EXPECT_DOUBLE_EQ(row.qty_remaining, 3);
  EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, 3);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Batch selection"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Issue the records?"), std::string::npos) << capture;
}

// A chosen record whose table cannot be read is left out with the reason,
// never as a record that is no longer on file.
TEST(BatchIssueScreen, AChosenRecordThatCannotBeReadIsNotCalledGone) {
  BatchCompany company("batch-issue-unread", "<ENTER>\n");
  const int queue = dbi_open(company.file("st/stque.m").c_str(), 0, 0, 0);
  ASSERT_GE(dbi_close(queue, 0), 0);  // reads of the handle fail from now on
  stque_rec record{};
  StockAppScope messages;  // as the screens run
  EXPECT_FALSE(ReadChosenRecord(queue, "01WIDGET              000001", &record));
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("could not be read"), std::string::npos) << capture;
  EXPECT_EQ(capture.find("no longer on file"), std::string::npos) << capture;
}

// A despatch (S) choosing record 000000, of which 2 are allocated to its
// line, while another user keeps that allocation row held past the wait:
// the issue ends and takes nothing, rather than taking the line's quantity
// from the record's free stock beside an allocation that stays.
TEST(BatchIssueScreen, AnAllocationRowHeldElsewhereEndsTheIssue) {
  BatchCompany company("batch-issue-held-allocation", "<F8>\n<F5>\n<F9>\n<F9>\n");
  company.record("000000", "B0", 4, 2);
  const stalloc_rec allocation = company.allocate("000000", 2);
  ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", "0.2", 1), 0);
  fixture::while_row_held_elsewhere(company.file("st/stalloc.m"), std::string(allocation.queue_key, 43),
                                    [&] { EXPECT_DOUBLE_EQ(company.issue("S", 2), 0); });
  unsetenv("CYCLOR_LOCKWAIT");
  const stque_rec after = company.queue_row("000000");
  EXPECT_DOUBLE_EQ(after.qty_free, 2);
  EXPECT_DOUBLE_EQ(after.qty_remaining, 4);
}

TEST(BatchIssueScreen, TooLittleIsIssuedAndTheScreenComesBackForTheRest) {
  // B2 (3) of 6: "amend_qtys", F9 issues it; the screen again: F1 leaves,
  // F4 issues the last 3 automatically (from B1 in queue order).
  BatchCompany company("batch-issue-rest", "<F8>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<F1>\n<F4>\n");
  EXPECT_DOUBLE_EQ(company.issue("D", 6), 6);
  EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, 0);
  EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, 2);
  EXPECT_DOUBLE_EQ(company.queue_row("000003").qty_free, 4);
  EXPECT_NE(company.capture().find("The records hold less than is to be issued"), std::string::npos);
}

TEST(BatchIssueScreen, TooMuchIsAmendedBeforeItIsIssued) {
  // B1 and B2 (8) for 4: "reduce_qtys", F9 amends to 1 and 3.
  BatchCompany company("batch-issue-amend", "<F8>\n<F5>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<CLEAR>1\n<CLEAR>3<F9>\n");
  EXPECT_DOUBLE_EQ(company.issue("D", 4), 4);
  EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, 4);
  EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, 0);
}

TEST(BatchIssueScreen, AmendmentRefusesMoreThanTheRecordHolds) {
  // B2 (3) of 5, amended to 4: "que_qty_bad"; then 2 and the rest is chosen
  // no more (F1, F1 at "select_batches").
  BatchCompany company("batch-issue-bound",
                       "<F8>\n<DOWN>\n<F5>\n<F9>\n<F8>\n<CLEAR>4<F9>\n<ENTER>\n<CLEAR>2<F9>\n<F1>\n<F1>\n");
  EXPECT_DOUBLE_EQ(company.issue("D", 5), 2);
  EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, 1);
  EXPECT_NE(company.capture().find("more than the record holds"), std::string::npos);
}

TEST(BatchIssueScreen, OrdersCycleFromTheSystemKey) {
  const struct {
    const char* order;
    const char* headings[4];
  } cases[] = {
      {"E", {"Expiry", "Sell by", "Best by", "Batch"}},
      {"", {"Batch", "Expiry", "Sell by", "Best by"}},
  };
  for (const auto& c : cases) {
    // Three orders on with F4, then leave with F1 twice.
    BatchCompany company(std::string("batch-issue-order-") + c.order,
                         "<F8>\n<F4>\n<F4>\n<F4>\n<F1>\n<F1>\n", c.order);
    EXPECT_DOUBLE_EQ(company.issue("D", 2), 0) << c.order;
    const std::string capture = company.capture();
    std::size_t at = 0;
    for (const char* heading : c.headings) {
      // The first column heading of each browse in turn.
      at = capture.find(std::string("|   ") + heading, at);
      EXPECT_NE(at, std::string::npos) << c.order << " " << heading << "\n" << capture;
      if (at == std::string::npos) break;
      ++at;
    }
  }
}

TEST(BatchIssueScreen, AnOrderLetterThatIsNoneIsReportedAndTheQueueOrderShown) {
  // "STBATMAN" changed since the settings were read: F9 at
  // "invalid_bat_key", the queue order, then left.
  BatchCompany company("batch-issue-invalid-order", "<F8>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(SysKeySet("STBATMAN", "X"), -1);
  EXPECT_DOUBLE_EQ(company.issue("D", 2), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("names no browse order"), std::string::npos) << capture;
  // The key the list names is the confirm key's own label.
  EXPECT_NE(capture.find(std::string("Press ") + getlabel(fkey::confirm)), std::string::npos) << capture;
  EXPECT_NE(capture.find("|   Batch"), std::string::npos) << capture;
}

TEST(BatchIssueScreen, ReturnOfABatchOffersOnlyThatBatch) {
  // A return to the supplier with batch B3 chosen by hand: only B3 shows.
  BatchCompany company("batch-issue-return", "<F8>\n<F5>\n<F9>\n<F9>\n");
  char batch[11] = "B3";
  EXPECT_DOUBLE_EQ(company.issue("B", 4, batch), 4);
  EXPECT_DOUBLE_EQ(company.queue_row("000003").qty_free, 0);
  const std::string capture = company.capture();
  EXPECT_EQ(capture.find(" B1 "), std::string::npos) << capture;
}

TEST(BatchIssueScreen, ReturnWithoutBatchGoesStraightToTheScreen) {
  // No question first: mark B1, take it, confirm.
  BatchCompany company("batch-issue-return-any", "<F5>\n<F9>\n<F9>\n");
  char batch[11] = "";
  EXPECT_DOUBLE_EQ(company.issue("B", 2, batch), 2);
  EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, 3);
  EXPECT_EQ(company.capture().find("Automatically"), std::string::npos);
}

// Record 000000 holds only the project's 2 reserved; chosen, they are taken
// at once and issued: the reservation goes, and the project's demand row
// of the item (5) comes down to what the project still holds there, none.
TEST(BatchIssueScreen, ReservedStockIssuedTrimsTheProjectsDemand) {
  BatchCompany company("batch-issue-reserved", "<F8>\n<F5>\n<F9>\n<F9>\n", "", kProjectTables, "DA0558\n");
  company.record("000000", "B0", 2, 0);
  company.reserve("000000", "PRJ1", 2);
  pbldet_rec demand{};
  std::snprintf(demand.link_key, sizeof demand.link_key, "%-12.12s", "L1");
  std::snprintf(demand.status, sizeof demand.status, "C");
  std::snprintf(demand.project_code, sizeof demand.project_code, "%-20.20s", "PRJ1");
  std::snprintf(demand.reference, sizeof demand.reference, "%-22.22s", "01WIDGET");
  demand.quantity = 5;
  company.write_row("st/pbldet.m", &demand, sizeof demand);
  EXPECT_DOUBLE_EQ(company.issue("D", 2, nullptr, "PRJ1"), 2);
  EXPECT_TRUE(fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m")).empty());
  EXPECT_DOUBLE_EQ(company.queue_row("000000").qty_remaining, 0);
  EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, 5);
  const auto rows = fixture::rows_of<pbldet_rec>(company.file("st/pbldet.m"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].quantity, 0) << company.capture();
}

// Inside the transaction of a caller that can run it again, "select_batches"
// and the screen wait with nothing open: the choices are planned round by
// round (the second round sees that the first took all of B1), then issued
// once the issue runs again, whole. A record another user took meanwhile
// shows the screen again instead of issuing short.
TEST(BatchIssueScreen, TheChoiceWaitsWithTheIssueRolledBack) {
  struct Case {
    const char* name;
    const char* keys;
    double quantity;
    bool taken_meanwhile;  // B1 down to 1 after the first answer
    int runs;
    double issued;
    double free[3];
  };
  const Case cases[] = {
      // B1 (5) of 6 in the first round, then the first record shown: B2, 1.
      {"rounds", "<F8>\n<F5>\n<F9>\n<F9>\n<F5>\n<F9>\n<F9>\n", 6, false, 2, 6, {0, 2, 4}},
      // B2 (3) of 6, then the screen left with F4: the rest from B1.
      {"rest automatic", "<F8>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<F1>\n<F4>\n", 6, false, 2, 6, {2, 0, 4}},
      // F4: automatically, in queue order.
      {"automatic", "<F4>\n", 2, false, 2, 2, {3, 3, 4}},
      // B1 for 2, then B1 holds only 1: the screen again, B2 for 2.
      {"taken meanwhile", "<F8>\n<F5>\n<F9>\n<F9>\n<F8>\n<DOWN>\n<F5>\n<F9>\n<F9>\n", 2, true, 3, 2, {1, 1, 4}},
      // F1: nothing issued.
      {"left", "<F1>\n", 2, false, 2, 0, {5, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchCompany company(std::string("batch-issue-run-again-") + c.name, c.keys);
    const double in_stock = company.stored().qty_in_stock;
    RunAgain loop;
    double issued = 0;
    std::string shown_inside;
    const auto issue = [&] { return company.issue("D", c.quantity); };
    const int runs = loop.run(company, issue, &issued, &shown_inside, [&](int asked) {
      if (c.taken_meanwhile && asked == 1)
        change_queue_record(company, "000001", [](stque_rec& row) { row.qty_remaining = row.qty_free = 1; });
    });
    EXPECT_EQ(shown_inside.find("Automatically"), std::string::npos) << "asked inside the transaction\n"
                                                                      << shown_inside;
    EXPECT_EQ(runs, c.runs) << company.capture();
    EXPECT_DOUBLE_EQ(issued, c.issued);
    EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, c.free[0]);
    EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, c.free[1]);
    EXPECT_DOUBLE_EQ(company.queue_row("000003").qty_free, c.free[2]);
    EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, in_stock - c.issued) << "issued once";
  }
}

// The automatic issue's own questions, inside a caller that can run it
// again: "take_uninspected" (inspection warns, B2 not yet inspected) and
// "expired_msg" (the line's allocation on B1, past its expiry) wait with the
// issue rolled back like "select_batches" (F4) before them; the issue run
// again takes the answer, whole.
TEST(BatchIssueScreen, TheIssuesOwnQuestionsWaitWithTheIssueRolledBack) {
  struct Case {
    const char* name;
    const char* keys;
    const char* letter;
    double quantity;
    const char* shown;
    double issued;
    double free[3];
    double remaining_b1;
  };
  const Case cases[] = {
      {"expired taken", "<F4>\n<F9>\n", "S", 2, "passed its expiry", 2, {3, 3, 4}, 3},
      {"expired passed over", "<F4>\n<F1>\n", "S", 2, "passed its expiry", 2, {3, 1, 4}, 5},
      {"uninspected taken", "<F4>\n<F9>\n", "D", 12, "not yet inspected", 12, {0, 0, 0}, 0},
      // F1, then the short issue told ("issue_reduced").
      {"uninspected left", "<F4>\n<F1>\n<F9>\n", "D", 12, "not yet inspected", 9, {0, 3, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchCompany company(std::string("batch-issue-own-questions-") + c.name, c.keys, "",
                         "system STEXPIRY \"" + std::string(c.letter[0] == 'S' ? "YES" : "NO") + "\"\n");
    if (c.letter[0] == 'D') {
      stock_settings.inspection = 'W';
      change_queue_record(company, "000002", [](stque_rec& row) { std::memcpy(row.inspected, "N", 2); });
    } else {
      // B1: 2 of its 5 allocated to the despatch, expired before the issue.
      change_queue_record(company, "000001", [](stque_rec& row) {
        row.qty_free = 3;
        std::snprintf(row.expiry_date, sizeof row.expiry_date, "30/11/26");
      });
      company.allocate("000001", 2);
    }
    const double in_stock = company.stored().qty_in_stock;
    RunAgain loop;
    double issued = 0;
    std::string shown_inside;
    const auto issue = [&] { return company.issue(c.letter, c.quantity); };
    EXPECT_EQ(loop.run(company, issue, &issued, &shown_inside), 3) << company.capture();
    stock_settings.inspection = 'N';
    EXPECT_EQ(shown_inside.find(c.shown), std::string::npos) << "asked inside the transaction\n" << shown_inside;
    EXPECT_NE(company.capture().find(c.shown), std::string::npos) << company.capture();
    EXPECT_DOUBLE_EQ(issued, c.issued);
    EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, c.free[0]);
    EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_remaining, c.remaining_b1);
    EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, c.free[1]);
    EXPECT_DOUBLE_EQ(company.queue_row("000003").qty_free, c.free[2]);
    EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, in_stock - c.issued) << "issued once";
  }
}

// The project's reserved B0 is past its expiry: "use_expired" waits with
// the issue rolled back; run again, F9 issues the reservation, F1 passes it
// over and the free stock of B1 is issued instead.
TEST(BatchIssueScreen, AnExpiredReservationIsAskedWithTheIssueRolledBack) {
  const std::string extra = std::string("system STEXPIRY \"YES\"\n") + kProjectTables;
  for (const bool use : {true, false}) {
    SCOPED_TRACE(use ? "F9" : "F1");
    BatchCompany company(use ? "batch-issue-expired-reserved-yes" : "batch-issue-expired-reserved-no",
                         use ? "<F4>\n<F9>\n" : "<F4>\n<F1>\n", "", extra, "DA0558\n");
    company.record("000000", "B0", 2, 0, "30/11/26");
    company.reserve("000000", "PRJ1", 2);
    RunAgain loop;
    std::string shown_inside;
    double issued = 0;
    const auto issue = [&] { return company.issue("D", 2, nullptr, "PRJ1"); };
    EXPECT_EQ(loop.run(company, issue, &issued, &shown_inside), 3) << company.capture();
    EXPECT_EQ(shown_inside.find("has passed its expiry date. Issue it?"), std::string::npos) << shown_inside;
    EXPECT_NE(company.capture().find("has passed its expiry date. Issue it?"), std::string::npos);
    EXPECT_DOUBLE_EQ(issued, 2);
    EXPECT_DOUBLE_EQ(company.queue_row("000000").qty_remaining, use ? 0 : 2);
    EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, use ? 5 : 3);
    EXPECT_EQ(fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m")).empty(), use);
  }
}

}  // namespace

// A plan keeps each record's parts apart: B0 planned as 2 of PRJ1's
// reservation and then its free 2. Meanwhile another user reserves the free
// 2 for PRJ1 as well: the reserved stock does not cover the planned free
// part (the free quantity would go below 0); the screen is shown again and
// the reservation's 4 issued.
TEST(BatchIssueScreen, APlannedFreePartIsNotCoveredByReservedStock) {
  BatchCompany company("batch-issue-planned-parts",
                       "<F8>\n<F5>\n<F9>\n<F9>\n<F9>\n<F5>\n<F9>\n<F9>\n<F8>\n<F5>\n<F9>\n<F9>\n", "",
                       kProjectTables, "DA0558\n");
  company.record("000000", "B0", 4, 2);
  const BatchCompany::Reserved reserved = company.reserve("000000", "PRJ1", 2);
  const double in_stock = company.stored().qty_in_stock;
  RunAgain loop;
  double issued = 0;
  std::string shown_inside;
  const auto issue = [&] { return company.issue("D", 4, nullptr, "PRJ1"); };
  const int runs = loop.run(company, issue, &issued, &shown_inside, [&](int asked) {
    if (asked != 1) return;
    change_queue_record(company, "000000", [](stque_rec& row) { row.qty_free = 0; });
    change_meanwhile<stresrv_rec>(company, "st/stresrv.m", std::string(reserved.reservation.queue_key, 48),
                                  [](stresrv_rec& row) { row.reserved_qty = 4; });
    change_meanwhile<stockrv_rec>(company, "st/stockrv.m", std::string(reserved.total.stock_key, 22),
                                  [](stockrv_rec& row) { row.proj_res_qty = 4; });
  });
  EXPECT_EQ(runs, 3) << company.capture();
  EXPECT_DOUBLE_EQ(issued, 4);
  const stque_rec after = company.queue_row("000000");
  EXPECT_DOUBLE_EQ(after.qty_remaining, 0);
  EXPECT_DOUBLE_EQ(after.qty_free, 0);
  EXPECT_TRUE(fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m")).empty());
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, in_stock - 4) << "issued once";
}

// A planned record another user keeps held while the issue runs again is
// waited on; once the wait is past its bound the issue ends failed, taking
// nothing (nor the rest F4 left to the automatic issue), and the question
// is not asked again unsaid.
TEST(BatchIssueScreen, APlannedRecordHeldElsewhereEndsTheIssueFailed) {
  struct Case {
    const char* name;
    const char* keys;
    double quantity;
    const char* held;
  };
  const Case cases[] = {
      {"chosen", "<F8>\n<F5>\n<F9>\n<F9>\n", 2, "000001"},
      // B2 (3) of 6, then F4: the rest would come from B1.
      {"rest automatic", "<F8>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<F1>\n<F4>\n", 6, "000002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchCompany company(std::string("batch-issue-planned-held-") + c.name, c.keys);
    RunAgain loop;
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_DOUBLE_EQ(company.issue("D", c.quantity), 0);
    ASSERT_TRUE(loop.waiting);
    dbi_abortx();
    const std::function<void()> ask = std::move(loop.waiting);
    loop.waiting = nullptr;
    ask();
    ASSERT_EQ(setenv("CYCLOR_LOCKWAIT", "0.2", 1), 0);
    {
      fixture::RowHeldElsewhere holder(company.file("st/stque.m"), std::string(company.queue_row(c.held).queue_key, 28));
      ASSERT_TRUE(holder.held());
      ASSERT_GE(dbi_beginx(), 0);
      EXPECT_DOUBLE_EQ(company.issue("D", c.quantity), 0);
      EXPECT_FALSE(loop.waiting) << "asked again\n" << company.capture();
      EXPECT_NE(dbi_failedx(), nullptr);
      dbi_abortx();
    }
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_DOUBLE_EQ(company.queue_row("000001").qty_free, 5);
    EXPECT_DOUBLE_EQ(company.queue_row("000002").qty_free, 3);
  }
}

// Short of stock for PRJ1, inside a caller that can run the issue again:
// "ask_to_steal" and the choice of the project whose reservation is taken
// wait with the issue rolled back, each take-over its own question; run
// again, the issue takes PRJ2's reserved B0 as answered, whole. Declining
// the second take-over leaves the issue short.
TEST(BatchIssueScreen, TakingAnotherProjectsStockIsAskedWithTheIssueRolledBack) {
  struct Case {
    const char* name;
    const char* keys;
    double quantity;
    int runs;
    double issued;
    double b0_left;  // of PRJ2's reserved 3
    bool uninspected;  // B0 not yet inspected, inspection warning
  };
  const Case cases[] = {
      {"taken", "<F4>\n<F9>\n<F9>\n", 14, 3, 14, 1, false},
      {"second declined", "<F4>\n<F9>\n<F9>\n<F1>\n<F9>\n", 16, 4, 15, 0, false},
      // Then "take_uninspected" for PRJ2's B0, put off in turn.
      {"uninspected taken", "<F4>\n<F9>\n<F9>\n<F9>\n", 14, 4, 14, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BatchCompany company(std::string("batch-issue-take-over-") + c.name, c.keys, "", kProjectTables, "DA0558\n");
    company.record("000000", "B0", 3, 0, "", !c.uninspected);
    if (c.uninspected) stock_settings.inspection = 'W';
    company.reserve("000000", "PRJ2", 3);
    const double in_stock = company.stored().qty_in_stock;
    RunAgain loop;
    double issued = 0;
    std::string shown_inside;
    const auto issue = [&] { return company.issue("D", c.quantity, nullptr, "PRJ1"); };
    EXPECT_EQ(loop.run(company, issue, &issued, &shown_inside), c.runs) << company.capture();
    stock_settings.inspection = 'N';
    for (const char* question : {"Take stock other projects have reserved", "not yet inspected"})
      EXPECT_EQ(shown_inside.find(question), std::string::npos) << "asked inside the transaction\n" << shown_inside;
    EXPECT_EQ(company.capture().find("not yet inspected") != std::string::npos, c.uninspected);
    EXPECT_DOUBLE_EQ(issued, c.issued) << company.capture();
    EXPECT_DOUBLE_EQ(company.queue_row("000000").qty_remaining, c.b0_left);
    const auto reserved = fixture::rows_of<stresrv_rec>(company.file("st/stresrv.m"));
    ASSERT_EQ(reserved.size(), c.b0_left > 0 ? 1u : 0u);
    if (c.b0_left > 0) {
      EXPECT_DOUBLE_EQ(reserved[0].reserved_qty, c.b0_left);
    }
    const auto audit = fixture::rows_of<strsvaud_rec>(company.file("st/strsvaud.m"));
    ASSERT_EQ(audit.size(), 1u) << "taken over once";
    EXPECT_EQ(std::string(audit[0].audit_key, 20), "PRJ2                ");
    EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, in_stock - c.issued) << "issued once";
  }
}

// Ship-note numbers per department and the ship history of each printing:
// the series wrap, form numbers and counters, superseded rows, and an order
// without a number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/despatch/notes/ship/ship_history.h"
#include "src/despatch/notes/ship/ship_history_row.h"
#include "src/despatch/notes/ship/ship_note_header.h"
#include "src/despatch/notes/ship/ship_note_number.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Department 01 stands at the highest ten-digit number, 02 at 41, and 07 has no series at all.
// Only 01 has a form counter. Order 0000100 already carries ship note 7, while 0000110 has none.
constexpr const char* ship_company = R"(
system LASTSHNO01 "9999999999"
system LASTSHNO02 "0000000041"
system LASTSHFM01 "0000000119"
table stshist.m
table ophead.m
row
  0 "0000100"
  628 "0000000007"
  747 "P"
row
  0 "0000110"
)";

std::string syskey_value(const fixture::RunCompany& company, const char* name) {
  sysdir_rec row{};
  char key[12] = {};
  std::snprintf(key, sizeof key, "%s", name);
  if (!fixture::read_row(company.file("sysdir.m"), std::string(key, sizeof key), &row, sizeof row)) return "<none>";
  return row.value;
}

// Builds the header in memory only; the order on file is not touched. customer_codes[1] stays
// blank on purpose: the history row then shows a blank first shipper and SHIP2 as the second, with
// SALE from customer_codes[0] as the delivery reason.
ophead_rec shipped_order(const char* ship_note_number) {
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "0000100");
  std::snprintf(header.customer, sizeof header.customer, "CUST01");
  std::snprintf(header.address[0], sizeof header.address[0], "Acme Trading");
  std::snprintf(header.date_despatched, sizeof header.date_despatched, "03/02/25");
  std::snprintf(header.delmeth_code, sizeof header.delmeth_code, "ROAD");
  std::snprintf(header.customer_codes[0], sizeof header.customer_codes[0], "SALE");
  std::snprintf(header.customer_codes[2], sizeof header.customer_codes[2], "SHIP2");
  std::snprintf(header.shipno, sizeof header.shipno, "%s", ship_note_number);
  header.shipping_figure = 4;
  header.shipping_amount = 12.5;
  return header;
}

std::vector<stshist_rec> history(const fixture::RunCompany& company) {
  return fixture::rows_of<stshist_rec>(company.file("st/stshist.m"));
}

TEST(ShipNoteNumber, EachDepartmentAdvancesItsOwnSeriesAndWrapsAfterTheHighest) {
  fixture::RunCompany company(ship_company, "ship_note_number");
  setapp("op", "op_pick_list", 10);
  const struct {
    const char* department;
    // 01 wraps from 9999999999 to 1, 02 goes from 41 to 42, and 01 then goes on to 2, which shows
    // that the call for 02 in between did not disturb it.
    const char* expected;
  } cases[] = {{"01", "0000000001"}, {"02", "0000000042"}, {"01", "0000000002"}};
  for (const auto& c : cases) {
    char number[11] = "";
    EXPECT_EQ(next_ship_note_no(number, c.department), 1) << c.department;
    EXPECT_STREQ(number, c.expected) << c.department;
  }
  EXPECT_EQ(syskey_value(company, "LASTSHNO01"), "0000000002");
  EXPECT_EQ(syskey_value(company, "LASTSHNO02"), "0000000042");
}

TEST(ShipNoteNumber, AMissingSeriesLeavesTheDestinationAndSaysSo) {
  fixture::RunCompany company(ship_company, "ship_note_missing", {}, "<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  // Seeded so that a number written in spite of the failure would show.
  char number[11] = "unchanged";
  EXPECT_EQ(next_ship_note_no(number, "07"), 0);
  EXPECT_STREQ(number, "unchanged");
  EXPECT_NE(company.capture().find("The ship note series LASTSHNO07 is missing"), std::string::npos)
      << company.capture();
}

TEST(ShipHistory, APrintingFromFormsRecordsTheFormsUsedAndMovesTheCounterOn) {
  fixture::RunCompany company(ship_company, "ship_history_forms");
  setapp("op", "op_pick_list", 10);
  const ophead_rec header = shipped_order("0000000001");
  // ship_form goes in as the first form of this printing and comes back as the last one used: 120
  // with three forms covers 120, 121 and 122, and the counter moves from 119 to 122.
  double ship_form = 120;
  EXPECT_TRUE(write_ship_history(header, "01", &ship_form, 3));
  EXPECT_EQ(ship_form, 122);
  EXPECT_EQ(syskey_value(company, "LASTSHFM01"), "0000000122");
  const auto rows = history(company);
  ASSERT_EQ(rows.size(), 1u);
  const stshist_rec& row = rows[0];
  // The key is the department 01, the ten-digit ship note number and the printing's sequence
  // right-aligned in three places.
  EXPECT_EQ(std::string(row.history_key), "010000000001  1");
  EXPECT_STREQ(row.document_ref, "OP0000100   ");
  // The first form carries the department in front of its number; the last form is the number
  // alone.
  EXPECT_STREQ(row.first_form, "010000000120");
  EXPECT_STREQ(row.last_form, "0000000122");
  EXPECT_STREQ(row.superseded, "N");
  EXPECT_EQ(int{row.despatch_date}, datchk("03/02/25"));
  EXPECT_EQ(int{row.printed_on}, datchk(Getsysdate()));
  EXPECT_STREQ(row.customer, "CUST01");
  EXPECT_STREQ(row.name, "Acme Trading");
  EXPECT_STREQ(row.shippers[0], "");
  EXPECT_STREQ(row.shippers[1], "SHIP2");
  EXPECT_STREQ(row.delivery_method, "ROAD");
  EXPECT_STREQ(row.delivery_reason, "SALE");
  EXPECT_EQ(int{row.packages}, 4);
  EXPECT_EQ(double{row.shipment_weight}, 12.5);
  EXPECT_STREQ(row.department, "01");
}

TEST(ShipHistory, AReprintAddsTheNextSequenceAndSupersedesTheEarlierRows) {
  fixture::RunCompany company(ship_company, "ship_history_reprint");
  setapp("op", "op_pick_list", 10);
  const ophead_rec header = shipped_order("0000000001");
  for (int printing = 0; printing < 3; ++printing) {
    // A ship_form of -1 stands for a printing without forms and comes back unchanged. Each pass
    // adds the next sequence under the same ship note, so after three passes only the third row is
    // still current.
    double plain = -1;
    EXPECT_TRUE(write_ship_history(header, "01", &plain, 2));
    EXPECT_EQ(plain, -1);
  }
  const auto rows = history(company);
  ASSERT_EQ(rows.size(), 3u);
  const char* flags[] = {"Y", "Y", "N"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(rows[i].history_key), "010000000001  " + std::to_string(i + 1));
    EXPECT_STREQ(rows[i].superseded, flags[i]) << i;
    EXPECT_STREQ(rows[i].first_form, "01          ");  // the department alone without forms
    EXPECT_STREQ(rows[i].last_form, "");
  }
  EXPECT_EQ(syskey_value(company, "LASTSHFM01"), "0000000119");  // untouched without forms
}

TEST(ShipHistory, FormNumbersWrapAfterTheHighest) {
  fixture::RunCompany company(ship_company, "ship_history_wrap");
  setapp("op", "op_pick_list", 10);
  // Three forms from 9999999999 would end at 10000000001, which no longer fits ten digits; the
  // last form comes out as 1. A double holds whole numbers of this size exactly.
  double ship_form = 9999999999.0;
  EXPECT_TRUE(write_ship_history(shipped_order("0000000005"), "01", &ship_form, 3));
  EXPECT_EQ(ship_form, 1);
  EXPECT_STREQ(history(company).at(0).last_form, "0000000001");
  EXPECT_EQ(syskey_value(company, "LASTSHFM01"), "0000000001");
}

TEST(ShipHistory, AnOrderWithoutAShipNoteNumberWritesNoRowAndSaysSoButMovesTheForms) {
  // Rows under the department and blanks would mark another order's
  // history superseded.
  fixture::RunCompany company(ship_company, "ship_history_no_number", {}, "<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  double ship_form = 120;
  // The false result speaks for the history row only; ship_form and the counter have still moved
  // on by the time it returns.
  EXPECT_FALSE(write_ship_history(shipped_order(""), "01", &ship_form, 2));
  EXPECT_TRUE(history(company).empty());
  // The two forms were printed all the same: the counter moves past them.
  EXPECT_EQ(ship_form, 121);
  EXPECT_EQ(syskey_value(company, "LASTSHFM01"), "0000000121");
  EXPECT_NE(company.capture().find("Order 0000100 has no ship note number"), std::string::npos) << company.capture();
}

// Inside the print run's transaction nobody is asked anything: an earlier
// row held by another user past the run's bound fails the run's transaction
// (no pop-up waits with its rows held), and an order without a number is
// told once the transaction has ended.
TEST(ShipHistory, InsideTheRunsTransactionNothingWaitsForTheOperator) {
  // The short wait is set before the company starts and removed after the locked call, so that
  // other tests in the same process keep the usual bound.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::RunCompany company(ship_company, "ship_history_in_transaction", {}, "<ENTER>\n<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  double plain = -1;
  // Written outside any transaction, so the row is already stored for the other process to hold,
  // and the abort further down cannot take it away.
  ASSERT_TRUE(write_ship_history(shipped_order("0000000001"), "01", &plain, 1));
  // Starts as true, so the false checked later must come from the call made while the row was
  // held.
  bool written = true;
  ASSERT_GE(dbi_beginx(), 0);
  set_run_attended(true);  // somebody at the screen, who is not asked
  fixture::while_row_held_elsewhere(company.file("st/stshist.m"), "010000000001  1", [&] {
    written = write_ship_history(shipped_order("0000000001"), "01", &plain, 1);
  });
  // The attended setting outlives this call, so it is put back before anything else runs.
  set_run_attended(false);
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_FALSE(written);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_EQ(company.capture().find("Another user holds ship history"), std::string::npos) << company.capture();
  // The failed transaction was aborted, so the message for the unnumbered order needs a new one.
  // It must be absent from the capture before the commit and present after it.
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_FALSE(write_ship_history(shipped_order(""), "01", &plain, 1));
  EXPECT_EQ(company.capture().find("has no ship note number"), std::string::npos) << company.capture();
  EXPECT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("Order 0000100 has no ship note number"), std::string::npos) << company.capture();
  const auto rows = history(company);
  // The one row left is the first printing, still not superseded: the failed reprint left neither
  // a second row nor a changed flag.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_STREQ(rows[0].superseded, "N");
}

// The header read with its lock, its image kept for the audit, updated for
// the department's ship note and read back.
ophead_rec first_ship_note(const char* order, const char* department, bool* rewritten) {
  const int handle = FileHandle(ophead_file, 0);
  ophead_rec header{};
  char key[16];
  // The order number is padded with blanks to ten characters to form the key for the exact read.
  std::snprintf(key, sizeof key, "%-10.10s", order);
  EXPECT_GE(ARead(handle, readmode::exact, key, 1, lockflag::lock, &header, sizeof header), 0) << order;
  // The image has to be taken before the update, which works on this same record; taken later it
  // could hold the new values as the old ones.
  AuditHeaderBefore(0, audit_kind_header, &header);
  *rewritten = ship_note_header_update(handle, &header, nullptr, department);
  // The lock is released whether or not the header was rewritten, as a reprint leaves it
  // unchanged.
  dbi_unlock(handle, 0);
  ophead_rec stored{};
  // Tests compare what was stored, not the copy in memory, so a change that was never written
  // would be noticed.
  EXPECT_GE(ARead(handle, readmode::exact, key, 1, lockflag::none, &stored, sizeof stored), 0) << order;
  return stored;
}

TEST(ShipNoteHeader, TheFirstShipNoteNumbersTheOrderAndAReprintKeepsIt) {
  fixture::RunCompany company(ship_company, "ship_note_header");
  setapp("op", "op_pick_list", 10);
  bool rewritten = false;
  ophead_rec header = first_ship_note("0000110", "02", &rewritten);
  EXPECT_TRUE(rewritten);
  EXPECT_STREQ(header.shipno, "0000000042");
  EXPECT_STREQ(header.ship_flag, "P");
  header = first_ship_note("0000110", "02", &rewritten);  // a reprint
  EXPECT_FALSE(rewritten);
  EXPECT_STREQ(header.shipno, "0000000042");
  // Order 0000100 keeps its 7 although department 02 stands at 42. Of the three calls only the
  // first took a number, so the series ends at 42 and not at 44.
  header = first_ship_note("0000100", "02", &rewritten);  // numbered before
  EXPECT_FALSE(rewritten);
  EXPECT_STREQ(header.shipno, "0000000007");
  EXPECT_EQ(syskey_value(company, "LASTSHNO02"), "0000000042");
}

TEST(ShipNoteHeader, WithoutASeriesTheOrderIsStillFlaggedPrinted) {
  fixture::RunCompany company(ship_company, "ship_note_header_missing", {}, "<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  bool rewritten = false;
  // No LASTSHNO07 exists, so the number stays blank, yet the header is rewritten with its printed
  // flag. Compare the held series below, where the header is not rewritten.
  const ophead_rec header = first_ship_note("0000110", "07", &rewritten);
  EXPECT_TRUE(rewritten);
  EXPECT_STREQ(header.shipno, "");
  EXPECT_STREQ(header.ship_flag, "P");
}

// A series another user holds past the run's bound is not a missing one:
// the header is neither numbered nor flagged printed, and the caller is told
// (false), so no ship note goes out as printed without its number.
TEST(ShipNoteHeader, ASeriesHeldPastTheBoundLeavesTheHeaderAsItWas) {
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::RunCompany company(ship_company, "ship_note_header_held", {}, "<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  // Starts as true, so that the false below must have been set by the update.
  bool rewritten = true;
  ophead_rec header{};
  // The row held is department 02's own series, the one this order needs for its number. The
  // header itself is free, so its read and lock succeed.
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "LASTSHNO02",
                                    [&] { header = first_ship_note("0000110", "02", &rewritten); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_FALSE(rewritten);
  EXPECT_STREQ(header.shipno, "");
  EXPECT_STREQ(header.ship_flag, "");
  EXPECT_EQ(syskey_value(company, "LASTSHNO02"), "0000000041");
}

}  // namespace

// A ship-form counter that cannot be stored (the department has none) fails
// the print run's transaction, or is told when none is open: the forms
// would otherwise be numbered again by the next printing.
TEST(ShipHistory, AFormCounterNotStoredFailsTheDocumentOrIsTold) {
  fixture::RunCompany company(ship_company, "ship_history_counter_missing", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  // Department 02 has a ship note series but no LASTSHFM02 row, so its form counter has nowhere to
  // be stored.
  double ship_form = 120;
  ASSERT_GE(dbi_beginx(), 0);
  // The call still returns true, because the result covers the history row; the lost counter shows
  // only in dbi_failedx(). A caller inside a transaction has to look at both.
  EXPECT_TRUE(write_ship_history(shipped_order("0000000001"), "02", &ship_form, 1));
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("could not be stored for department 02"), std::string::npos)
      << dbi_failedx();
  dbi_abortx();
  // The abort takes back the history row that the call had reported as written.
  EXPECT_TRUE(history(company).empty());
  // Set again because the call may move it. A single form from 120 also ends at 120, which is the
  // number the message names.
  ship_form = 120;
  write_ship_history(shipped_order("0000000002"), "02", &ship_form, 1);
  EXPECT_NE(company.capture().find("The last ship form used, 0000000120, could not be stored for department 02"),
            std::string::npos)
      << company.capture();
}

// The reads that hand the server a condition - the order windows' modes, the
// picking list's range walk, the document runs' ranges, the release of
// stopped orders - pass over the rows the server leaves out and
// deliver what they deliver on table files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/tests/postgresql/statement_company.h"
#include "src/datafile/access/file_open.h"
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/create/pick_selection.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/invoicing/order_docs/doc_frame.h"
#include "src/invoicing/tests/order_docs_runs.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderlines/browses/order_browse_filter.h"

namespace {

// The order windows on the server narrow their reads by the mode's
// condition: with the record filter after it they offer the orders they
// offer on table files. ORD6H is held, ORD6P has a picked line, INV8X was
// consolidated.
TEST(SelectionsOnServer, OrderWindowsOfferTheSameOrdersAsOnFiles) {
  std::string fixture = "table ophead.m\n";
  // Each entry is the order number, a colon and the status. The sequence here also fixes the
  // sequence of the offered string built below, so the expected lists follow this array and not
  // the key order.
  const char* const orders[] = {"FWD1:1",  "ORD6:6", "ORD6H:6", "ORD6P:6", "INV7:7", "INV8:8", "INV8X:8",
                                "INVC:C",  "CN8:8",  "CN7:7",   "CNC:C",   "QUO:Q",  "STD:S",  "CNQ:Q"};
  for (const char* order : orders) {
    const std::string o = order;
    // "ORD6H:6" gives number ORD6H and status 6: the text before the colon is the number, the text
    // after it the status. The two tests on the number below add the one field in which such an
    // order differs from its plain neighbour.
    const std::string number = o.substr(0, o.find(':'));
    fixture += "row\n order_no \"" + number + "\"\n status \"" + o.substr(o.find(':') + 1) + "\"\n";
    if (number == "ORD6H") fixture += " hold_indicator \"H\"\n";
    if (number == "INV8X") fixture += " 476 \"O\"\n";
  }
  // The only detail row in the fixture. It sets ORD6P apart from ORD6, whose header is the same
  // but for the number, so a mode that drops ORD6P must have looked at the lines.
  fixture += "table opdet.m\nrow\n order_no \"ORD6P\"\n lineno \"   1\"\n 78 \"P\"\n";
  // The mode is a global that every case overwrites, so its text is kept here and put back after
  // both stores have been walked.
  const std::string saved = order_program_mode;
  // Table files come first, so that half is checked even where no server can be had. Both passes
  // are held to the same literal lists.
  for (const bool on_server : {false, true}) {
    StatementCompany company(fixture, "order_windows", on_server);
    // Having no server skips the test; having one to which the company could not be copied fails
    // it, so a broken copy does not pass for a missing server.
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    const char* store = on_server ? "server" : "files";
    ASSERT_GE(FileOpen(ophead_file, 1, 0), 0);
    const int headers = FileHandle(ophead_file, 1);
    // Without this check the server pass could read table files unnoticed and prove nothing about
    // the condition.
    EXPECT_EQ(DBIsTablefd(headers), on_server ? 1 : 0);
    const struct {
      const char* mode;
      const char* offered;
    } cases[] = {
        {"A", "INV8"},         {"C", "CN8 CN7 CNC"}, {"D", "ORD6 ORD6H ORD6P"}, {"I", "INV7 INV8 INV8X INVC"},
        {"O", "FWD1 ORD6 ORD6H ORD6P"}, {"P", "QUO STD CNQ"}, {"Q", "QUO CNQ"}, {"S", "STD"}, {"Z", "ORD6"},
        {"", "FWD1 ORD6 ORD6H ORD6P INV7 INV8 INV8X INVC CN8 CN7 CNC QUO STD CNQ"},
    };
    for (const auto& c : cases) {
      // The mode has to be set before the reads: neither the condition nor the record filter is
      // given it as an argument.
      std::snprintf(order_program_mode, sizeof order_program_mode, "%s", c.mode);
      if (on_server) {
        // The handle stays open across the cases, so each case must set its condition anew before
        // its walk; one left from the mode before would hide orders this mode offers.
        ASSERT_EQ(DBFilter(headers, order_browse_sql_filter()), 0) << c.mode << ": " << dbi_error_text();
      }
      std::vector<std::string> shown;
      ophead_rec header{};
      char key[121] = "";
      // The first read starts the walk and the later ones step on from it; any result but 0 ends
      // it. The record filter is applied on both stores. The server's condition may therefore let
      // through more than the mode offers, but never less, since a row it leaves out does not
      // reach the filter.
      for (int mode = readmode::first; dbi_read(headers, mode, key, 1, 0, &header, sizeof header) == 0;
           mode = readmode::next)
        if (order_browse_filter(reinterpret_cast<char*>(&header))) shown.push_back(field_text(header.order_no, 10));
      std::string offered;
      // The orders shown are put back into the array's sequence, so the comparison is of which
      // orders were offered, not of the sequence in which the walk met them. Mode C thus reads
      // "CN8 CN7 CNC" as in the array.
      for (const char* order : orders) {
        const std::string number = std::string(order).substr(0, std::string(order).find(':'));
        if (std::find(shown.begin(), shown.end(), number) != shown.end()) offered += (offered.empty() ? "" : " ") + number;
      }
      EXPECT_EQ(offered, c.offered) << "mode \"" << c.mode << "\" on " << store;
    }
    (void)DBFilter(headers, "");
    // The tables are opened by number, so they are closed before the next pass opens the same
    // number in another company.
    FileCloseAll();
  }
  std::snprintf(order_program_mode, sizeof order_program_mode, "%s", saved.c_str());
}

// The document runs' header ranges as the server's condition: with the row
// test after it, the headers taken are those taken on table files, bounds
// with quotes and blank ends (the highest character) included.
TEST(SelectionsOnServer, DocumentRangesTakeTheSameHeadersAsOnFiles) {
  std::string fixture = "table ophead.m\n";
  // Five parts parted by colons: order, customer, territory, class, region. An empty part leaves
  // that field blank, so O4 has nothing but its number, and the customer of O3 holds a quote.
  for (const char* row : {"O1:C1:T1:K1:R1", "O2:C2:T2::", "O3:C'3:T1::", "O4::::", "O5:D1:::R2"}) {
    std::vector<std::string> f;
    // Takes the text up to the first colon, then cuts it off with its colon. "O4::::" gives "O4"
    // and four empty parts, so f[4] exists for each row. The break on the last part must come
    // before the cut: with no colon left, npos + 1 is 0, nothing would be erased and the loop
    // would not end.
    for (std::string s = row;; s.erase(0, s.find(':') + 1)) {
      f.push_back(s.substr(0, s.find(':')));
      if (s.find(':') == std::string::npos) break;
    }
    fixture += "row\n order_no \"" + f[0] + "\"\n customer \"" + f[1] + "\"\n territory \"" + f[2] +
               "\"\n class \"" + f[3] + "\"\n region \"" + f[4] + "\"\n";
  }
  // An empty bound leaves its side open. Territory up to T1 drops only O2 with T2, as a blank
  // territory lies below any bound, whereas region from R2 drops the blank ones and keeps O5. From
  // "C'" to "C'3" takes O3 alone, because a quote sorts before the digits and C1 and C2 lie above
  // the range.
  struct Case {
    const char *customer_from, *customer_to, *order_from, *order_to, *territory_to, *region_from;
    const char* taken;
  } cases[] = {
      {"", "", "", "", "", "", "O1 O2 O3 O4 O5"},
      {"C1", "C2", "", "", "", "", "O1 O2"},
      {"C'", "C'3", "", "", "", "", "O3"},
      {"", "", "", "", "T1", "", "O1 O3 O4 O5"},
      {"", "", "O2", "O4", "", "", "O2 O3 O4"},
      {"", "D1", "", "", "", "R2", "O5"},
  };
  for (const bool on_server : {false, true}) {
    StatementCompany company(fixture, "document_ranges", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    ASSERT_GE(FileOpen(ophead_file, 1, 0), 0);
    const int headers = FileHandle(ophead_file, 1);
    for (const Case& c : cases) {
      doc_header_ranges r;
      std::snprintf(r.customer_from, sizeof r.customer_from, "%s", c.customer_from);
      std::snprintf(r.customer_to, sizeof r.customer_to, "%s", c.customer_to);
      std::snprintf(r.order_from, sizeof r.order_from, "%s", c.order_from);
      std::snprintf(r.order_to, sizeof r.order_to, "%s", c.order_to);
      std::snprintf(r.territory_to, sizeof r.territory_to, "%s", c.territory_to);
      std::snprintf(r.region_from, sizeof r.region_from, "%s", c.region_from);
      // This has to run after the bounds are copied in and before the condition or the row test
      // uses them: it readies the ranges that both then share.
      doc_prepare_header_ranges(r);
      if (on_server) {
        ASSERT_EQ(DBFilter(headers, doc_header_ranges_condition(r, true).c_str()), 0) << dbi_error_text();
      }
      std::string taken;
      ophead_rec header{};
      char key[121] = "";
      // The row test follows on both stores, so a condition that is too wide is made good here,
      // while one that is too narrow shows as an order lacking from the list.
      for (int mode = readmode::first; dbi_read(headers, mode, key, 1, 0, &header, sizeof header) == 0;
           mode = readmode::next)
        if (doc_header_in_ranges(header, r, true)) taken += (taken.empty() ? "" : " ") + field_text(header.order_no, 10);
      EXPECT_EQ(taken, c.taken) << (on_server ? "server " : "files ") << doc_header_ranges_condition(r, true);
    }
    (void)DBFilter(headers, "");
    FileCloseAll();
  }
}

// The acknowledgement run walks the server's headers by its selection's
// condition and prints and marks what it prints and marks on table files:
// the due orders, not one needing no acknowledgement, held or despatched.
TEST(SelectionsOnServer, TheAcknowledgementRunPrintsAndMarksAsOnFiles) {
  std::string fixture = std::string(ledger_currency) +
                        "system OPACKTOTAL \"YES\"\nsystem TESTCOMPANY \"YES\"\nsystem OP_INSTAL \"YES\"\n"
                        "system LEGALPAPER \"NONE\"\nsystem RB_INSTAL \"NO\"\nsystem OPPARTREL \"NO\"\n"
                        "table ophead.m\n";
  // Order number, status and a mark: "N" sets field 342, "H" field 340, and an empty mark neither.
  // The orders 0000101 and 0000102 differ from the due 0000100 in that mark alone, 0000103 and
  // 0000104 in their status.
  for (const char* order : {"0000100:5:", "0000101:5:N", "0000102:5:H", "0000103:7:", "0000104:6:"}) {
    const std::string o = order;
    const std::size_t a = o.find(':'), b = o.find(':', a + 1);
    fixture += "row\norder_no \"" + o.substr(0, a) + "\"\ncustomer \"C1\"\ncustomer_inv \"C1\"\nstatus \"" +
               o.substr(a + 1, b - a - 1) + "\"\n";
    if (o.substr(b + 1) == "N") fixture += "342 \"N\"\n";
    if (o.substr(b + 1) == "H") fixture += "340 \"H\"\n";
  }
  fixture += "table opdet.m\n";
  // Only the two orders that are to be printed get a line: 4 at a net price of 8.75, which makes
  // the value of 35.0.
  for (const char* order : {"0000100", "0000104"})
    fixture += std::string("row\norder_no \"") + order +
               "\"\nlineno \"  10\"\n16 \"P\"\nwarehouse \"W1\"\nproduct \"WIDGET\"\nunit \"EA\"\n"
               "qty_ordered 4.0\nlist_price 10.0\nnet_price 8.75\nvalue 35.0\n";
  fixture += "table slcust.m\nrow\ncustomer \"C1\"\nname \"First Customer\"\n"
             "table opserv.m\ntable ophtxt.m\ntable opxtxt.m\ntable opcustin.m\ntable stfdesc.m\ntable ceean.m\n";
  std::vector<std::string> outcomes;
  for (const bool on_server : {false, true}) {
    StatementCompany company(fixture, "acknowledgements", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    // Blank ranges (ten fields), "skip locked orders" N, F9.
    const fixture::ProgramRun run = order_docs_test::run_program(
        company.company(), "op:spool_acknows", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n"
                                               "<ENTER>\n<ENTER>\n<ENTER>\nN<F9>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    std::string marks;
    // The headers are read again after the run, by a key padded to the ten characters of the order
    // number. A header with no mark adds a dot, so each order keeps its place in the string.
    for (const char* order : {"0000100", "0000101", "0000102", "0000103", "0000104"}) {
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", order);
      ophead_rec row{};
      EXPECT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &row, 0), 1) << order;
      marks += row.ack_sent_indicator[0] ? row.ack_sent_indicator[0] : '.';
    }
    // 0000100 and 0000104 are marked "A" by the run, 0000101 keeps the "N" it was given, and the
    // held 0000102 and the despatched 0000103 stay without a mark.
    EXPECT_EQ(marks, "AN..A") << (on_server ? "server" : "files");
    const std::string spool = order_docs_test::spools(company.company().path());
    // 0000104 is the last due order and comes after three that are passed over, so finding it
    // shows that the walk went on beyond them.
    EXPECT_TRUE(order_docs_test::shows(spool, "0000104")) << spool;
    outcomes.push_back(spool);
    FileCloseAll();
  }
  ASSERT_EQ(outcomes.size(), 2u);
  // The printed text must be the same in full on both stores, not just the marks.
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

// The release of stopped orders by ranges walks the server's headers by the
// order and alpha ranges: it reads, counts and releases what it does on
// table files, an order outside the status range counted as read as there.
TEST(SelectionsOnServer, TheReleaseByRangesReadsAndReleasesAsOnFiles) {
  std::string fixture = std::string(ledger_currency) +
                        "system WORKDD \"work/\"\nsystem OP_INSTAL \"YES\"\nsystem OPPARTREL \"NO\"\n"
                        "system OPBACKORD \"YES\"\nsystem ST_INSTAL \"YES\"\nsystem OPFWDDAYS \"0\"\n"
                        "system SLCREDDAYS \"30\"\ntable ophead.m\n";
  // Order number, status and the customer's alpha. Each order but ORD1 and ORD2 fails just one of
  // the ranges given to the run below, and the quote in "B'2" has to get through the server's
  // condition as a plain character.
  for (const char* order : {"ORD0:4:A0", "ORD1:4:A1", "ORD2:2:B'2", "ORD3:4:C", "ORD4:6:A2", "ORD5:4:A5"}) {
    const std::string o = order;
    const std::size_t a = o.find(':'), b = o.find(':', a + 1);
    fixture += "row\norder_no \"" + o.substr(0, a) + "\"\ncustomer \"C1\"\nstatus \"" + o.substr(a + 1, b - a - 1) +
               "\"\ncust_alpha \"" + o.substr(b + 1) + "\"\n252 \"01/01/25\"\n";
  }
  // Only ORD1 has a line: 10 ordered, with 20 in stock to meet it. ORD2 has none and is still
  // expected to be released.
  fixture += "table opdet.m\nrow\norder_no \"ORD1\"\nlineno \"   1\"\n16 \"P\"\n78 \"B\"\nwarehouse \"W1\"\n"
             "product \"A\"\nqty_ordered 10.0\n250 100.0\n507 10.0\n"
             "table stock.m\nrow\nwarehouse \"W1\"\nproduct \"A\"\nqty_in_stock 20.0\nback_order_qty 10.0\n"
             "table slcust.m\n";
  std::vector<std::string> outcomes;
  for (const bool on_server : {false, true}) {
    StatementCompany company(fixture, "release_ranges", on_server);
    if (on_server && !company.copied()) {
      if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
      FAIL() << "copied to the server: " << company.failure();
    }
    // Ranges: no single orders, orders ORD1 to ORD4, alpha A to B'2, status
    // 1-4, unattended, no credit check.
    const fixture::ProgramRun run = fixture::run_suite(
        company.company().path(), "op:release_stopped_ords", "n\nORD1\nORD4\nA\nB'2\n<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\n",
        "CYCLOR_NOW='2025-03-15 10:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    std::string outcome;
    // The statuses are read back from the store after the run, so the check is of what was written
    // and not only of what the report says.
    for (const char* order : {"ORD0", "ORD1", "ORD2", "ORD3", "ORD4", "ORD5"}) {
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", order);
      ophead_rec row{};
      EXPECT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &row, 0), 1) << order;
      outcome += std::string(order) + ":" + field_text(row.status, sizeof row.status) + " ";
    }
    // ORD1 goes from 4 to 5 and ORD2 from 2 to 5. ORD0 and ORD5 lie outside the order range, the
    // alpha C of ORD3 is past B'2, and ORD4 is within both but its status 6 is not in 1-4.
    EXPECT_EQ(outcome, "ORD0:4 ORD1:5 ORD2:5 ORD3:4 ORD4:6 ORD5:4 ") << (on_server ? "server" : "files");
    const std::string spool = order_docs_test::spools(company.company().path());
    // The three are ORD1, ORD2 and ORD4. Were the status part of the server's condition, ORD4
    // would not be read and the count would fall to 2.
    EXPECT_TRUE(order_docs_test::shows(spool, "Orders read:                3")) << spool;
    outcomes.push_back(outcome + spool);
    FileCloseAll();
  }
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0], outcomes[1]);
}

// The create run's range loop: the orders it picks.
std::vector<std::string> selections_range_run(pick_run& run) {
  std::vector<std::string> picked;
  // The first read sets selection_result, and the loop goes on while that is 0, with an order at
  // hand in header_row. With no order in the range the loop is not entered and the list stays
  // empty.
  run.gosub.call("range_first", [&] { range_first(run); });
  while (run.selection_result == 0) {
    // The number is noted and the header unlocked before do_order takes the order up; range_next
    // then moves the walk on and sets the result for the next turn.
    picked.push_back(field_text(run.header_row.order_no, 10));
    dbi_unlock(run.ophead_handle, 0);
    run.gosub.call("do_order", [&] { do_order(run); });
    run.gosub.call("range_next", [&] { range_next(run); });
  }
  // Ends the walk even when nothing was picked. The caller reads the same handle afterwards and
  // needs every header, not only those of the range.
  range_walk_end(run);
  return picked;
}

// Under transport planning the walk is filtered by status and order number:
// on the server by one condition, its bounds quoted, on table files by the
// native filters; both pick the same orders and leave the same lists.
TEST(SelectionsOnServer, ThePickingRangeWalkPicksAsOnFiles) {
  // Order 0000120 is picked only where backs is true, and a start of 0000101 leaves it alone in
  // the range. In the last case the quotes are part of the bounds: "0'" sorts below "0000100" and
  // "0000120'" above "0000120", so both orders are within.
  const struct {
    const char* start;
    const char* end;
    bool backs;
    std::vector<std::string> picked;
  } cases[] = {
      {"", "", false, {"0000100"}},           {"", "", true, {"0000100", "0000120"}},
      {"0000101", "", true, {"0000120"}},     {"0000050", "0000100", false, {"0000100"}},
      {"", "0000099", true, {}},              {"0'", "0000120'", true, {"0000100", "0000120"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lists;
    for (const bool on_server : {false, true}) {
      StatementCompany company(picking_fixture::picking_company_text(picking_fixture::orders_f() + "table ophdtp.m\n"),
                               "pick_walk", on_server, {"DA0746", "DA0820"});
      if (on_server && !company.copied()) {
        if (!fixture::PgCluster::shared()) GTEST_SKIP() << fixture::PgCluster::unavailable();
        FAIL() << "copied to the server: " << company.failure();
      }
      const std::string what = std::string(on_server ? "server" : "files") + " " + c.start + "-" + c.end;
      pick_run run;
      picking_fixture::start_list(run);
      // The flag lives in statics shared by all runs, the bounds in the run itself; both must be
      // in place before the first read of the range.
      picking_statics().include_backs_flag = c.backs ? 1 : 0;
      run.start_order = c.start;
      run.end_order = c.end;
      EXPECT_EQ(selections_range_run(run), c.picked) << what;
      // Cleared so that the flag of this case is not carried into the next store or case.
      picking_statics() = {};
      EXPECT_EQ(DBIsTablefd(run.ophead_handle), on_server ? 1 : 0);
      // The filter is gone with the walk.
      std::string listed;
      ophead_rec header{};
      char key[121] = "";
      // Lists every header with its picking status after the run. A condition still set on the
      // server's handle would leave headers out here, and the list would differ from that of the
      // table files.
      for (int mode = readmode::first; dbi_read(run.ophead_handle, mode, key, 1, 0, &header, sizeof header) == 0;
           mode = readmode::next)
        listed += field_text(header.order_no, 10) + ":" + field_text(header.picking_status, sizeof header.picking_status) + " ";
      lists.push_back(listed);
      FileCloseAll();
    }
    ASSERT_EQ(lists.size(), 2u);
    // Equal lists mean that the runs left the same picking status on each order, those not picked
    // included.
    EXPECT_EQ(lists[0], lists[1]) << c.start << "-" << c.end;
  }
}

}  // namespace

// The create run: the run log, the picking of the chosen order, the print
// decision, and the hand-over of the list to the despatch-note printer.
#include "src/despatch/picking/create/pick_create_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/sysopen.h"
#include "platform/screen/vscreen.h"
#include "src/despatch/tests/picking_orders.h"
#include "src/despatch/tests/picking_print.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/picking/print/pick_despatch_notes.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/test_rows.h"

namespace {

using namespace picking_fixture;

// A company whose spool directory was never made counts as 0, so a test that expects no print
// passes whether or not the directory exists.
size_t pick_create_run_spool_files(const PickingRunCompany& company) {
  const std::string dir = company.path() + "/spool";
  if (!std::filesystem::exists(dir)) return 0;
  size_t count = 0;
  // Subdirectories are passed over; each regular file adds one.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

// An individual create of one order, run as the action menu runs it.
void pick_create_run_create(pick_run& run, const char* order, char print_list, char print_despatch) {
  // The answers the operator would have given are set straight on the run, and they must be in
  // place before do_create reads them.
  run.all_or_selected = 'i';
  run.action = 'c';
  run.print_list = print_list;
  run.print_despatch = print_despatch;
  choose_order(run, order);
  // Both ends of the range name the same order, which limits the run to that one order.
  run.start_order = run.end_order = order;
  // A failed ASSERT leaves only this helper, not the test that called it; the caller's own checks
  // still run afterwards.
  ASSERT_TRUE(pick_begin(run));
  // do_create works between pick_begin and pick_end, so the rows that the tests read back are
  // those of an ended transaction.
  run.gosub.call("do_create", [&] { do_create(run); });
  EXPECT_TRUE(pick_end(run));
}

TEST(PickCreateRun, AnOrderPickedAndItsListPrinted) {
  const PickingRunCompany company(orders_f(), "pick_create_print");
  pick_run run;
  start_list(run);
  pick_create_run_create(run, "0000100", 'd', 'n');
  EXPECT_EQ(run.row_count, 2);
  EXPECT_EQ(pick_rows(company).size(), 2u);
  EXPECT_EQ(pick_create_run_spool_files(company), 1u);
  const std::string text = spool_text(run.print.spool_no);
  // The detailed list has one heading and one customer block, then a Line and a Total for each of
  // the two rows picked.
  EXPECT_EQ(block_tags(text), (std::vector<std::string>{"Picking", "Customer", "Line", "Total", "Line", "Total"}))
      << text;
  const auto lines = lines_of(text, "Line");
  EXPECT_EQ(field_at(lines[0], 20, 20), "P1");
  EXPECT_EQ(field_at(lines[1], 20, 20), "P2");
  const std::string log = system_log();
  const std::string action = fmsg("individ_so_list", nullptr);
  // The search for "Rows: 2" starts at the action's text, so a row count logged earlier cannot
  // satisfy it. The ASSERT comes first because a search starting from npos finds nothing and would
  // hide the real cause.
  const size_t start = log.find(action);
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_NE(log.find("Rows: 2", start), std::string::npos) << log;
}

// The same order printed with 's' instead of 'd' keeps the heading but has one Sum per row in
// place of the Customer, Line and Total blocks.
TEST(PickCreateRun, ASummaryPrintsTotalsOnly) {
  const PickingRunCompany company(orders_f(), "pick_create_summary");
  pick_run run;
  start_list(run);
  pick_create_run_create(run, "0000100", 's', 'n');
  EXPECT_EQ(block_tags(spool_text(run.print.spool_no)), (std::vector<std::string>{"Picking", "Sum", "Sum"}));
}

TEST(PickCreateRun, AnOrderThatGivesNoRowPrintsNothing) {
  // The company is not const here because the keys that answer the run's messages are scripted on
  // it.
  PickingRunCompany company(orders_f(), "pick_create_nothing");
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  pick_run run;
  start_list(run);
  pick_create_run_create(run, "0000140", 'd', 'n');
  EXPECT_EQ(run.row_count, 0);
  EXPECT_EQ(pick_create_run_spool_files(company), 0u);
  EXPECT_NE(company.capture().find(fmsg("nothing_to_print", nullptr)), std::string::npos) << company.capture();
  // The run is logged even when it picks nothing, with a count of 0.
  const std::string log = system_log();
  EXPECT_NE(log.find("Rows: 0"), std::string::npos) << log;
}

TEST(PickCreateRun, ThePrintDecision) {
  // With no rows, asking for either the list or the notes gives nothing_to_print alone, and asking
  // for neither gives no message at all. With rows, the two answers are judged apart: 2, 'S', 'x'
  // prints the list only, since 'S' counts as a list in capitals too and 'x' is not a yes.
  const struct {
    int rows;
    char list;
    char notes;
    pick_print_decision expected;
  } cases[] = {
      {0, 'd', 'n', {true, false, false}}, {0, 'n', 'y', {true, false, false}}, {0, 'n', 'n', {false, false, false}},
      {2, 'd', 'Y', {false, true, true}},  {2, 'S', 'x', {false, true, false}}, {2, 'N', 'Y', {false, false, true}},
      {2, 'n', 'n', {false, false, false}},
  };
  for (const auto& c : cases) {
    const pick_print_decision d = pick_decide_print(c.rows, c.list, c.notes);
    // The failing case is named by its three inputs run together, for example "2Sx".
    EXPECT_EQ(d.nothing_to_print, c.expected.nothing_to_print) << c.rows << c.list << c.notes;
    EXPECT_EQ(d.list, c.expected.list) << c.rows << c.list << c.notes;
    EXPECT_EQ(d.notes, c.expected.notes) << c.rows << c.list << c.notes;
  }
}

TEST(PickCreateRun, TheNotesOfTheListAreHandedToTheDespatchNotePrinter) {
  // The caller's name decides the kind of note: "pick_confirmation" gives mode 1, type 3 and the
  // ship-note window, while an empty name gives mode 0, type 4 and the despatch window.
  const struct {
    const char* caller;
    int caller_mode;
    int note_type;
    const char* window;
  } cases[] = {{"pick_confirmation", 1, 3, "printing_shipnote"}, {"", 0, 4, "printing_despatch"}};
  for (const auto& c : cases) {
    std::string orders = orders_f();
    // Field 973 is put in just ahead of the order number, so it joins the row of order 0000100. If
    // the fixture no longer held that text, find would give npos and replace would throw, so the
    // test cannot run on without its series.
    orders.replace(orders.find("  0 \"0000100\""), 0, "  973 \"K7\"\n");
    PickingRunCompany company(orders, "pick_create_notes");
    company.script("");
    pick_run run;
    start_list(run);
    run.caller_name = c.caller;
    // Given as a capital so that the request's 'o' shows the letter is lowered on the way to the
    // printer.
    run.sequence = 'O';
    std::vector<despatch_note_request> requests;
    std::string screen;
    // Stands in for the printer. The request is copied and the screen composed during the call,
    // because the printing window has to be seen as it stands at the hand-over, not after the run
    // has gone on.
    run.despatch_notes = [&](despatch_note_request& request) {
      requests.push_back(request);
      for (const std::string& line : vscreen().compose()) screen += line + "\n";
      return 0;
    };
    pick_create_run_create(run, "0000100", 'n', 'y');
    // Must stop the test on failure, as requests[0] is read next.
    ASSERT_EQ(requests.size(), 1u) << c.caller;
    const despatch_note_request& r = requests[0];
    EXPECT_EQ(r.list_no, "000042");
    EXPECT_EQ(r.caller_mode, c.caller_mode);
    EXPECT_EQ(r.start_order, "0000100");
    EXPECT_EQ(r.end_order, "0000100");
    EXPECT_EQ(r.sequence, 'o');
    EXPECT_EQ(r.note_mode, 12);
    EXPECT_EQ(r.note_type, c.note_type);
    EXPECT_EQ(r.oppick_handle, run.oppick_handle);
    // Both cases have "K7" on the order, but only the ship note, type 3, carries the series over;
    // type 4 leaves it empty.
    EXPECT_EQ(std::string(r.ship_options + ship_options_series), c.note_type == 3 ? "K7" : "");
    EXPECT_EQ(pick_create_run_spool_files(company), 0u) << "no picking list asked for";
    EXPECT_NE(screen.find(fmsg(c.window, nullptr)), std::string::npos) << screen;
    EXPECT_EQ(run.close_stock, 0);
  }
}

// A ship note's order that cannot be read is not taken for one that has
// gone: no note is printed from the default series, and the operator is told.
TEST(PickCreateRun, AShipNoteOrderThatCannotBeReadPrintsNoNotes) {
  PickingRunCompany company(orders_f(), "pick_notes_unreadable");
  company.script("<ENTER>\n");
  pick_run run;
  start_list(run);
  run.caller_name = "pick_confirmation";
  // print_des_note is called directly here, without the create that normally sets the range, so
  // the range is set by hand.
  run.start_order = run.end_order = "0000100";
  int notes = 0;
  // Counts the calls, so a note printed in spite of the damage shows up as a number above 0.
  run.despatch_notes = [&](despatch_note_request&) { return ++notes; };
  // The ASSERT makes sure that at least one header row was really damaged; otherwise the test
  // would be run on a readable order.
  ASSERT_GE(fixture::damage_rows(company.file("op/ophead.m")), 1);
  run.gosub.call("print_des_note", [&] { print_des_note(run); });
  EXPECT_EQ(notes, 0);
  EXPECT_NE(company.capture().find("Order 0000100 cannot be read"), std::string::npos) << company.capture();
}

// A ship note whose order has legal-paper details for a second note: the
// printer is called again with the second codes in place, and the details
// are put back afterwards; when they cannot be, the operator is told.
TEST(PickCreateRun, ASecondShipNoteTakesTheSecondLegalPaperCodes) {
  // The first round lets the details be put back; the second removes them while the second note is
  // printing.
  for (const bool gone_meanwhile : {false, true}) {
    PickingRunCompany company(orders_f() + "system LEGALPAPER \"INVOICE\"\ntable opheadl.m\n", "pick_create_lp");
    company.script(gone_meanwhile ? "<ENTER>\n" : "");  // the pop-up's key
    opheadl_rec details{};
    // The order number is padded with blanks to ten characters, "0000100" plus three, and the keys
    // read below are built in the same way so that they match.
    std::snprintf(details.order_no, sizeof details.order_no, "%-10.10s", "0000100");
    std::strcpy(details.transit_code, "5");
    std::strcpy(details.lp2_transit_code, "6");
    ASSERT_EQ(lp_write(lp_write_new, 1, &details, lp_record::order_header), -1);
    pick_run run;
    start_list(run);
    run.caller_name = "pick_confirmation";
    std::vector<std::string> codes;
    run.despatch_notes = [&](despatch_note_request&) {
      // Each call reads the stored record afresh, so codes lists what was on file at the time of
      // each note: "5" for the first, "6" for the second.
      opheadl_rec stored{};
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", "0000100");
      EXPECT_EQ(lp_read(1, 2, key, 0, &stored, lp_record::order_header), -1);
      codes.emplace_back(stored.transit_code);
      // Deleting only on the second call leaves both notes their codes, and takes the record away
      // just before the run tries to restore it.
      if (gone_meanwhile && codes.size() == 2) {
        EXPECT_EQ(lp_delete(2, key, lp_record::order_header), -1);
      }
      return 0;
    };
    pick_create_run_create(run, "0000100", 'n', 'y');
    EXPECT_EQ(codes, (std::vector<std::string>{"5", "6"})) << gone_meanwhile;
    const std::string screen = company.capture();
    if (gone_meanwhile) {
      EXPECT_NE(screen.find("order 0000100 were not put back"), std::string::npos) << screen;
    } else {
      // After the restore the first code is on file again and the update mark is 0, so the swap
      // leaves no trace in the record.
      opheadl_rec stored{};
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s", "0000100");
      ASSERT_EQ(lp_read(1, 2, key, 0, &stored, lp_record::order_header), -1);
      EXPECT_STREQ(stored.transit_code, "5");
      EXPECT_EQ(int{stored.update_mark}, 0);
    }
  }
}

}  // namespace

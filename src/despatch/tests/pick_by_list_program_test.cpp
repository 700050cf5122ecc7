// Despatch by pick list run from keystroke scripts: a pick list whose order
// is made ready with F8 and despatched, the orders skipped and the prompt's
// refusals.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/picking/pick_row.h"
#include "src/despatch/tests/pick_by_list_company.h"
#include "src/stock/rows/stock_table.h"
#include "tools/test_rows.h"

namespace {

using pick_by_list_fixture::PickByListCompany;

double line_allocation(const PickByListCompany& company) {
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &line, sizeof line));
  return line.qty_allocated;
}

std::string screen_text(const std::string& capture, const std::string& text) {
  const std::size_t at = capture.rfind("--- ", capture.find(text));
  return at == std::string::npos ? "" : capture.substr(at, 2000);
}

// Pick list 000042, F8: order 200's line is allocated to the 4 picked (the
// "X" row does not count), the order made ready, its pick rows deleted and
// despatched once; the summary counts one order read and despatched.
TEST(PickByListProgram, PickListWithF8MakesReadyAndDespatches) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_f8");
  const fixture::ProgramRun run = company.run("000042<F8>\n<F9>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string summary = screen_text(run.capture, "Orders read");
  EXPECT_NE(summary.find("Orders read                   1"), std::string::npos) << run.capture;
  EXPECT_NE(summary.find("Orders despatched             1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders failed                 0"), std::string::npos) << summary;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].qty_allocated, 4);
  EXPECT_DOUBLE_EQ(lines[0].unit_qty_allocated, 4);
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 4);
  EXPECT_EQ(lines[0].order_line_status[0], 'D');
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
  EXPECT_TRUE(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).empty());
}

// With DA0609 the line's back-order pick quantities (the line extension
// opdetpg.m: its key, then the two quantities at 52 and 60) are cleared once
// its allocation is what was picked.
TEST(PickByListProgram, BackOrderPickQuantitiesClearedWithDA0609) {
  PickByListCompany company(pick_by_list_fixture::base_rows() + "system OPBACKPICK \"LINES\"\ntable opdetpg.m\n",
                            "pbl_bo_pick", {"DA0627", "DA0609"});
  using extension_row = std::array<char, 68>;
  extension_row row{};
  const double picks[] = {3, 3};
  std::memcpy(row.data(), "0000000200   1", 14);
  std::memcpy(row.data() + 52, picks, sizeof picks);
  ASSERT_TRUE(fixture::write_row(company.file("op/opdetpg.m"), row.data(), static_cast<int>(row.size())));
  const fixture::ProgramRun run = company.run("000042<F8>\n<F9>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<extension_row> rows = fixture::rows_of<extension_row>(company.file("op/opdetpg.m"));
  ASSERT_EQ(rows.size(), 1u);
  double after[2] = {-1, -1};
  std::memcpy(after, rows[0].data() + 52, sizeof after);
  EXPECT_DOUBLE_EQ(after[0], 0);
  EXPECT_DOUBLE_EQ(after[1], 0);
  EXPECT_DOUBLE_EQ(line_allocation(company), 4);
}

// F9 asks for each order: partially picked with no line marked leaves the
// order as it was, listed skipped and counted failed (and only failed: it
// was once counted part picked as well). The run ends with status 4.
TEST(PickByListProgram, PartialPickWithNoLineMarkedFails) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_partial");
  const fixture::ProgramRun run = company.run("000042<F9>\n<F9>\nN<ENTER>Y<ENTER>N<F9>\n<F9>\n<F9>\n");
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Partially picked"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Not picked"), std::string::npos) << run.capture;
  const std::string summary = screen_text(run.capture, "Orders read");
  EXPECT_NE(summary.find("Orders read                   1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders part picked            0"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders failed                 1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders despatched             0"), std::string::npos) << summary;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].qty_allocated, 6);
  EXPECT_EQ(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).size(), 2u);
}

// F8 takes the order as fully picked, but 12 were picked where 6 are
// allocated and 4 free: "cant_allocate", told once the order's transaction
// has rolled back; the order counts failed only, nothing of it changes and
// the run ends with status 4.
TEST(PickByListProgram, AnOrderThatCannotBeMadeReadyCountsFailedOnly) {
  PickByListCompany company(
      pick_by_list_fixture::base_rows() + pick_by_list_fixture::pick_row("0000000200   1", "0002", 8, 0, ""),
      "pbl_cant_allocate");
  // F8 on the prompt, F9 for the pick list, ENTER on the two messages, F9 on
  // the summary.
  const fixture::ProgramRun run = company.run("000042<F8>\n<F9>\n<ENTER>\n<ENTER>\n<F9>\n");
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Not enough stock could be allocated for 01P1"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("could not be allocated"), std::string::npos) << run.capture;
  const std::string summary = screen_text(run.capture, "Orders read");
  EXPECT_NE(summary.find("Orders read                   1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders fully picked           0"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders failed                 1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders despatched             0"), std::string::npos) << summary;
  EXPECT_DOUBLE_EQ(line_allocation(company), 6);
  EXPECT_EQ(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).size(), 3u);
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  EXPECT_EQ(header.status[0], '6');
}

// The order is made ready, but its customer is on despatch hold: the
// despatch refuses it, and the run counts no order despatched and ends with
// status 4.
TEST(PickByListProgram, AnOrderMadeReadyButNotDespatchedIsNoneDespatched) {
  std::string rows = pick_by_list_fixture::base_rows();
  const std::string customer = "  20 \"Acme Ltd\"\n";
  rows.replace(rows.find(customer), customer.size(), customer + "  923 \"Y\"\n");
  PickByListCompany company("system SL_INSTAL \"YES\"\n" + rows, "pbl_despatch_held");
  // F8 on the prompt, F9 for the pick list, ENTER on the hold message, F9 on
  // the summary.
  const fixture::ProgramRun run = company.run("000042<F8>\n<F9>\n<ENTER>\n<F9>\n");
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_NE(run.capture.find("is on despatch hold"), std::string::npos) << run.capture;
  const std::string summary = screen_text(run.capture, "Orders read");
  EXPECT_NE(summary.find("Orders fully picked           1"), std::string::npos) << run.capture;
  EXPECT_NE(summary.find("Orders despatched             0"), std::string::npos) << summary;
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_despatched, 0);
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  EXPECT_EQ(header.status[0], '5');
}

// A run stopped once order 200 was made ready, before its despatch (as the
// customer's despatch hold stops it here): the order waits at "5", its pick
// rows gone. A run again of the list has no order to take, and says that
// order 200 waits for despatch confirmation, on the screen and in the
// system log; once the hold is lifted, despatch confirmation in mode "P",
// as told, despatches it.
TEST(PickByListProgram, ARunAgainOfAListMadeReadyNamesTheOrdersWaiting) {
  std::string rows = pick_by_list_fixture::base_rows();
  const std::string customer = "  20 \"Acme Ltd\"\n";
  rows.replace(rows.find(customer), customer.size(), customer + "  923 \"Y\"\n");
  PickByListCompany company("system SL_INSTAL \"YES\"\n" + rows, "pbl_run_again");
  ASSERT_EQ(company.run("000042<F8>\n<F9>\n<ENTER>\n<F9>\n").status, 4);
  ASSERT_TRUE(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).empty());

  const fixture::ProgramRun again = company.run("000042<F8>\n<F9>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(again.status, 0) << again.output << again.capture;
  const char* const told[] = {
      "No orders are left on pick list 000042: made ready from it, these orders wait",
      "for despatch confirmation (op:despatch_confirm P,ORDER, despatches one):", "0000000200"};
  std::stringstream log;
  log << std::ifstream(company.file("work/system.log")).rdbuf();
  for (const char* line : told) {
    EXPECT_NE(again.capture.find(std::string("| ") + line), std::string::npos) << again.capture;
    EXPECT_NE(log.str().find(std::string("\t") + line + "\n"), std::string::npos) << log.str();
  }

  // The hold lifted: the ledger's despatch holds no longer apply.
  ASSERT_TRUE(fixture::put_syskey(company.file("sysdir.m"), "SL_INSTAL", "NO"));
  const fixture::ProgramRun despatched = fixture::run_suite(
      company.path(), "op:despatch_confirm P,0000000200,", "",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  EXPECT_EQ(despatched.status, 0) << despatched.output << despatched.capture;
  ophead_rec header{};
  ASSERT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000200", &header, sizeof header));
  EXPECT_EQ(header.status[0], '7');
}

// F9, partially picked, line 1 marked with F8 in the browse: line 1 takes
// its picked 4 and is despatched, line 2 (picked 1, allocated 3, not marked)
// gives its allocation back and is despatched with nothing (the release
// itself: PickByListAllocation.UnpickedLineReleasesAtMostItsAllocation).
TEST(PickByListProgram, PartialPickAllocatesMarkedLinesAndReleasesTheOthers) {
  pick_by_list_fixture::extra_rows extra;
  extra.lines =
      "row\n  0 \"0000000200   2\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 3.0\n  210 3.0\n"
      "  507 3.0\n  515 3.0\n";
  PickByListCompany company(
      pick_by_list_fixture::base_rows(extra) + pick_by_list_fixture::pick_row("0000000200   2", "0002", 1, 0, ""),
      "pbl_partial_marked");
  const fixture::ProgramRun run = company.run("000042<F9>\n<F9>\nN<ENTER>Y<ENTER>N<F9>\n<F8>\n<F9>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Not picked"), std::string::npos) << run.capture;
  const std::string summary = screen_text(run.capture, "Orders read");
  EXPECT_NE(summary.find("Orders part picked            1"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders despatched             1"), std::string::npos) << summary;
  opdet_rec first{}, second{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &first, sizeof first));
  EXPECT_DOUBLE_EQ(first.qty_despatched, 4);
  if (fixture::read_row(company.file("op/opdet.m"), "0000000200   2", &second, sizeof second)) {
    EXPECT_DOUBLE_EQ(second.qty_despatched, 0);
  }
  // The browse after F8: line 1 marked, line 2 not.
  const std::string marked = screen_text(run.capture, "Picked");
  EXPECT_NE(marked.find("Not picked"), std::string::npos) << run.capture;
}

// Three held orders on the list, F8 on the first message: it is the only one.
TEST(PickByListProgram, HeldOrdersSilencedAfterTheFirstMessage) {
  std::string headers;
  for (const char* order : {"0000000300", "0000000400", "0000000500"})
    headers += pick_by_list_fixture::order_header(order, "6", "H");
  std::string rows = pick_by_list_fixture::base_rows({headers, "", "", ""}) +
                     pick_by_list_fixture::pick_row("0000000300   1", "0002", 1, 0, "") +
                     pick_by_list_fixture::pick_row("0000000400   1", "0003", 1, 0, "") +
                     pick_by_list_fixture::pick_row("0000000500   1", "0004", 1, 0, "");
  PickByListCompany company(rows, "pbl_held");
  const fixture::ProgramRun run = company.run("000042<F8>\n<F9>\n<F8>\n<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  std::size_t messages = 0;
  for (std::size_t at = run.capture.find("is held"); at != std::string::npos; at = run.capture.find("is held", at + 1))
    ++messages;
  EXPECT_EQ(messages, 1u) << run.capture;
  const std::string summary = screen_text(run.capture, "Orders read");
  EXPECT_NE(summary.find("Orders read                   4"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders skipped                3"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Orders despatched             1"), std::string::npos) << summary;
}

// A pick row of the list that cannot be read (order 100's, damaged) is no
// end of the list: the operator is told the list could not be read to its
// end (order 200 before it was made ready, but its despatch is refused with
// the table's failure) and the run ends with status 4.
TEST(PickByListProgram, AnUnreadablePickRowEndsTheRunFailed) {
  PickByListCompany company(
      pick_by_list_fixture::base_rows() + pick_by_list_fixture::pick_row("0000000100   1", "0002", 1, 0, ""),
      "pbl_row_unreadable");
  ASSERT_TRUE(fixture::damage_rows(company.file("op/oppick.m"), "WHERE seq = (SELECT max(seq) FROM rows)") >= 1);
  const fixture::ProgramRun run = company.run("000042<F8>\n<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<F9>\n");
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Pick list 000042 could not be read"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Order 0000000200 was not despatched"), std::string::npos) << run.capture;
}

// The prompt: no pick list, a list without orders, an EDI file name that
// would leave the order directory.
TEST(PickByListProgram, PromptRefusals) {
  PickByListCompany company(pick_by_list_fixture::base_rows(), "pbl_prompt");
  const fixture::ProgramRun run = company.run(
      "<F9>\n<ENTER>\n000099<F9>\n<F9>\n<ENTER>\n"
      "<CLEAR><ENTER>../pick<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Give an EDI pick file or a pick list number"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("There are no orders on pick list 000099"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("../pick is not a plain file name"), std::string::npos) << run.capture;
  EXPECT_EQ(line_allocation(company), 6);
}

}  // namespace

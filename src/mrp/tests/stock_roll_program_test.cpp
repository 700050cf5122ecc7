// The online stock roll end to end: the real suite program on a company made
// for the test, driven by a keystroke script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "src/mrp/roll/stock_roll_online.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Product 01/P1, 100 on hand; a purchase line of 50 and a sales line of 30
// both due on 10/02/25.
constexpr const char* roll_program_company = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system OP_INSTAL "YES"
system PO_INSTAL "YES"
system POFILESDD "po/"
system MR_INSTAL "YES"
system MRVERSION "1"
system MRFILESDD "mr/"
table stock.m
row
  warehouse "01"
  product "P1"
  description "Part one"
  qty_in_stock 100.0
table ophead.m
row
  order_no "SO1"
  customer "C1"
  status "5"
  date_required "10/02/25"
table opdet.m
row
  order_no "SO1"
  lineno "   1"
  warehouse "01"
  product "P1"
  qty_ordered 30.0
  qty_allocated 30.0
table pohead.m
row
  order_no "PO1"
table podet.m
row
  order_no "PO1"
  line_no "   1"
  warehouse "01"
  product "P1"
  124 "10/02/25"
  221 50.0
)";

fixture::ProgramRun roll_program_run(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "st:mr_stock_roll", keys,
                            "CYCLOR_NOW='2025-01-31 09:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

std::string roll_lock_value() {
  const int handle = dbi_open(sysdir_path(), 0, 0, 0);
  sysdir_rec row{};
  char key[121] = "MRLOCK";
  const bool found = handle >= 0 && dbi_read(handle, 1, key, 1, 0, &row, sizeof row) >= 0;
  if (handle >= 0) dbi_close(handle, 0);
  return found ? std::string(row.value) : "(none)";
}

TEST(StockRollProgram, ShowsThePurchaseThenTheSaleWithTheRunningBalance) {
  const fixture::RunCompany company(roll_program_company, "roll_program");
  const fixture::ProgramRun run =
      roll_program_run(company, "01<ENTER>\nP1<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t page = run.capture.find("Stock roll of 01P1                     Opening 100.00            Page 1");
  ASSERT_NE(page, std::string::npos) << run.capture;
  const std::string shown = run.capture.substr(page, run.capture.find("F1 Back", page) - page);
  // The first line carries the highlight's mark.
  EXPECT_NE(shown.find(">O1          1 10/02/25                 50.00                           150.00\n"
                       "SO1          1 10/02/25 30.00                                           120.00\n"
                       "** End **"),
            std::string::npos)
      << shown;
  EXPECT_EQ(roll_lock_value(), std::string(30, ' '));
}

// A group plan fence of 20 days from 31/01/25 falls on 20/02/25: its line
// stands between the sale of 10/02/25 and the purchase of 25/02/25; a product without entries shows
// "none".
TEST(StockRollProgram, AFenceLineStandsWhereTheDaysCrossIt) {
  std::string text = roll_program_company;
  text.replace(text.find("124 \"10/02/25\""), 14, "124 \"25/02/25\"");
  text.replace(text.find("table ophead.m"), 0, "row\n  warehouse \"01\"\n  product \"P2\"\n");
  text += "system MRGRPFENCE \"0 20\"\n";
  const fixture::RunCompany company(text, "roll_program_fences");
  const fixture::ProgramRun run =
      roll_program_run(company, "01<ENTER>\nP1<F9>\n<F9>\n<F1>\n01<ENTER>\nP2<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find(">O1          1 10/02/25 30.00                                           70.00\n"
                             "               20/02/25 ---- Group plan fence ----\n"
                             "PO1          1 25/02/25                 50.00                           120.00\n"
                             "** End **"),
            std::string::npos)
      << run.capture;
  EXPECT_NE(run.capture.find("Stock roll of 01P2"), std::string::npos);
  EXPECT_NE(run.capture.find("** None **"), std::string::npos) << run.capture;
}

// Nine sales lines of 10/02/25 fill a page of ten lines up to the group plan
// fence of 20/02/25, which takes the last line: the purchase that crossed it
// begins the next page. The fence shows once a display and again after F3.
TEST(StockRollProgram, AFenceOnThePagesLastLineLeavesItsEntryToTheNextPage) {
  std::string text = roll_program_company;
  text.replace(text.find("124 \"10/02/25\""), 14, "124 \"25/02/25\"");
  std::string lines;
  for (int n = 2; n <= 9; ++n)
    lines += "row\n  order_no \"SO1\"\n  lineno \"   " + std::to_string(n) +
             "\"\n  warehouse \"01\"\n  product \"P1\"\n  qty_ordered 1.0\n  qty_allocated 1.0\n";
  text.replace(text.find("table pohead.m"), 0, lines);
  text.replace(text.find("qty_ordered 30.0"), 16, "qty_ordered 1.0");
  text.replace(text.find("qty_allocated 30.0"), 18, "qty_allocated 1.0");
  text += "system MRGRPFENCE \"0 20\"\n";
  const fixture::RunCompany company(text, "roll_program_fence_page");
  const fixture::ProgramRun run = roll_program_run(company, "01<ENTER>\nP1<F9>\n<F9>\n<F6>\n<F3>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::string fence = "SO1          9 10/02/25 1.00                                            91.00\n"
                            "               20/02/25 ---- Group plan fence ----\n";
  const std::size_t first = run.capture.find(fence);
  ASSERT_NE(first, std::string::npos) << run.capture;
  const std::size_t second = run.capture.find("Page 2", first);
  ASSERT_NE(second, std::string::npos) << run.capture;
  const std::size_t end = run.capture.find("** End **", second);
  ASSERT_NE(end, std::string::npos) << run.capture;
  const std::string next_page = run.capture.substr(second, end - second);
  EXPECT_NE(next_page.find("Order          Date      Sales         P Purch    Used          Prod    Free\n"
                           ">O1          1 25/02/25                 50.00                           141.00\n"),
            std::string::npos)
      << next_page;
  EXPECT_EQ(next_page.find("fence"), std::string::npos) << next_page;
  EXPECT_NE(run.capture.find(fence, end), std::string::npos) << run.capture;  // after F3
}

// An answer other than "y" or "n" is refused and asked again in its field.
// Shown forecast groups bring the group demand fence of 05/02/25 before the
// sale; without them only the group plan fence of 20/02/25 shows.
TEST(StockRollProgram, TheOptionsChooseTheGroupDemandFence) {
  std::string text = roll_program_company;
  text.replace(text.find("124 \"10/02/25\""), 14, "124 \"25/02/25\"");
  text += "system MRGRPFENCE \"5 20\"\ntable mrgrph.m\ntable mrgrpd.m\ntable mrgrpr.m\n";
  const fixture::RunCompany company(text, "roll_program_options");
  const fixture::ProgramRun run =
      roll_program_run(company, "01<ENTER>\nP1<F9>\nx<F9>\n<ENTER>\ny<F9>\n<F1>\n"
                                "01<ENTER>\nP1<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t refused = run.capture.find("Answer y or n");
  ASSERT_NE(refused, std::string::npos) << run.capture;
  const std::string with_groups = ">              05/02/25 ---- Group demand fence ----\n"
                                  "SO1          1 10/02/25 30.00                                           70.00\n"
                                  "               20/02/25 ---- Group plan fence ----\n"
                                  "PO1          1 25/02/25                 50.00                           120.00\n";
  const std::size_t groups = run.capture.find(with_groups, refused);
  ASSERT_NE(groups, std::string::npos) << run.capture;
  const std::string without_groups = ">O1          1 10/02/25 30.00                                           70.00\n"
                                     "               20/02/25 ---- Group plan fence ----\n";
  EXPECT_NE(run.capture.find(without_groups, groups), std::string::npos) << run.capture;
}

// With projects in use the options ask for project-linked orders too; asked
// together with MRP proposals they are turned off with a message, and the
// sale of project PRJ1 stays out of the roll.
TEST(StockRollProgram, MrpProposalsLeaveProjectOrdersOut) {
  const std::string text = std::string(roll_program_company) +
                           "system PR_INSTAL \"YES\"\ntable mrmrpr.m\n"
                           "table opdetpr.m\nrow\n  0 \"SO1          1\"\n  15 \"PRJ1\"\n";
  const fixture::RunCompany company(text, "roll_program_projects", {"DA0558"});
  const fixture::ProgramRun run =
      roll_program_run(company, "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<ENTER>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t override = run.capture.find("MRP proposals shown: orders of projects are left out");
  ASSERT_NE(override, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(">O1          1 10/02/25                 50.00                           150.00\n"
                             "** End **",
                             override),
            std::string::npos)
      << run.capture;
}

// F9 on empty fields steps through the products in key order and, at the
// end, says so and starts again at the first.
TEST(StockRollProgram, F9OnEmptyFieldsStepsThroughTheProducts) {
  std::string text = roll_program_company;
  text.replace(text.find("table ophead.m"), 0, "row\n  warehouse \"01\"\n  product \"P2\"\n");
  const fixture::RunCompany company(text, "roll_program_steps");
  const fixture::ProgramRun run =
      roll_program_run(company, "<F9>\n<F9>\n<F1>\n<F9>\n<F9>\n<F1>\n<F9>\n<ENTER>\n<F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t first = run.capture.find("Stock roll of 01P1");
  const std::size_t second = run.capture.find("Stock roll of 01P2", first);
  const std::size_t end = run.capture.find("End of the products: back to the first", second);
  ASSERT_NE(end, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Stock roll of 01P1", end), std::string::npos) << run.capture;
}

// F10 prints every entry with the screen's running balance, then the roll
// shows its first page again.
TEST(StockRollProgram, F10PrintsTheRollThenShowsTheFirstPage) {
  const fixture::RunCompany company(roll_program_company, "roll_program_print");
  const std::string spool = company.file("spool");
  std::filesystem::create_directories(spool);
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "st:mr_stock_roll", "01<ENTER>\nP1<F9>\n<F9>\n<F10>\n<F1>\n<F1>\n",
      "CYCLOR_NOW='2025-01-31 09:00:00' CYCLOR_SPOOLDIR='" + spool + "' CYCLOR_RESOURCES='" +
          std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  std::string printed;
  for (const auto& file : std::filesystem::directory_iterator(spool)) {
    std::stringstream text;
    text << std::ifstream(file.path()).rdbuf();
    printed += text.str();
  }
  EXPECT_NE(printed.find("Product 01 P1"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Opening stock  100.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("PO1          1 10/02/25                 50.00                           150.00\n"
                         "SO1          1 10/02/25 30.00                                           120.00\n"
                         "** End of the stock roll **"),
            std::string::npos)
      << printed;
  // The first page before the print and again after it.
  const std::string first_page = "Opening 100.00            Page 1";
  const std::size_t before = run.capture.find(first_page);
  ASSERT_NE(before, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(first_page, before + 1), std::string::npos) << run.capture;
}

// F9 opens the header of the highlighted line's order over the roll; the
// key that closes it brings the page back with the highlight kept. A fence
// line has no order: F9 there rings.
TEST(StockRollProgram, F9ShowsTheHeaderOfTheHighlightedOrder) {
  std::string text = roll_program_company;
  // The header's order date (242) is what it shows as entered, not the
  // date keyed in (232).
  text.replace(text.find("  status \"5\"\n"), 0, "  customer_order \"THEIR-77\"\n  232 \"03/01/25\"\n  242 \"05/01/25\"\n");
  text.replace(text.find("  order_no \"PO1\"\n"), 16, "  order_no \"PO1\"\n  supplier \"S1\"\n  258 \"P\"\n  232 \"REF-9\"\n");
  const fixture::RunCompany company(text, "roll_program_detail");
  const fixture::ProgramRun run =
      roll_program_run(company, "01<ENTER>\nP1<F9>\n<F9>\n<F9>\n<F9>\n<DOWN><F9>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t purchase = run.capture.find(" Purchase order  PO1        Supplier S1");
  ASSERT_NE(purchase, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" Their reference REF-9", purchase), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" Status          P Printed", purchase), std::string::npos) << run.capture;
  const std::size_t sale = run.capture.find(" Sales order SO1         Customer C1", purchase);
  ASSERT_NE(sale, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" Their order THEIR-77", sale), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" Entered     05/01/25    Required 10/02/25", sale), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find(" Status      5 Awaiting despatch", sale), std::string::npos) << run.capture;
  // Back on the page, the second line highlighted.
  EXPECT_NE(run.capture.find(">O1          1 10/02/25 30.00", sale), std::string::npos) << run.capture;
}

// Called for one product, by an order-line program or by the tag enquiry: a
// stock row that cannot be read is said to be so, not passed over as a
// product without a row.
TEST(StockRollProgram, AnUnreadableStockRowOfTheCallersProductIsTold) {
  const struct {
    const char* application;
    const char* program;
    int caller_line;
  } callers[] = {{"op", "order_lines", 0}, {"mr", "mr_tag_enq", 1}};
  for (const auto& caller : callers) {
    SCOPED_TRACE(caller.application);
    const fixture::RunCompany company(roll_program_company, std::string("roll_unreadable_") + caller.application, {},
                                      "<ENTER>\n<ENTER>\n");
    ASSERT_EQ(fixture::damage_rows(company.file("st/stock.m")), 1);
    EXPECT_EQ(mr_stock_roll_online(caller.application, caller.program, "01P1", caller.caller_line, 0), 0);
    std::stringstream capture;
    capture << std::ifstream(company.file("capture.txt")).rdbuf();
    EXPECT_NE(capture.str().find("Entry stock.m cannot be read (status -"), std::string::npos) << capture.str();
    EXPECT_EQ(capture.str().find("Stock roll of"), std::string::npos) << capture.str();
    mr_settings_reset();
  }
}

TEST(StockRollProgram, AFaultyGroupFenceEndsTheProgram) {
  const fixture::RunCompany company(std::string(roll_program_company) + "system MRGRPFENCE \"20 5\"\n",
                                    "roll_program_fence");
  const fixture::ProgramRun run = roll_program_run(company, "<ENTER>\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.capture.find("MRGRPFENCE: the second fence may not be below the first"), std::string::npos)
      << run.capture;
  EXPECT_EQ(roll_lock_value(), "(none)");
}

}  // namespace

// Despatch from an ASCII despatch file run end to end through the suite's
// program: an order despatched in full and counted, the same file run again
// and rejected, orders rejected before anything changes, and files without
// orders.
#include <gtest/gtest.h>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/ascii_run_fixture.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;
using namespace ascii_run;

const std::string one_line_file = order_block("0000000100", "5");

TEST(AsciiDespatchRun, OrderDespatchedInFullThenRejectedOnTheSecondRun) {
  DespatchCompany company(order_company("6"), "ascii_run_full", {"DA0414"});
  const file_run first = run_file(company, one_line_file);
  EXPECT_EQ(first.result, 0) << first.output << first.log;
  EXPECT_EQ(first.logs_made, 1);
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].order_line_status[0], 'D');
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 5);
  EXPECT_EQ(order_header(company).status[0], '7');
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  ASSERT_EQ(stock.size(), 1u);
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 15);
  EXPECT_DOUBLE_EQ(stock[0].allocated_qty, 0);
  const struct {
    const char* label;
    const char* count;
  } counts[] = {{"Orders processed:", "1"}, {"Details processed:", "1"}, {"Orders rejected:", "0"},
                {"Fully despatched:", "1"}, {"Part despatched:", "0"},   {"No change:", "0"},
                {"Back orders created:", "0"}};
  for (const auto& c : counts) EXPECT_EQ(count_of(first.log, c.label), c.count) << c.label << "\n" << first.log;
  EXPECT_TRUE(shows(first.log, "The order is despatched in full")) << first.log;

  const file_run second = run_file(company, one_line_file);
  EXPECT_EQ(second.result, exit_status::with_errors) << second.output << second.log;
  EXPECT_TRUE(shows(second.log, "The order's status is not \"despatch note sent\"")) << second.log;
  EXPECT_TRUE(shows(second.log, "Acme Ltd")) << second.log;
  EXPECT_EQ(count_of(second.log, "Orders rejected:"), "1") << second.log;
  EXPECT_EQ(count_of(second.log, "Fully despatched:"), "0") << second.log;
}

TEST(AsciiDespatchRun, RejectionsAndFilesWithoutOrders) {
  const struct {
    const char* what;
    const char* status;  // of order 100
    std::string file;
    int result;
    const char* logged;  // in the log, or none
    const char* rejected;  // the count of orders rejected
    const char* processed;
  } cases[] = {
      {"awaiting despatch", "5", one_line_file, exit_status::with_errors,
       "The order's status is not \"despatch note sent\"", "1", "1"},
      {"header then serial", "6", "HEADER\n" + field("order_number", "0000000100") + "SERIAL\n" +
                                      field("serial_number", "SN1"),
       exit_status::with_errors, "The HEADER is not followed by a DETAIL", "1", "1"},
      {"comments only", "6", "# nothing to despatch\n\n#\n", 0, nullptr, "0", "0"},
      // Files that once ran "successfully" doing nothing: status 0 and
      // "Orders processed: 0".
      {"keywords in lower case", "6",
       "header\n" + field("order_number", "0000000100") + "detail\n" + field("order_line_no", "   1") +
           field("despatched_qty", "5"),
       exit_status::with_errors, "5 lines before the first HEADER not understood, the first: header", "0", "0"},
      {"garbage", "6", "PK\x03\x04 not a despatch file\n\n  ,,;; 12 34\n", exit_status::with_errors,
       "2 lines before the first HEADER not understood", "0", "0"},
  };
  for (const auto& c : cases) {
    DespatchCompany company(order_company(c.status), "ascii_run_rejected", {"DA0414"});
    const file_run run = run_file(company, c.file);
    EXPECT_EQ(run.result, c.result) << c.what << run.output << run.log;
    if (c.logged) {
      EXPECT_TRUE(shows(run.log, c.logged)) << c.what << "\n" << run.log;
    }
    EXPECT_TRUE(shows(run.log, "ASCII despatch started")) << c.what;
    EXPECT_EQ(count_of(run.log, "Orders rejected:"), c.rejected) << c.what << "\n" << run.log;
    EXPECT_EQ(count_of(run.log, "Orders processed:"), c.processed) << c.what;
    EXPECT_EQ(count_of(run.log, "Fully despatched:"), "0") << c.what;
    EXPECT_EQ(order_header(company).status[0], c.status[0]) << c.what;
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].order_line_status[0], '\0') << c.what;
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 0) << c.what;
  }
}

// Refused lines leave the order unchanged ("No change"); the run's result is
// exit status 4 for each.
TEST(AsciiDespatchRun, LinesRefused) {
  const std::string serial_line = "  22 \"P1\"\n";
  const struct {
    const char* what;
    const char* quantity;
    bool serial;
    const char* logged;
  } cases[] = {
      {"more than allocated", "6", false, "The despatched quantity is greater than allocated"},
      {"not a number", "five", false, "Invalid value in DETAIL field despatched_qty"},
      {"part of a serial unit", "3.5", true, "Invalid value in DETAIL field despatched_qty"},
  };
  for (const auto& c : cases) {
    std::string rows = order_company("6");
    if (c.serial) rows.replace(rows.find(serial_line), serial_line.size(), serial_line + "  150 \"S\"\n");
    DespatchCompany company(rows, "ascii_run_line", {"DA0414"});
    const file_run run = run_file(company, order_block("0000000100", c.quantity));
    EXPECT_EQ(run.result, exit_status::with_errors) << c.what << run.output << run.log;
    EXPECT_TRUE(shows(run.log, c.logged)) << c.what << "\n" << run.log;
    EXPECT_EQ(count_of(run.log, "No change:"), "1") << c.what << "\n" << run.log;
    EXPECT_EQ(order_header(company).status[0], '6') << c.what;
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 0) << c.what;
    const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
    EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 20) << c.what;
  }
}

// An order another user holds is rejected at once; the run goes on.
TEST(AsciiDespatchRun, LockedOrderRejectedAtOnce) {
  DespatchCompany company(order_company("6"), "ascii_run_locked", {"DA0414"});
  const int handle = dbi_open(company.file("op/ophead.m").c_str(), 1, 0, 0);
  char key[] = "0000000100";
  ophead_rec held{};
  ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
  const file_run run = run_file(company, order_block("0000000100", "5"));
  dbi_close(handle, 0);
  EXPECT_EQ(run.result, exit_status::with_errors) << run.output << run.log;
  EXPECT_TRUE(shows(run.log, "Order 0000000100 is in use by another user")) << run.log;
  EXPECT_EQ(count_of(run.log, "Orders rejected:"), "1") << run.log;
  EXPECT_EQ(order_header(company).status[0], '6');
}

// 3 of 5 despatched: the HEADER's split raises a back order of the rest;
// without it the order stays open at what went.
TEST(AsciiDespatchRun, PartDespatchWithAndWithoutBackOrder) {
  const struct {
    const char* what;
    std::string header_fields;
    char status;
    const char* back_orders;
    std::size_t orders;
  } cases[] = {
      {"split", field("split_order", "S"), '7', "1", 2},
      {"no split", "", '6', "0", 1},
  };
  for (const auto& c : cases) {
    DespatchCompany company("system OPLASTORD \"0000000500\"\n" + order_company("6"), "ascii_run_part",
                            {"DA0414"});
    const file_run run = run_file(company, order_block("0000000100", "3", c.header_fields));
    EXPECT_EQ(run.result, 0) << c.what << run.output << run.log;
    EXPECT_TRUE(shows(run.log, "The order is part despatched")) << c.what << run.log;
    EXPECT_EQ(count_of(run.log, "Part despatched:"), "1") << c.what << run.log;
    EXPECT_EQ(count_of(run.log, "Back orders created:"), c.back_orders) << c.what << run.log;
    EXPECT_EQ(order_header(company).status[0], c.status) << c.what;
    EXPECT_EQ(fixture::rows_of<ophead_rec>(company.file("op/ophead.m")).size(), c.orders) << c.what;
    opdet_rec line{};
    ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
    EXPECT_DOUBLE_EQ(line.qty_despatched, 3) << c.what;
  }
}

// A back order the file asks for that cannot be numbered (the order number
// leaves no room for a part suffix) refuses the order: nothing of its
// despatch is kept, and the run log says why. Nobody is asked: the stop
// goes to the process log, not to a pop-up.
TEST(AsciiDespatchRun, BackOrderThatCannotBeMadeRollsTheOrderBack) {
  DespatchCompany company("system OPBKORDLIM \"5\"\n" + order_company("6"), "ascii_run_no_number", {"DA0414"});
  const file_run run = run_file(company, order_block("0000000100", "3", field("split_order", "S")));
  EXPECT_EQ(run.result, exit_status::with_errors) << run.output << run.log;
  const std::string too_long = "The order number is too long for a back-order number";
  EXPECT_FALSE(shows(run.output, too_long)) << run.output;
  std::string process_log;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("work")))
    if (entry.path().extension() == ".log") process_log += read_file(entry.path().string());
  EXPECT_TRUE(shows(process_log, too_long)) << process_log;
  EXPECT_TRUE(shows(run.log, "Nothing of the order was despatched")) << run.log;
  EXPECT_TRUE(shows(run.log, "The back order of order 0000000100 cannot be made")) << run.log;
  EXPECT_EQ(count_of(run.log, "Part despatched:"), "0") << run.log;
  EXPECT_EQ(order_header(company).status[0], '6');
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_despatched, 0);
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  ASSERT_EQ(stock.size(), 1u);
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 20);
}

// With back orders allowed and only 3 in stock, a line of 5 issues the 3:
// the short issue goes to the run log, and the file's HEADER comment is
// the movement's description in the stock history.
TEST(AsciiDespatchRun, ShortIssueLoggedAndTheCommentDescribesTheMovement) {
  DespatchCompany company("system OPBACKORD \"YES\"\n" + base_rows(3, 5) + order_rows({"0000000100"}),
                          "ascii_run_short", {"DA0414"});
  const file_run run = run_file(company, order_block("0000000100", "5", field("comment", "Van 7 to the depot")));
  EXPECT_EQ(run.result, exit_status::with_errors) << run.output << run.log;
  EXPECT_TRUE(shows(run.log, "Not enough stock: the line is despatched in part")) << run.log;
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_despatched, 3);
  const std::vector<stkhst_rec> history = fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(field_text(history[0].narrative, sizeof history[0].narrative - 1), "Van 7 to the depot");
}

// With "OPDESPSERV" "YES" a service line goes at its allocated quantity
// though the file does not list it; without it the line waits.
TEST(AsciiDespatchRun, ServiceLinesWithoutDetail) {
  const std::string service_line =
      "row\n  0 \"0000000100   2\"\n  16 \"S\"\n  22 \"FITTING\"\n  202 2.0\n  210 2.0\n  234 30.0\n"
      "  507 2.0\n  515 2.0\n  539 30.0\n";
  const struct {
    const char* service_key;
    double service_despatched;
    const char* fully;
  } cases[] = {{"YES", 2, "1"}, {"NO", 0, "0"}};
  for (const auto& c : cases) {
    DespatchCompany company(std::string("system OPDESPSERV \"") + c.service_key + "\"\n" + order_company("6") +
                                service_line,
                            "ascii_run_service", {"DA0414"});
    const file_run run = run_file(company, one_line_file);
    EXPECT_EQ(run.result, 0) << c.service_key << run.output << run.log;
    EXPECT_EQ(count_of(run.log, "Fully despatched:"), c.fully) << c.service_key << run.log;
    opdet_rec line{};
    ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   2", &line, sizeof line));
    EXPECT_DOUBLE_EQ(line.qty_despatched, c.service_despatched) << c.service_key;
    EXPECT_DOUBLE_EQ(line.unit_qty_despatched, c.service_despatched) << c.service_key;
  }
}

// A mistyped "HEADR" ends order 100 where it stands: its line goes at the 2
// its DETAIL gave, order 200 (whose HEADER it was) is left for the next run,
// and the run says so. Before, the HEADR was a field of line 1's DETAIL,
// refusing it, and order 200's DETAIL of 3 went to order 100.
TEST(AsciiDespatchRun, AMistypedHeaderEndsTheOrderBeforeIt) {
  DespatchCompany company(base_rows(20, 10) + order_rows({"0000000100", "0000000200"}),
                          "ascii_run_headr", {"DA0414"});
  const std::string file = order_block("0000000100", "2") + "HEADR\n" + field("order_number", "0000000200") +
                           "DETAIL\n" + field("order_line_no", "   1") + field("despatched_qty", "3");
  const file_run run = run_file(company, file);
  EXPECT_EQ(run.result, exit_status::with_errors) << run.output << run.log;
  EXPECT_TRUE(shows(run.log, "Unknown keyword HEADR")) << run.log;
  EXPECT_EQ(count_of(run.log, "Orders processed:"), "1") << run.log;
  opdet_rec first{}, second{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &first, sizeof first));
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000200   1", &second, sizeof second));
  EXPECT_DOUBLE_EQ(first.qty_despatched, 2);
  EXPECT_DOUBLE_EQ(second.qty_despatched, 0);
  EXPECT_EQ(order_header(company, "0000000200").status[0], '6');
}

}  // namespace

// Despatch from an ASCII despatch file run end to end through the suite's
// program: an order despatched in full and counted, the same file run again
// and rejected, orders rejected before anything changes, and files without
// orders.
#include <gtest/gtest.h>

#include "platform/core/dbi.h"
#include "platform/globals/status.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/rows/stock_table.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// Order 100 of customer C1 with the status given; line 1 a product of
// untraced stock 01/P1, ordered and allocated 5.
std::string order_company(const char* status) {
  return std::string("system OPALLOCSER \"IN\"\nsystem WORKDD \"work\"\n") +
         "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  338 \"" + status + "\"\n  747 \"N\"\n" +
         "table slcust.m\nrow\n  0 \"C1\"\n  20 \"Acme Ltd\"\n"
         "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"N\"\n  618 20.0\n  626 5.0\n"
         "table opdet.m\nrow\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  202 5.0\n  210 5.0\n"
         "  234 10.0\n  507 5.0\n  515 5.0\n  539 10.0\n";
}

std::string field(const char* name, const char* value) {
  char text[120];
  std::snprintf(text, sizeof text, "%-19s%s\n", name, value);
  return text;
}

const std::string one_line_file = "HEADER\n" + field("order_number", "0000000100") + "DETAIL\n" +
                                  field("order_line_no", "   1") + field("despatched_qty", "5");

struct file_run {
  int result = 0;  // despatch_confirm's result as the exit status
  std::string log;  // "opdent.tmp"
  std::string output;
};

file_run run_file(const DespatchCompany& company, const std::string& text) {
  const std::string path = company.file("despatch.txt");
  std::ofstream(path, std::ios::binary) << text;
  std::filesystem::create_directories(company.file("work"));
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:despatch_confirm 'A,," + path + "'", "",
                         "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  std::stringstream log;
  log << std::ifstream(company.file("work/opdent.tmp")).rdbuf();
  return {static_cast<signed char>(run.status), log.str(), run.output + run.capture};
}

// The end block: the last "ASCII despatch ended" and what follows it.
std::string end_block(const std::string& log) {
  const std::size_t at = log.rfind("ASCII despatch ended");
  return at == std::string::npos ? "" : log.substr(at);
}

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The end block's count after its label ("Orders rejected:"), as printed.
std::string count_of(const std::string& log, const std::string& label) {
  const std::string block = end_block(log);
  std::size_t at = block.find(label);
  if (at == std::string::npos) return "";
  at = block.find_first_not_of(' ', at + label.size());
  return block.substr(at, block.find_first_of(" \n", at) - at);
}

ophead_rec order_header(const DespatchCompany& company) {
  ophead_rec header{};
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), "0000000100", &header, sizeof header));
  return header;
}

TEST(AsciiDespatchRun, OrderDespatchedInFullThenRejectedOnTheSecondRun) {
  DespatchCompany company(order_company("6"), "ascii_run_full", {"DA0414"});
  const file_run first = run_file(company, one_line_file);
  EXPECT_EQ(first.result, 0) << first.output << first.log;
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
  EXPECT_EQ(second.result, -2) << second.output << second.log;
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
      {"awaiting despatch", "5", one_line_file, -2, "The order's status is not \"despatch note sent\"",
       "1", "1"},
      {"header then serial", "6", "HEADER\n" + field("order_number", "0000000100") + "SERIAL\n" +
                                      field("serial_number", "SN1"),
       -2, "The HEADER is not followed by a DETAIL", "1", "1"},
      {"comments only", "6", "# nothing to despatch\n\n#\n", 0, nullptr, "0", "0"},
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

// The file of one line of order 100 with its quantity, after the HEADER
// fields given.
std::string line_file(const char* quantity, const std::string& header_fields = "") {
  return "HEADER\n" + field("order_number", "0000000100") + header_fields + "DETAIL\n" +
         field("order_line_no", "   1") + field("despatched_qty", quantity);
}

// Refused lines leave the order unchanged ("No change"); the run's result is
// -2 for each.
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
    const file_run run = run_file(company, line_file(c.quantity));
    EXPECT_EQ(run.result, -2) << c.what << run.output << run.log;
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
  const file_run run = run_file(company, line_file("5"));
  dbi_close(handle, 0);
  EXPECT_EQ(run.result, -2) << run.output << run.log;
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
    const file_run run = run_file(company, line_file("3", c.header_fields));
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

}  // namespace

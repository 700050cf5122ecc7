// The release of stopped orders run from a keystroke script: an unattended
// release of a back order whose stock has come in, and the refusals of the
// status range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <filesystem>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr int opdetp_file = 180;  // the line's part-release column

// ORD1 is on back order ("4") with one back-ordered line of 10 of A; 20 of
// A are in stock, none allocated, 10 on back order.
constexpr const char* stopped_order = R"(
system WORKDD "work/"
system OP_INSTAL "YES"
system OPPARTREL "NO"
system OPBACKORD "YES"
system ST_INSTAL "YES"
system OPFWDDAYS "0"
system SLCREDDAYS "30"
table ophead.m
row
order_no "ORD1"
customer "C1"
status "4"
252 "01/01/25"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
78 "B"
warehouse "W1"
product "A"
qty_ordered 10.0
250 100.0
507 10.0
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 20.0
back_order_qty 10.0
table slcust.m
)";

fixture::ProgramRun run_release(const fixture::RunCompany& company, const std::string& keys,
                               const std::string& environment = "") {
  return fixture::run_suite(company.path(), "op:release_stopped_ords", keys,
                            "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' " + environment);
}

std::string spool_text(const std::string& directory) {
  std::string text;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory + "/spool", ignored))
    text += fixture::read_file(entry.path().string());
  return text;
}

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Stored rows of the company by their keys (an empty row when missing).
template <class Row>
Row stored(int file, const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  Row row{};
  EXPECT_EQ(FileRead(file, 1, "D", 1, key, 0, &row, 0), 1) << key_text;
  return row;
}

}  // namespace

TEST(ReleaseProgram, UnattendedReleaseAllocatesTheBackOrderedLine) {
  const fixture::RunCompany company(std::string(ledger_currency) + stopped_order, "release_unattended");
  // Ranges: no single orders, every order, status 1-4, unattended, no credit check.
  const fixture::ProgramRun run =
      run_release(company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;

  const ophead_rec header = stored<ophead_rec>(ophead_file, "ORD1      ");
  EXPECT_EQ(row_text(header.status), "5");
  opdet_rec line = stored<opdet_rec>(opdet_file, "ORD1         1");
  EXPECT_EQ(double{line.qty_allocated}, 10);
  EXPECT_EQ(line.order_line_status[0], ' ');
  char stock_key[121];
  std::snprintf(stock_key, sizeof stock_key, "W1%-20.20s", "A");
  const stock_rec stock = stored<stock_rec>(stock_file, stock_key);
  EXPECT_EQ(double{stock.allocated_qty}, 10);
  EXPECT_EQ(double{stock.back_order_qty}, 0);

  const std::string report = spool_text(company.path());
  EXPECT_TRUE(shows(report, "Order: ORD1       Status: Awaiting despatch\n")) << "no previous status: " << report;
  for (const char* count : {"Orders read:                1", "Orders changed:             1",
                            "Orders released:            1", "Orders held:                0"})
    EXPECT_TRUE(shows(report, count)) << count << "\n" << report;
  const std::string log = fixture::read_file(company.path() + "/work/system.log");
  EXPECT_TRUE(shows(log, "Awaiting despatch")) << log;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/work"))
    if (entry.path().extension() == ".t") left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << "the work file is removed";
}

// With legal paper on, the order is released and its legal-paper row,
// locked with the header, is written back with it.
TEST(ReleaseProgram, AnOrderWithLegalPaperIsReleasedWithItsRow) {
  const fixture::RunCompany company(std::string(ledger_currency) + stopped_order +
                                        "system LEGALPAPER \"INVOICE\"\n"
                                        "table opheadl.m\nrow\norder_no \"ORD1\"\ncomments \"kept\"\n",
                                    "release_legal_paper");
  const fixture::ProgramRun run =
      run_release(company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(row_text(stored<ophead_rec>(ophead_file, "ORD1      ").status), "5");
  const std::string report = spool_text(company.path());
  EXPECT_TRUE(shows(report, "Orders released:            1")) << report;
  const opheadl_rec legal_paper = stored<opheadl_rec>(opheadl_file, "ORD1      ");
  EXPECT_STREQ(legal_paper.comments, "kept");
}

TEST(ReleaseProgram, StatusRangeIsCheckedBeforeTheRun) {
  const fixture::RunCompany company(std::string(ledger_currency) + stopped_order, "release_status_range");
  // 3-2 and 12 are refused (a key after each message); 2 is taken and finds
  // nothing to release.
  const fixture::ProgramRun run = run_release(
      company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n3-2\nn\nn<F9>\n<ENTER>\n12<F9>\n<ENTER>\n2<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string refusal = "The status range lies within 1 to 4";
  std::size_t seen = 0;
  for (std::size_t at = run.capture.find(refusal); at != std::string::npos; at = run.capture.find(refusal, at + 1))
    ++seen;
  EXPECT_GE(seen, 2u) << run.capture;
  EXPECT_TRUE(shows(run.capture, "Release completed")) << run.capture;
  const ophead_rec header = stored<ophead_rec>(ophead_file, "ORD1      ");
  EXPECT_EQ(row_text(header.status), "4") << "status 4 lies outside the range 2";
}

TEST(ReleaseProgram, PartReleaseSplitsTheShortLinesIntoABackOrder) {
  // ORD1 as above, part-releasable, with a second line of 5 of B that has no stock.
  std::string fixture = std::string(ledger_currency) + stopped_order;
  fixture.replace(fixture.find("system OPPARTREL \"NO\""), 21, "system OPPARTREL \"YES\"\nsystem OPBKORDLIM \"9\"");
  fixture.replace(fixture.find("table stock.m"), 0,
                  "row\norder_no \"ORD1\"\nlineno \"   2\"\n16 \"P\"\n78 \"B\"\nwarehouse \"W1\"\nproduct \"B\"\n"
                  "qty_ordered 5.0\n507 5.0\n");
  fixture += "table opdetp.m\ntable opheadp.m\n";  // the part-release columns
  fixture.replace(fixture.find("table slcust.m"), 0, "row\nwarehouse \"W1\"\nproduct \"B\"\n");
  const fixture::RunCompany company(fixture, "release_part");
  {
    // Line 1 may be released in part: its row of the part-release column,
    // keyed by the line's 16 key bytes as the line row holds them.
    char row[18] = {};
    std::memcpy(row, "ORD1         1", 14);
    row[16] = 'Y';
    ASSERT_EQ(FileWrite(opdetp_file, 2, row, 0), 1);
    FileCloseAll();
  }
  // Credit never checked, orders may be released in part.
  const fixture::ProgramRun run =
      run_release(company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\n2\ny<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;

  const ophead_rec header = stored<ophead_rec>(ophead_file, "ORD1      ");
  EXPECT_EQ(row_text(header.status), "5");
  EXPECT_EQ(row_text(header.back_order_no), "ORD1/1    ");
  const ophead_rec back = stored<ophead_rec>(ophead_file, "ORD1/1    ");
  EXPECT_EQ(row_text(back.status), "4");
  opdet_rec line = stored<opdet_rec>(opdet_file, "ORD1/1       2");
  EXPECT_EQ(line.order_line_status[0], 'B');
  line = stored<opdet_rec>(opdet_file, "ORD1         1");
  EXPECT_EQ(double{line.qty_allocated}, 10);

  const std::string report = spool_text(company.path());
  EXPECT_TRUE(shows(report, "Order: ORD1       Status: Awaiting despatch")) << report;
  EXPECT_TRUE(shows(report, " 4\n")) << "the previous status: " << report;
  const std::string log = fixture::read_file(company.path() + "/work/system.log");
  EXPECT_TRUE(shows(log, "Back order: ORD1/1")) << log;
}

TEST(ReleaseProgram, CustomisedReleaseNeverAllocatesAndKeepsOrdersShort) {
  // ORD1 credit stopped ("2") instead of back-ordered; the customised release
  // (DA0282) leaves its line alone and gives it "4" whatever the stock.
  std::string fixture = std::string(ledger_currency) + stopped_order;
  fixture.replace(fixture.find("status \"4\""), 10, "status \"2\"");
  const fixture::RunCompany company(fixture, "release_customised", {"DA0282"});
  // Ranges, unattended, no credit check, forward orders converted, every
  // statement customer.
  const fixture::ProgramRun run = run_release(
      company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\nn\nY\n<ENTER>\n<ENTER><F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const ophead_rec header = stored<ophead_rec>(ophead_file, "ORD1      ");
  EXPECT_EQ(row_text(header.status), "4");
  opdet_rec line = stored<opdet_rec>(opdet_file, "ORD1         1");
  EXPECT_EQ(double{line.qty_allocated}, 0);
  EXPECT_TRUE(shows(spool_text(company.path()), "Status: Back order")) << spool_text(company.path());
}

TEST(ReleaseProgram, ForwardOrdersGoLiveOnlyInsideTheWindow) {
  // Today 10/01/25 and a window of 5 days: ORD2 required on 15/01/25 waits,
  // ORD3 required on 14/01/25 goes live (it has no lines to wait for: "5").
  std::string fixture = std::string(ledger_currency) + stopped_order;
  fixture.replace(fixture.find("system OPFWDDAYS \"0\""), 20, "system OPFWDDAYS \"5\"");
  std::string forward;
  for (const auto& [number, date] : {std::pair{"ORD2", "15/01/25"}, {"ORD3", "14/01/25"}}) {
    forward += std::string("row\norder_no \"") + number + "\"\ncustomer \"C1\"\nstatus \"1\"\n252 \"" + date + "\"\n";
  }
  fixture.replace(fixture.find("table opdet.m"), 0, forward);
  const fixture::RunCompany company(fixture, "release_forward");
  const fixture::ProgramRun run =
      run_release(company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\n",
                  "CYCLOR_NOW='2025-01-10 09:00:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(row_text(stored<ophead_rec>(ophead_file, "ORD2      ").status), "1");
  EXPECT_EQ(row_text(stored<ophead_rec>(ophead_file, "ORD3      ").status), "5");
}

TEST(ReleaseProgram, AHeldOrderBeyondTheStoppedStatusesIsOutOfRange) {
  // ORD9 is held but already has its despatch note ("6").
  std::string fixture = std::string(ledger_currency) + stopped_order;
  fixture.replace(fixture.find("table opdet.m"), 0,
                  "row\norder_no \"ORD9\"\ncustomer \"C1\"\nstatus \"6\"\nhold_indicator \"H\"\n");
  const fixture::RunCompany company(fixture, "release_single");
  // Single orders: ORD9 is refused, F1 goes back to the selection, F1 ends.
  const fixture::ProgramRun run = run_release(
      company, "y\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\nORD9<F9>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run.capture, "The status of order ORD9 is outside the status range")) << run.capture;
  EXPECT_FALSE(shows(run.capture, "is not stopped")) << run.capture;
}

// A chosen order whose header cannot be read is told as such, not as an
// order that is not on file.
TEST(ReleaseProgram, AnUnreadableChosenOrderIsNotToldAsMissing) {
  std::string fixture = std::string(ledger_currency) + stopped_order;
  fixture.replace(fixture.find("table opdet.m"), 0, "row\norder_no \"ORD9\"\ncustomer \"C1\"\nstatus \"2\"\n");
  const fixture::RunCompany company(fixture, "release_single_unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("op/ophead.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 4) = 'ORD9'"), 1);
  const fixture::ProgramRun run = run_release(
      company, "y\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\nORD9<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_TRUE(shows(run.capture, "its header could not be read")) << run.capture;
  EXPECT_FALSE(shows(run.capture, "is not on file")) << run.capture;
}

// The typed end of a range takes its last order (and alpha code) in: the
// stored keys are blank-padded, and so is the typed end. ORD1 to ORD3 are
// back orders without lines, with alpha codes ALPHA, BETA and GAMMA.
TEST(ReleaseProgram, TheTypedEndOfARangeIsInIt) {
  const struct {
    const char* name;
    const char* ranges;  // the keys from order1 to alpha2
    const char* released;
  } cases[] = {
      {"orders up to ORD2", "<ENTER>\nORD2\n<ENTER>\n<ENTER>\n", "YYN"},
      {"alpha codes up to BETA", "<ENTER>\n<ENTER>\n<ENTER>\nBETA\n", "YYN"},
      {"alpha codes from BETA to GAMMA", "<ENTER>\n<ENTER>\nBETA\nGAMMA\n", "NYY"},
  };
  std::string orders = "table ophead.m\n";
  const char* alphas[] = {"ALPHA", "BETA", "GAMMA"};
  for (int i = 0; i < 3; ++i)
    orders += "row\norder_no \"ORD" + std::to_string(i + 1) + "\"\ncustomer \"C1\"\ncust_alpha \"" + alphas[i] +
              "\"\nstatus \"4\"\n";
  const std::string fixture = std::string(ledger_currency) + R"(
system WORKDD "work/"
system OP_INSTAL "YES"
system OPPARTREL "NO"
system ST_INSTAL "NO"
system OPFWDDAYS "0"
)" + orders + "table opdet.m\ntable slcust.m\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(fixture, "release_range_end");
    const fixture::ProgramRun run =
        run_release(company, std::string("n\n") + c.ranges + "<ENTER>\n<ENTER>\n1-4\nn\nn<F9>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    std::string released;
    for (const char* number : {"ORD1      ", "ORD2      ", "ORD3      "})
      released += row_text(stored<ophead_rec>(ophead_file, number).status) == "5" ? 'Y' : 'N';
    EXPECT_EQ(released, c.released);
  }
}

// The credit check the settings choose. C1 (limit 1000) has an invoice of
// 100 long overdue, offset by a credit note of -100; with "SLCREDCRN" the
// stock subsystem's check lets overdue items covered by credit notes pass,
// the release's own check stops the order for the overdue invoice, and its
// report and the system log say why the order is held.
TEST(ReleaseProgram, TheGeneralCreditCheckIsUsedWhenChosen) {
  const struct {
    const char* settings;
    const std::vector<std::string> features;
    const char* status;
    bool held;
  } cases[] = {
      {"", {}, "2", true},
      {"system SLCREDGEN \"YES\"\n", {}, "5", false},
      {"", {"DA0417", "DA0799"}, "5", false},
  };
  const std::string ledger = R"(row
customer "C1"
credit_limit 1000.0
table slitem.m
row
account "C1"
reference "INV1"
invoice_date "01/01/90"
due_date "01/01/90"
item_type "INV"
outstanding_amount 100.0
open_indicator "O"
row
account "C1"
reference "CRN1"
invoice_date "01/01/90"
due_date "01/01/90"
item_type "CRN"
outstanding_amount -100.0
open_indicator "O"
table opheadc.m
table slcustc.m
system SLCREDCRN "YES"
)";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + (c.features.empty() ? "" : "DA0417 with DA0799"));
    const fixture::RunCompany company(std::string(ledger_currency) + stopped_order + ledger + c.settings,
                                      "release_general_credit", c.features);
    const fixture::ProgramRun run =
        run_release(company, "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\ny<F9>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(row_text(stored<ophead_rec>(ophead_file, "ORD1      ").status), c.status) << run.capture;
    const char* why = "Order ORD1 held: it is credit stopped\n";
    EXPECT_EQ(shows(spool_text(company.path()), why), c.held) << spool_text(company.path());
    EXPECT_EQ(shows(fixture::read_file(company.path() + "/work/system.log"), why), c.held);
  }
}


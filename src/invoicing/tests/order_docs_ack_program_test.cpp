// The acknowledgement run end to end: the real suite program with a
// keystroke script on a company made for the test, its spool and the
// orders it marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "src/common/units/unit_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/edi/edi_rows.h"
#include "src/invoicing/order_docs/ack_edi.h"
#include "src/invoicing/order_docs/held_order_wait.h"
#include "tools/capture_screens.h"
#include "tools/child_at_terminal.h"
#include "tools/kill_points.h"
#include "src/invoicing/tests/order_docs_runs.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"
#include "tools/run_company.h"

namespace {

// 0000100 is due; 0000101 needs no acknowledgement, 0000102 is held and
// 0000103 despatched: none of them is ever printed.
constexpr const char* ack_orders = R"(
system OPACKTOTAL "YES"
system TESTCOMPANY "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
system RB_INSTAL "NO"
system OPPARTREL "NO"
table ophead.m
row
order_no "0000100"
customer "C1"
customer_inv "C1"
status "5"
customer_order "PO-77"
row
order_no "0000101"
customer "C1"
status "5"
342 "N"
row
order_no "0000102"
customer "C1"
status "5"
340 "H"
row
order_no "0000103"
customer "C1"
status "7"
table opdet.m
row
order_no "0000100"
lineno "  10"
16 "P"
warehouse "W1"
product "WIDGET"
description2 "Blue widget"
unit "EA"
qty_ordered 4.0
qty_allocated 4.0
list_price 10.0
net_price 8.75
discount -12.5
value 35.0
row
order_no "0000100"
lineno "  20"
16 "S"
product "FITTING"
description2 "Fitting"
unit "EA"
qty_ordered 1.0
list_price 5.0
net_price 0.0
value 0.0
table slcust.m
row
customer "C1"
name "First Customer"
table opserv.m
table ophtxt.m
table opxtxt.m
table opcustin.m
table stfdesc.m
table ceean.m
)";

// Blank ranges (ten fields), "skip locked orders" N, F9.
constexpr const char* ack_all_keys = "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nN<F9>\n";

char ack_indicator(const char* order) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  ophead_rec row{};
  EXPECT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &row, 0), 1) << order;
  return row.ack_sent_indicator[0];
}

}  // namespace

TEST(AckProgram, OnlyTheDueOrderIsPrintedAndMarked) {
  const fixture::RunCompany company(std::string(ledger_currency) + ack_orders, "ack_due");
  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(ack_indicator("0000100"), 'A');
  EXPECT_EQ(ack_indicator("0000101"), 'N');
  EXPECT_NE(ack_indicator("0000102"), 'A');
  EXPECT_NE(ack_indicator("0000103"), 'A');

  const std::string spool = order_docs_test::spools(company.path());
  EXPECT_TRUE(order_docs_test::shows(spool, "ORDER ACKNOWLEDGEMENT")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "0000100")) << spool;
  for (const char* other : {"0000101", "0000102", "0000103"}) EXPECT_FALSE(order_docs_test::shows(spool, other)) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "WIDGET")) << "a detail block per line\n" << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "FITTING")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, " 12.5")) << "a discount of -12.5 prints 12.5\n" << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "Free of charge")) << "a zero price prints free of charge\n" << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "Acknowledgements printed:          1")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "Run total:")) << spool;
  EXPECT_TRUE(order_docs_test::shows(run.capture, "Total orders spooled  1")) << run.capture;
  // The order's totals line carries its value: 35.00 of the widgets and
  // nothing of the free fitting.
  const std::size_t totals = spool.find("Total value:");
  ASSERT_NE(totals, std::string::npos) << spool;
  EXPECT_NE(spool.substr(totals, spool.find('\n', totals) - totals).find("35.00"), std::string::npos) << spool;

  // A second run finds nothing to do, prints a zero tail and commits.
  const fixture::ProgramRun again = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys, "2");
  ASSERT_EQ(again.status, 0) << again.output << again.capture;
  EXPECT_TRUE(order_docs_test::shows(order_docs_test::spools(company.path()), "Acknowledgements printed:          0"));
}

// A customer range from B to A is refused and input goes back to the first
// field; a range value that reads as a query is only a text: the run
// raises no error and selects nothing outside the literal range.
TEST(AckProgram, SelectionRangesAreCheckedAndTakenLiterally) {
  const fixture::RunCompany company(std::string(ledger_currency) + ack_orders, "ack_ranges");
  const fixture::ProgramRun refused =
      order_docs_test::run_program(company, "op:spool_acknows", "B\nA\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nN<F9>\n"
                               "<ENTER>\n<F1>\n");
  ASSERT_EQ(refused.status, 0) << refused.output << refused.capture;
  EXPECT_TRUE(order_docs_test::shows(refused.capture, "The first customer is after the last")) << refused.capture;
  EXPECT_NE(ack_indicator("0000100"), 'A') << "nothing printed after F1";

  // Customers up to "A' OR 'x" (the field's 8 characters): C1 lies above.
  const fixture::ProgramRun literal = order_docs_test::run_program(
      company, "op:spool_acknows", "<ENTER>\nA' OR 'x\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nN<F9>\n", "2");
  ASSERT_EQ(literal.status, 0) << literal.output << literal.capture;
  EXPECT_NE(ack_indicator("0000100"), 'A');
  EXPECT_TRUE(order_docs_test::shows(order_docs_test::spools(company.path()), "Acknowledgements printed:          0"));
}

// An order held by another user is skipped with a log line when the
// operator asks for it, and stays unacknowledged.
TEST(AckProgram, ALockedOrderIsSkippedOrWaitedFor) {
  const fixture::RunCompany company(std::string(ledger_currency) + ack_orders, "ack_locked");
  ASSERT_EQ(dbi_beginx(), 0);
  char key[121] = "0000100   ";
  ophead_rec held{};
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &held, 0), 1);
  const fixture::ProgramRun run = order_docs_test::run_program(
      company, "op:spool_acknows", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nY<F9>\n");
  dbi_abortx();
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(ack_indicator("0000100"), 'A');
  std::string log;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(company.path(), ignored))
    if (entry.path().extension() == ".log") log += fixture::read_file(entry.path().string());
  EXPECT_TRUE(order_docs_test::shows(log, "spool_acknows :")) << log;
  EXPECT_TRUE(order_docs_test::shows(log, "Order 0000100    is in use by another user")) << log;

  // Without the skip the run waits, asking no key, until the order is free;
  // a run without an operator gives up at the lock bound and ends with
  // nothing of it kept.
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &held, 0), 1);
  const fixture::ProgramRun waits =
      order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys, "2", "CYCLOR_LOCKWAIT=0.5");
  dbi_abortx();
  EXPECT_EQ(waits.status, exit_status::failed) << waits.output << waits.capture;
  EXPECT_TRUE(order_docs_test::shows(waits.capture, "Order 0000100    is in use by another user: waiting"))
      << waits.capture;
  EXPECT_NE(ack_indicator("0000100"), 'A');
}

// At a terminal the message stands while the run reads again: no key
// is asked, so the operator cannot keep the run's rows held.
TEST(AckProgram, AHeldOrderIsWaitedForAskingNoKey) {
  const fixture::RunCompany company(std::string(ledger_currency) + ack_orders, "ack_held_wait");
  fixture::ChildAtTerminal child([] {
    HeldOrderWait held("0000100   ");
    for (int tries = 0; tries < 3; ++tries) held.again();
    return 7;
  });
  ASSERT_TRUE(child.started());
  EXPECT_TRUE(child.shows("is in use by another user"));
  EXPECT_EQ(child.exit_code(), 7);
}

// EDI partners' orders go to the day's tables, appended by a later run of
// the same day, and print on a spool of their own.
TEST(AckProgram, EdiOrdersWriteTheDaysTables) {
  const std::string edi_keys = std::string(ack_orders) +
                               "system EO_INSTAL \"YES\"\nsystem EOFILESDD \"eo/\"\nsystem EOOPINVREF \"STATEMENT\"\n";
  fixture::RunCompany company(std::string(ledger_currency) + edi_keys, "ack_edi");
  std::filesystem::create_directories(company.file("eo"));
  const std::string partners = company.file("eo/eostatic.m");
  ASSERT_GE(dbi_create(partners.c_str(), 1, eo_static_size, 0, 0, 0, 9, 0, 0), 0);
  char partner[eo_static_size] = {};
  std::memcpy(partner, "STAT1    ", 9);
  std::memcpy(partner + 896, "EDI", 3);
  ASSERT_TRUE(fixture::write_row(partners, partner, sizeof partner));
  // A partner row with a blank text at 896 is no EDI partner.
  char other[eo_static_size] = {};
  std::memcpy(other, "STAT2    ", 9);
  std::memset(other + 896, ' ', 10);
  ASSERT_TRUE(fixture::write_row(partners, other, sizeof other));
  // The order's statement account names the partner.
  char key[121] = "0000100   ";
  ophead_rec order{};
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &order, 0), 1);
  set_row_text(order.customer_stat, "STAT1");
  ASSERT_EQ(FileRewrite(ophead_file, 2, &order), 1);
  FileUnlock(ophead_file, 2);

  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<ack_edi_head_row> heads = fixture::rows_of<ack_edi_head_row>(company.file("eo/ah150321."));
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_STREQ(heads[0].order_no, "0000100   ");
  EXPECT_STREQ(heads[0].partner, "STAT1    ");
  EXPECT_STREQ(heads[0].customer, "C1      ");
  const std::vector<ack_edi_detail_row> lines = fixture::rows_of<ack_edi_detail_row>(company.file("eo/ad150321."));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_STREQ(lines[0].line_key, "0000100     10    ");
  EXPECT_DOUBLE_EQ(lines[0].list_price, 10.0);
  EXPECT_DOUBLE_EQ(lines[0].net_price, 8.75);
  int spools = 0;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("spool"))) spools += entry.is_regular_file();
  EXPECT_EQ(spools, 2) << "the main spool and the EDI spool";

  // A second order for the partner, acknowledged later the same day, is
  // added; an order of the partner without EDI text writes nothing.
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &order, 0), 1);
  set_row_text(order.order_no, "0000104");
  order.ack_sent_indicator[0] = ' ';
  ASSERT_EQ(FileWrite(ophead_file, 2, &order, 0), 1);
  FileUnlock(ophead_file, 2);
  set_row_text(order.order_no, "0000105");
  set_row_text(order.customer_stat, "STAT2");
  ASSERT_EQ(FileWrite(ophead_file, 2, &order, 0), 1);
  FileUnlock(ophead_file, 2);
  ASSERT_EQ(order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys, "2").status, 0);
  EXPECT_EQ(ack_indicator("0000105"), 'A');
  const std::vector<ack_edi_head_row> later = fixture::rows_of<ack_edi_head_row>(company.file("eo/ah150321."));
  ASSERT_EQ(later.size(), 2u) << "0000104 added; 0000105 printed on the main spool only";
  EXPECT_STREQ(later[1].order_no, "0000104   ");
}

// Lines that do not fit on the page: the page ends with the totals line's
// foot and its page number, the next page starts with a continuation
// header, and the line that did not fit comes first on it.
TEST(AckProgram, AnOverflowingLineGoesOnAContinuationPage) {
  std::string lines = "table opdet.m\n";
  for (int n = 1; n <= 45; ++n) {
    char row[256];
    std::snprintf(row, sizeof row,
                  "row\norder_no \"0000100\"\nlineno \"%4d\"\n16 \"S\"\nproduct \"ITEM%02d\"\nunit \"EA\"\n"
                  "qty_ordered 1.0\nlist_price 1.0\nnet_price 1.0\nvalue 1.0\n",
                  n * 10, n);
    lines += row;
  }
  std::string text = std::string(ack_orders);
  const std::size_t from = text.find("table opdet.m\n"), to = text.find("table slcust.m\n");
  text.replace(from, to - from, lines);
  const fixture::RunCompany company(std::string(ledger_currency) + text, "ack_overflow");
  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string spool = order_docs_test::spools(company.path());
  const std::size_t foot = spool.find("Page: 1");
  const std::size_t continued = spool.find("Continued");
  ASSERT_NE(foot, std::string::npos) << spool;
  ASSERT_NE(continued, std::string::npos) << spool;
  EXPECT_LT(foot, continued);
  EXPECT_NE(spool.find('\f'), std::string::npos) << "a new page";
  // Every line once, the first line after the break after the continuation header.
  for (int n = 1; n <= 45; ++n) {
    char product[16];
    std::snprintf(product, sizeof product, "ITEM%02d ", n);
    const std::size_t at = spool.find(product);
    ASSERT_NE(at, std::string::npos) << product;
    EXPECT_EQ(spool.find(product, at + 1), std::string::npos) << product << " printed twice";
  }
  const std::size_t after = spool.find("ITEM", continued);
  const std::size_t last_before = spool.rfind("ITEM", foot);
  EXPECT_EQ(std::stoi(spool.substr(after + 4, 2)), std::stoi(spool.substr(last_before + 4, 2)) + 1) << spool;
  EXPECT_NE(spool.find("Page: 2"), std::string::npos) << spool;
}

// A comment line the back-order pass left in place of a line that went
// whole to a back order names the warehouse, the product and the quantity
// it keeps in the line reference; the product group beside it is not part
// of the text.
TEST(AckProgram, AFullyBackOrderedCommentShowsItsQuantity) {
  std::string text = std::string(ack_orders);
  const std::string comment =
      "row\norder_no \"0000100\"\nlineno \"  30\"\n16 \"C\"\nwarehouse \"d \"\nproduct \"GADGET\"\n"
      "332 \"Fully back\"\n343 \"W1\"\n296 \"7\"\n152 \"GROUPA\"\n";
  text.insert(text.find("table slcust.m\n"), comment);
  const fixture::RunCompany company(std::string(ledger_currency) + text, "ack_full_back");
  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string spool = order_docs_test::spools(company.path());
  EXPECT_TRUE(order_docs_test::shows(spool, "W1 GADGET               : 7 fully b")) << spool;
  EXPECT_FALSE(order_docs_test::shows(spool, "GROUPA")) << spool;
}

// With distribution units (DA0743) the totals show the order's quantity in
// each unit on file and its weight, and the header the statement account.
TEST(AckProgram, DistributionUnitsAndTheStatementBlock) {
  std::string text = std::string(ack_orders) + "system OPCOMUNIT1 \"EA\"\nsystem OPCOMUNIT2 \"CRATE\"\n"
                     "system STCHECKDEC \"N\"\ntable stunitd.m\ntable stunitc.m\n";
  auto add_after = [&text](const std::string& at, const std::string& rows) {
    text.insert(text.find(at) + at.size(), rows);
  };
  add_after("customer_inv \"C1\"", "\ncustomer_stat \"C1\"");
  add_after("value 35.0", "\n507 4.0\n274 1.5");
  add_after("list_price 5.0", "\n507 1.0");
  const fixture::RunCompany company(std::string(ledger_currency) + text, "ack_units", {"DA0743"});
  const int units = dbi_open(company.file("st/stunitd.m").c_str(), 1, 0, 0);
  unit_rec each{};
  std::snprintf(each.unit_code, sizeof each.unit_code, "%-6.6s", "EA");
  each.no_of_decs[0] = '0';
  ASSERT_GE(dbi_write(units, &each, sizeof each, 0), 0);
  dbi_close(units, 0);
  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string spool = order_docs_test::spools(company.path());
  EXPECT_TRUE(order_docs_test::shows(spool, "EA     5 ")) << "4 and 1 in EA\n" << spool;
  EXPECT_FALSE(order_docs_test::shows(spool, "CRATE")) << "not on file\n" << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "6.00000")) << "the weight of 4 at 1.5\n" << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "C1        First Customer")) << spool;
}

// With original orders (DA0282) an original order lists each original
// line once, as the sum of the lines linked to it.
namespace {

// Order 000100 of two lines that are the parts of one original line.
std::string ack_original_order() {
  return std::string(ledger_currency) + R"(
system TESTCOMPANY "YES"
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
system RB_INSTAL "NO"
system OPPARTREL "NO"
table ophead.m
row
order_no "000100"
customer "C1"
customer_inv "C1"
status "5"
table opdet.m
row
order_no "000100"
lineno "  10"
16 "S"
product "SPLIT"
unit "EA"
qty_ordered 3.0
net_price 2.0
value 6.0
row
order_no "000100"
lineno "  20"
16 "S"
product "SPLIT"
unit "EA"
qty_ordered 2.0
net_price 2.0
value 4.0
table oporigx.m
row
  0 "000100      10"
  16 "000100      10"
row
  0 "000100      20"
  16 "000100      10"
table slcust.m
row
customer "C1"
name "First Customer"
table opserv.m
table opsect.m
table ophtxt.m
table opxtxt.m
table opcustin.m
table stfdesc.m
table ceean.m
)";
}

}  // namespace

TEST(AckProgram, AnOriginalOrderSumsTheLinesOfEachOriginalLine) {
  const fixture::RunCompany company(ack_original_order(), "ack_original", {"DA0282"});
  const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::string spool = order_docs_test::spools(company.path());
  const std::size_t at = spool.find("SPLIT");
  ASSERT_NE(at, std::string::npos) << spool;
  EXPECT_EQ(spool.find("SPLIT", at + 1), std::string::npos) << "one line for the original line\n" << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "5.00 EA")) << spool;
  EXPECT_TRUE(order_docs_test::shows(spool, "10.00")) << spool;
  EXPECT_EQ(ack_indicator("000100"), 'A');
}

// The second part's cross reference damaged: the original line is not
// printed short of it; the run fails and the order stays unacknowledged.
TEST(AckProgram, AnOriginalLineWhosePartCannotBeReadFailsTheRun) {
  const fixture::RunCompany company(ack_original_order(), "ack_original_damaged", {"DA0282"});
  ASSERT_TRUE(fixture::damage_rows(company.file("op/oporigx.m"), "WHERE seq = (SELECT max(seq) FROM rows)") >= 1);
  const fixture::ProgramRun run =
      order_docs_test::run_program(company, "op:spool_acknows", std::string(ack_all_keys) + "<ENTER>\n");
  EXPECT_NE(run.status, 0) << run.output << run.capture;
  EXPECT_FALSE(order_docs_test::shows(order_docs_test::spools(company.path()), "3.00 EA"));
  EXPECT_NE(ack_indicator("000100"), 'A');
}

namespace {

// Two due orders of an EDI partner.
std::string ack_kill_company() {
  std::string text = std::string(ledger_currency) + ack_orders +
                     "system EO_INSTAL \"YES\"\nsystem EOFILESDD \"eo/\"\nsystem EOOPINVREF \"INVOICE\"\n";
  text.insert(text.find("table opdet.m"), "row\norder_no \"0000104\"\ncustomer \"C1\"\ncustomer_inv \"C1\"\nstatus \"2\"\n");
  return text;
}

void ack_kill_partner(const fixture::RunCompany& company) {
  std::filesystem::create_directories(company.file("eo"));
  const std::string partners = company.file("eo/eostatic.m");
  ASSERT_GE(dbi_create(partners.c_str(), 1, eo_static_size, 0, 0, 0, 9, 0, 0), 0);
  char partner[eo_static_size] = {};
  std::memcpy(partner, "C1       ", 9);
  std::memcpy(partner + 896, "EDI", 3);
  ASSERT_TRUE(fixture::write_row(partners, partner, sizeof partner));
}

// Acknowledged orders and EDI head rows of the company.
std::pair<int, std::size_t> ack_kill_state(const fixture::RunCompany& company) {
  int marked = 0;
  for (const char* order : {"0000100", "0000104"}) marked += ack_indicator(order) == 'A';
  const std::string heads = company.file("eo/ah150321.");
  const std::size_t rows =
      fixture::table_exists(heads) ? fixture::rows_of<ack_edi_head_row>(heads).size() : 0;
  return {marked, rows};
}

}  // namespace

// Killed before any table change, the run leaves all its marks and EDI rows
// or none; the next run acknowledges each order once.
TEST(AckProgram, KilledAtAnyTableChangeTheRunIsWholeOrAbsent) {
  long steps = 0;
  {
    const fixture::RunCompany company(ack_kill_company(), "ack_kill_count");
    ack_kill_partner(company);
    const std::string count_file = company.file("steps.count");
    const fixture::ProgramRun run = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys, "", fixture::count_steps_into(count_file));
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(ack_kill_state(company), std::make_pair(2, std::size_t{2}));
    steps = fixture::steps_counted(count_file);
  }
  ASSERT_GT(steps, 1);
  for (long step : fixture::spread_of_steps(1, steps)) {
    SCOPED_TRACE("killed before table change " + std::to_string(step) + " of " + std::to_string(steps));
    const fixture::RunCompany company(ack_kill_company(), "ack_kill");
    ack_kill_partner(company);
    const fixture::ProgramRun killed = order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys, "", fixture::kill_at_step(step));
    ASSERT_NE(killed.status, 0) << killed.output;
    const std::pair<int, std::size_t> after = ack_kill_state(company);
    EXPECT_TRUE(after == std::make_pair(0, std::size_t{0}) || after == std::make_pair(2, std::size_t{2}))
        << after.first << " marked, " << after.second << " EDI rows";
    ASSERT_EQ(order_docs_test::run_program(company, "op:spool_acknows", ack_all_keys, "2").status, 0);
    EXPECT_EQ(ack_kill_state(company), std::make_pair(2, std::size_t{2}));
  }
}

// In multi-company mode the prefix must be given, input going back to it;
// then only that company's orders print, under its own company lines.
TEST(AckProgram, MultiCompanyNeedsThePrefix) {
  const std::string text = std::string(ledger_currency) + ack_orders +
                           "system SLMULTCOMP \"YES\"\nsystem OPPRINT \"YES\"\nsystem CCOMPADDR1 \"Company C Ltd\"\n";
  const fixture::RunCompany company(text, "ack_multi");
  const fixture::ProgramRun run =
      order_docs_test::run_program(company, "op:spool_acknows", "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n"
                               "<ENTER>\nN\n<F9>\n<ENTER>\nC<F9>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_docs_test::shows(run.capture, "Enter the company")) << run.capture;
  EXPECT_EQ(ack_indicator("0000100"), 'A');
  EXPECT_TRUE(order_docs_test::shows(order_docs_test::spools(company.path()), "Company C Ltd"));
}

// An order whose alternative currency has no rate is not printed, and the
// operator is told once, after the run's transaction: no pop-up inside it
// holds the run's rows while it waits for a key (the script has one key
// for the whole run's messages).
TEST(AckProgram, AnOrderWithoutItsAlternativeRateIsToldAfterTheRun) {
  const std::string text = std::string(ledger_currency) + ack_orders + "system SLALTCURR \"USD\"\n";
  const fixture::RunCompany company(text, "ack_no_alt_rate", {"DA0659"});
  const fixture::ProgramRun run =
      order_docs_test::run_program(company, "op:spool_acknows", std::string(ack_all_keys) + "<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(ack_indicator("0000100"), 'A');
  EXPECT_TRUE(order_docs_test::shows(run.capture, "Order 0000100    has no rate for its alternative currency"))
      << run.capture;
  EXPECT_TRUE(order_docs_test::shows(run.capture, "Total orders spooled  0")) << run.capture;
}

// A customer whose own currency has no rate from the base is acknowledged
// as any other, in the local decimals. The run's one transaction stands
// through the order loop, so the conversion's message waits for its end:
// it is told after the run's totals, once for the customer's two orders
// (the script has one key for it).
TEST(AckProgram, ACustomerCurrencyWithoutItsBaseRateIsToldAfterTheRun) {
  std::string text = std::string(ledger_currency) + ack_orders;
  text.replace(text.find("name \"First Customer\""), 0, "currency \"USD\"\n");
  text.replace(text.find("row\n  0 \"        01\""), 0, "row\n  0 \"     USD  \"\n  11 \"Dollar\"\n  79 2\n");
  text.insert(text.find("table opdet.m"), "row\norder_no \"0000104\"\ncustomer \"C1\"\ncustomer_inv \"C1\"\nstatus \"2\"\n");
  const fixture::RunCompany company(text, "ack_no_base_rate", {"DA0659"});
  const fixture::ProgramRun run =
      order_docs_test::run_program(company, "op:spool_acknows", std::string(ack_all_keys) + "<ENTER>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(ack_indicator("0000100"), 'A');
  EXPECT_EQ(ack_indicator("0000104"), 'A');
  const std::vector<std::string> waits = fixture::capture_waits(run.capture);
  const auto told = std::find_if(waits.begin(), waits.end(),
                                 [](const std::string& wait) { return fixture::shows(wait, "No rate row from USD"); });
  ASSERT_NE(told, waits.end()) << run.capture;
  // Under the pop-up stands the run's tail, shown only once the loop is over.
  EXPECT_TRUE(fixture::shows(*told, "Total value")) << *told;
}

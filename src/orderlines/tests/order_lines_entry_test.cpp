// Line entry of an order: each row inside a transaction holding the order
// header, which another user's hold keeps waiting; the header rewritten and
// audited after each row; the "di" line an order may demand.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/audit/header_audit_tables.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_service.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/tests/audit_fixture.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/orderlines/line_steps/order_lines_entry.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "src/orderlines/tests/stock_line_entry.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/child_exit.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// ORD1 back-ordered ("4") with one back-ordered line; amendments of the
// header's status are audited.
const char* const entry_tables = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system OPPARTREL "NO"
system CEAUSEQNO "1"
table opmem.m
table oppaud.m
table ophead.m
row
  0 "ORD1"
  338 "4"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
22 "PLAIN"
78 "B"
table opaud.m
table opaudr.m
table opaudd.m
row
table_name "sop_order_header"
column_name "status"
create_flag "N"
amend_flag "Y"
delete_flag "N"
reason_type ""
)";

// Runs line entry on ORD1 as sales order entry holds it; -1 when the
// operator left it with F11.
int enter_lines(int* back_orders, int fixed_assets = 0) {
  EXPECT_GE(openform("main"), 0);
  EXPECT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2, '4');
  module_switches modules{0, 0, 0};
  c.order.modules = &modules;
  c.files.ophead = FileHandle(ophead_file, 2);
  c.order.back_order_lines = back_orders;
  c.order.fixed_assets = fixed_assets;
  opheadl_rec header_lp{};  // as the order programs hand it (used under legal paper)
  c.order.header_lp = &header_lp;
  order_lines_entry(&c.order, 0);
  return c.order.ended_by_f11;
}

ophead_rec stored_header() {
  ophead_rec header{};
  char key[121] = "ORD1      ";
  EXPECT_TRUE(FileRead(ophead_file, 3, "D", 1, key, 0, &header, 0));
  return header;
}

}  // namespace

// Another user holds the header: the operator is told and the header is
// read again (the script answers once, so the second wait ends the run).
TEST(OrderLinesEntry, AHeldHeaderIsWaitedFor) {
  fixture::RunCompany company(entry_tables, "lines_entry_held");
  const int child = fixture::with_row_held(
      [&] {
        ophead_rec held{};
        char key[121] = "ORD1      ";
        EXPECT_EQ(FileRead(ophead_file, 4, "D", 1, key, 1, &held, 0), 1);
      },
      [](char) {},
      [&] {
        EXPECT_EXIT(
            {
              company.script("<ENTER>\n");
              int back_orders = 1;
              enter_lines(&back_orders);
              fixture::exit_child(0);
            },
            ::testing::ExitedWithCode(3), "");
        return ::testing::Test::HasFailure() ? 1 : 0;
      });
  EXPECT_EQ(child, 0);
  FileUnlock(ophead_file, 4);
  const std::string capture = company.capture();
  const std::string locked = "Order ORD1 is in use by another user";
  const std::size_t first = capture.find(locked);
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_NE(capture.find(locked, first + 1), std::string::npos) << capture;
  EXPECT_EQ(stored_header().status[0], '4');
}

// Under legal paper another user holds the header's legal-paper row, which
// is rewritten with the header: the operator is told and the row is read
// again (the script answers once, so the second wait ends the run), never
// entered and rewritten over the other user's hold.
TEST(OrderLinesEntry, AHeldLegalPaperRowIsWaitedFor) {
  std::string tables = entry_tables;
  tables.replace(tables.find("system LEGALPAPER \"NONE\""), 24, "system LEGALPAPER \"INVOICE\"");
  tables += "table opheadl.m\nrow\n  0 \"ORD1\"\n";
  fixture::RunCompany company(tables.c_str(), "lines_entry_lp_held");
  const int child = fixture::with_row_held(
      [&] {
        opheadl_rec held{};
        char key[121] = "ORD1      ";
        EXPECT_EQ(lp_read(1, 1, key, 1, &held, lp_record::order_header), -1);
      },
      [](char) {},
      [&] {
        EXPECT_EXIT(
            {
              company.script("<ENTER>\n");
              int back_orders = 1;
              enter_lines(&back_orders);
              fixture::exit_child(0);
            },
            ::testing::ExitedWithCode(3), "");
        return ::testing::Test::HasFailure() ? 1 : 0;
      });
  EXPECT_EQ(child, 0);
  lp_unlock(1, lp_record::order_header);
  const std::string capture = company.capture();
  const std::string locked = "Order ORD1 is in use by another user";
  const std::size_t first = capture.find(locked);
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_NE(capture.find(locked, first + 1), std::string::npos) << capture;
  // Free again, the row is read with the header and F1 leaves line entry.
  EXPECT_EXIT(
      {
        company.script("<F1>\n");
        int back_orders = 1;
        enter_lines(&back_orders);
        fixture::exit_child(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Another user holds the header when line entry starts: the operator is told
// ("order_locked", answered with the confirm key until the hold ends) and,
// once the header is free, line entry goes on in the same run: F5 and F9
// delete the back-ordered line, the header is rewritten with its new status
// and audited, F1 ends entry. Keys the pop-ups leave over only move between
// the row's two fields.
TEST(OrderLinesEntry, EntryGoesOnOnceAHeldHeaderIsFree) {
  fixture::RunCompany company(entry_tables, "lines_entry_released");
  std::string keys;
  for (int i = 0; i < 3000; ++i) keys += "<ENTER>\n";
  keys += "<F5>\n<F9>\n<F1>\n";
  fixture::Signal go;
  const pid_t child = fork();
  if (child == 0) {
    go.wait();
    company.script(keys);
    int back_orders = 1;
    enter_lines(&back_orders);
    _exit(back_orders == 0 ? 0 : 1);
  }
  ophead_rec held{};
  char key[121] = "ORD1      ";
  EXPECT_EQ(FileRead(ophead_file, 4, "D", 1, key, 1, &held, 0), 1);
  go.send('g');
  // The first screen line entry waits on is the pop-up about the held header.
  const std::string capture_file = company.file("capture.txt");
  std::error_code error;
  for (int tries = 0; tries < 50000 && !(std::filesystem::file_size(capture_file, error) > 0 && !error); ++tries)
    usleep(200);
  FileUnlock(ophead_file, 4);
  int status = 0;
  waitpid(child, &status, 0);
  const std::string capture = company.capture();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << capture.substr(capture.size() > 3000 ? capture.size() - 3000 : 0);
  EXPECT_NE(capture.find("Order ORD1 is in use by another user"), std::string::npos);
  EXPECT_EQ(stored_header().status[0], '5');
  const std::vector<std::string> rows = audit_fixture::rows_at(company.path() + "/op/opaud.m", sizeof(opaud_rec));
  ASSERT_EQ(rows.size(), 1u);
  opaud_rec audit{};
  std::memcpy(&audit, rows[0].data(), sizeof audit);
  EXPECT_EQ(audit.event[0], 'A');
}

// With the header free: F5 and F9 delete the back-ordered line, the header's
// new status is rewritten and audited, and F1 on the next row ends entry.
TEST(OrderLinesEntry, EachRowRewritesAndAuditsTheHeader) {
  fixture::RunCompany company(entry_tables, "lines_entry_rows", {}, "<F5>\n<F9>\n<F1>\n");
  int back_orders = 1;
  enter_lines(&back_orders);
  EXPECT_EQ(back_orders, 0);
  EXPECT_EQ(stored_header().status[0], '5');
  const std::vector<std::string> rows = audit_fixture::rows_at(company.path() + "/op/opaud.m", sizeof(opaud_rec));
  ASSERT_EQ(rows.size(), 1u);
  opaud_rec audit{};
  std::memcpy(&audit, rows[0].data(), sizeof audit);
  EXPECT_EQ(audit.event[0], 'A');
  opdet_rec line{};
  char key[121] = "ORD1         1";
  EXPECT_FALSE(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0));
}

namespace {

// The operator's answer to an erasure, and whether a transaction stood open
// while it was asked.
int erasure_answer = 0;
bool asked_in_transaction = false;

int answer_erasure(int, const char*) {
  asked_in_transaction = dbi_in_transaction();
  return erasure_answer;
}

}  // namespace

// F5 asks its confirmation with no transaction open, the row's transaction
// begun only once the operator says yes: yes erases the line and rewrites
// the header with its new status; no leaves both as they were.
TEST(OrderLinesEntry, AnErasureIsConfirmedBeforeTheRowsTransactionBegins) {
  struct Case {
    int answer;
    bool erased;
    char status;
  };
  for (const Case& c : {Case{1, true, '5'}, Case{0, false, '4'}}) {
    SCOPED_TRACE(c.answer);
    fixture::RunCompany company(entry_tables, c.answer ? "lines_entry_erase_yes" : "lines_entry_erase_no", {},
                                "<F5>\n<F1>\n");
    DatafileOutsideCalls& calls = datafile_outside_calls();
    const auto asked = calls.confirm_delete;
    calls.confirm_delete = answer_erasure;
    erasure_answer = c.answer;
    asked_in_transaction = true;
    int back_orders = 1;
    enter_lines(&back_orders);
    calls.confirm_delete = asked;
    EXPECT_FALSE(asked_in_transaction);
    opdet_rec line{};
    char key[121] = "ORD1         1";
    EXPECT_EQ(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) == 0, c.erased) << company.capture();
    EXPECT_EQ(stored_header().status[0], c.status);
  }
}

// An order that asks for it has its stored lines rewritten with fresh ledger
// codes before entry: the product line's sales account follows the goods
// default again, the comment keeps what it had; F1 then ends entry.
TEST(OrderLinesEntry, StoredLinesAreRecodedFirstWhenTheOrderAsks) {
  std::string tables = entry_tables;
  const std::string first_line = "22 \"PLAIN\"\n78 \"B\"\n";
  tables.replace(tables.find(first_line), first_line.size(),
                 first_line + "365 \"OLD\"\nrow\norder_no \"ORD1\"\nlineno \"   2\"\n16 \"C\"\n18 \"d \"\n365 \"OLD\"\n");
  fixture::RunCompany company(tables, "lines_entry_recode", {}, "<F1>\n");
  EXPECT_GE(openform("main"), 0);
  EXPECT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2, '4');
  module_switches modules{0, 0, 0};
  c.order.modules = &modules;
  c.files.ophead = FileHandle(ophead_file, 2);
  int back_orders = 1;
  c.order.back_order_lines = &back_orders;
  c.order.rewrite_lines_first = -1;
  std::snprintf(c.currency.nl_goods, sizeof c.currency.nl_goods, "%s", "4100");
  order_lines_entry(&c.order, 0);
  opdet_rec line{};
  char key[121] = "ORD1         1";
  ASSERT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0));
  EXPECT_EQ(row_text(line.nl_sales_ac), "4100");
  std::snprintf(key, sizeof key, "%s", "ORD1         2");
  ASSERT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0));
  EXPECT_EQ(row_text(line.nl_sales_ac), "OLD");
}

// An order that demands a "di" line is not left until it has one.
TEST(OrderLinesEntry, DiLineMissingIsFoundAndRefused) {
  fixture::RunCompany company(R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
18 "W1"
row
order_no "ORD2"
lineno "   1"
16 "C"
18 "d "
row
order_no "ORD2"
lineno "   2"
16 "C"
18 "di"
)",
                              "lines_entry_di", {}, "<ENTER>\n");
  OrderContexts c;
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD2");
  EXPECT_EQ(di_line_missing(&header, FileHandle(opdet_file, 1), &c.line), 0);
  set_row_text(header.order_no, "ORD1");
  c.line.row = 3;
  EXPECT_EQ(di_line_missing(&header, FileHandle(opdet_file, 1), &c.line), -1);
  EXPECT_EQ(c.line.row, 2);
  EXPECT_NE(company.capture().find("This order needs a line with warehouse di"), std::string::npos);
}

// Order lines that cannot be read end the run (its end is caught here as
// the message it reports): they are never taken for an order without its
// "di" line, which the operator would be asked to enter.
TEST(OrderLinesEntry, DiLineCheckStopsOnLinesThatCannotBeRead) {
  fixture::RunCompany company(R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
18 "W1"
)",
                              "lines_entry_di_damaged", {}, "<ENTER>\n");
  const int handle = FileHandle(opdet_file, 1);
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(opdet_file)) + FileName(opdet_file)));
  OrderContexts c;
  c.line.row = 3;
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  set_fatal_reporter([](const char* text) { throw std::runtime_error(text); });
  std::string ended;
  try {
    di_line_missing(&header, handle, &c.line);
  } catch (const std::runtime_error& end) {
    ended = end.what();
  }
  set_fatal_reporter(nullptr);
  EXPECT_NE(ended.find("opdet.m"), std::string::npos) << ended;
  EXPECT_EQ(c.line.row, 3);
  EXPECT_EQ(company.capture().find("This order needs a line with warehouse di"), std::string::npos);
}

// The keys of a row: no insert before the first line, the F6 pop-up of
// moves (F9 there goes on to the next row) and F11 leaving line entry.
TEST(OrderLinesEntry, RowKeysMoveInsertAndEnd) {
  fixture::RunCompany company(std::string(entry_tables) + "table opdeth.m\nrow\n0 \"ORD1         1\"\n15 \"ORD1         1\"\n",
                              "lines_entry_keys",
                              {"DA0619", "DA0723"}, "<F8>\n<ENTER>\n<F6>\n<F9>\n<F11>\n");
  int back_orders = 1;
  EXPECT_EQ(enter_lines(&back_orders), -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("A line cannot be inserted before the first line"), std::string::npos) << capture;
  EXPECT_NE(capture.find("F9 Next line"), std::string::npos) << capture;
  EXPECT_EQ(back_orders, 1);
  EXPECT_EQ(stored_header().status[0], '4');
}

// An order that asks for it has its lines' fixed-asset template links
// reset before its lines are entered.
TEST(OrderLinesEntry, FixedAssetLinksAreResetWhenTheOrderAsks) {
  fixture::RunCompany company(
      std::string(entry_tables) + "table opdetfa.m\n" + fa_template_rows({{"ORD1         1", "T00001"}}, ""),
      "lines_entry_fa", {"DA0476"}, "<F1>\n");
  int back_orders = 1;
  enter_lines(&back_orders, 1);
  opdettp_rec link{};
  EXPECT_FALSE(fa_link_read("ORD1         1", true, &link));
}

// An order that demands a "di" line does not let line entry end without
// one: every F1 brings "must_enter_di_line" and the rows again (the script
// ends while the order still has none).
TEST(OrderLinesEntry, AnOrderThatDemandsADiLineCannotBeLeftWithoutOne) {
  std::string tables = entry_tables;
  const std::string status = "  338 \"4\"\n";
  tables.insert(tables.find(status) + status.size(), "  541 \"Y\"\n");
  fixture::RunCompany company(tables, "lines_entry_di_loop");
  EXPECT_EXIT(
      {
        company.script("<F1>\n<ENTER>\n<F1>\n");
        int back_orders = 1;
        enter_lines(&back_orders);
        fixture::exit_child(0);
      },
      ::testing::ExitedWithCode(3), "");
  const std::string capture = company.capture();
  const std::size_t first = capture.find("This order needs a line with warehouse di");
  ASSERT_NE(first, std::string::npos) << capture;
  EXPECT_NE(capture.find("This order needs a line with warehouse di", first + 1), std::string::npos) << capture;
}

// With line notes (DA0720) F13 on a stored line offers its notes instead of
// moving to the top; F1 there leaves the offer and the row is entered again.
TEST(OrderLinesEntry, F13OffersTheNotesOfAStoredLine) {
  fixture::RunCompany company(entry_tables, "lines_entry_notes", {"DA0720"}, "<F13>\n<F1>\n<F1>\n");
  int back_orders = 1;
  EXPECT_EQ(enter_lines(&back_orders), 0);
  const std::string capture = company.capture();
  const std::size_t offer = capture.find("--- wait 2");
  ASSERT_NE(offer, std::string::npos) << capture;
  EXPECT_NE(capture.find("F13 Notes", offer), std::string::npos) << capture;
  EXPECT_NE(capture.find("--- wait 3"), std::string::npos) << capture;
}


// A new stock line: warehouse 01, product P1, quantity 2, F9 through the
// details, price and value steps. It is stored as a "P" line ordered and
// allocated 2, valued 20.00.
TEST(OrderLinesEntry, ANewStockLineIsStoredWithItsValue) {
  fixture::RunCompany company(stock_line_entry::company_text(), "lines_entry_stock", {},
                              "01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n");
  stock_line_entry::enter_lines();
  opdet_rec line{};
  char key[121] = "ORD2         1";
  ASSERT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0)) << company.capture();
  EXPECT_EQ(line.line_type[0], 'P');
  EXPECT_DOUBLE_EQ(line.qty_ordered, 2);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 2);
  EXPECT_DOUBLE_EQ(line.value, 20);
  // The value step asked for the value (the fourth wait), as a line step.
  EXPECT_NE(company.capture().find("--- wait 4: GETFIELD opdet:"), std::string::npos) << company.capture();
}

// With discount schemes, a line a scheme generated (it has a history row
// naming the line that earned it) is only shown on the array; accepting it
// goes through the quantity step of generated lines: the allocation typed
// (3 of the 5 free) is allocated and stored without the details or price
// steps, the rest back-ordered.
TEST(OrderLinesEntry, AGeneratedFreeLineTakesOnlyItsAllocation) {
  std::string text = stock_line_entry::company_text();
  const std::string empty_lines = "table opdet.m\n";
  text.replace(text.find(empty_lines), empty_lines.size(), R"(table opdet.m
row
order_no "ORD2"
lineno "   1"
16 "P"
18 "01"
22 "P1"
202 5.0
table opdeth.m
row
line_key "ORD2         1"
display_key "ORD2         90001"
)");
  fixture::RunCompany company(text, "lines_entry_free_line", {"DA0514"},
                              "<F9>\n<F9>\n<CLEAR>3<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  stock_line_entry::enter_lines();
  const std::string capture = company.capture();
  opdet_rec line{};
  char key[121] = "ORD2         1";
  ASSERT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0)) << capture;
  EXPECT_DOUBLE_EQ(line.qty_ordered, 5);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 3) << capture;
  EXPECT_EQ(line.order_line_status[0], 'B');
  EXPECT_NE(capture.find("GETFIELD free_line_quantity_step"), std::string::npos) << capture;
  for (const char* step : {"linestep_details", "linestep_price_entry", "linestep_value_entry"})
    EXPECT_EQ(capture.find(step), std::string::npos) << step;
}

// The toggle screens of the array (DA0431): F12 opens the first of them,
// the left key there steps back to the array, and F12 on the array opens
// the first toggle screen again - stepping back once does not leave F12
// stepping back from the array for good.
TEST(OrderLinesEntry, F12OpensTheToggleScreenAgainAfterASteppingBack) {
  fixture::RunCompany company(entry_tables, "lines_entry_toggles", {"DA0431"});
  EXPECT_EXIT(
      {
        company.script("<F12>\n<LEFT>\n<F12>\n");
        int back_orders = 1;
        enter_lines(&back_orders);
        fixture::exit_child(0);
      },
      ::testing::ExitedWithCode(3), "");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("--- wait 2: GETKEY"), std::string::npos) << capture;
  EXPECT_NE(capture.find("--- wait 3: GETARRAY"), std::string::npos) << capture;
  EXPECT_NE(capture.find("--- wait 4: GETKEY"), std::string::npos) << "F12 left the array as it was\n" << capture;
}

// A returned line erased with the line it takes with it, that line held by
// another user past the wait: nothing is erased, and the returned line
// stands on its row again - the array is not left showing it gone.
TEST(OrderLinesEntry, AReturnedLineNotErasedShowsAgain) {
  std::string tables = entry_tables;
  const std::string first_line = "22 \"PLAIN\"\n78 \"B\"\n";
  tables.replace(tables.find(first_line), first_line.size(),
                 "22 \"RETURNED\"\n134 \"X\"\nrow\norder_no \"ORD1\"\nlineno \"   2\"\n16 \"P\"\n22 \"REPLACEMENT\"\n");
  fixture::RunCompany company(tables, "lines_entry_returned_held", {}, "<F5>\n<F1>\n<ENTER>\n<ENTER>\n<F1>\n");
  DatafileOutsideCalls& calls = datafile_outside_calls();
  const auto asked = calls.confirm_delete;
  calls.confirm_delete = [](int, const char*) { return 1; };
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), opdet_key("ORD1", 2), [&] {
    EXPECT_GE(openform("main"), 0);
    EXPECT_GE(openform("line_details"), 0);
    OrderContexts c(order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, 2, '4');
    module_switches modules{0, 0, 0};
    c.order.modules = &modules;
    c.files.ophead = FileHandle(ophead_file, 2);
    int back_orders = 0;
    c.order.back_order_lines = &back_orders;
    opheadl_rec header_lp{};
    c.order.header_lp = &header_lp;
    order_lines_entry(&c.order, 0);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  calls.confirm_delete = asked;
  opdet_rec line{};
  char key[121] = "ORD1         1";
  EXPECT_TRUE(FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0));
  const std::string capture = company.capture();
  const std::size_t last_wait = capture.rfind("--- wait");
  ASSERT_NE(last_wait, std::string::npos) << capture;
  EXPECT_NE(capture.find("RETURNED", last_wait), std::string::npos) << capture;
}

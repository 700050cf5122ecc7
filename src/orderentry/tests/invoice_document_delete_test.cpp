// Deleting a document of invoice entry with several lines: each stock line
// moves back the quantity of its own line and logs its own demand change, a
// value-only line moves nothing, a credit note moves stock only when
// credit documents move stock, and a line held by another user refuses the
// deletion whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/core/run/run.h"
#include "src/cyclor/rows/order_line.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/other_process.h"
#include "tools/child_at_terminal.h"
#include "tools/invoice_entry_terminal.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

// Three lines of the document: 2 and 3 of P1, then a value-only line of 4.
std::string lines_of(const char* number) {
  std::string lines;
  const struct {
    const char* line;
    const char* unit;
    const char* quantity;
  } rows[] = {{"   1", "EACH", "2.0"}, {"   2", "EACH", "3.0"}, {"   3", "*value", "4.0"}};
  for (const auto& row : rows)
    lines += std::string("row\n  order_no \"") + number + "\"\n  lineno \"" + row.line +
             "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n  66 \"" + row.unit + "\"\n  218 " + row.quantity +
             "\n  250 10.0\n  266 5.0\n";
  return lines;
}

// The quantity change of the period-demand log block of the document's
// line, empty when the log has none.
std::string demand_change(const std::string& log, const char* number, const char* line) {
  char row[64];
  std::snprintf(row, sizeof row, "%-10.10s %s 01P1", number, line);
  const std::size_t at = log.find(row);
  if (at == std::string::npos) return "";
  std::istringstream rest(log.substr(at + std::string(row).size()));
  std::string change;
  rest >> change;
  return change;
}

}  // namespace

TEST(InvoiceDocumentDelete, EachLineMovesItsOwnStockBack) {
  struct Case {
    const char* mode;
    const char* number;
    const char* typed;
    const char* settings;
    double in_stock;
    const char* demand[2];
  };
  const Case cases[] = {
      {"I", "000011", "000011", "", 15, {"-2.00", "-3.00"}},                             // 10 + 2 + 3
      {"C", "CN000015", "000015", "system OPCNSTOCK \"YES\"\n", 5, {"2.00", "3.00"}},    // 10 - 2 - 3
      {"C", "CN000015", "000015", "system OPCNSTOCK \"NO\"\n", 10, {"2.00", "3.00"}},    // no stock movement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.settings);
    const fixture::RunCompany company(
        company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + c.settings + stock_p1_rows, lines_of(c.number)),
        "ie-delete-lines");
    const fixture::ProgramRun run =
        invoice_entry(company, c.mode, std::string(c.typed) + "<F9>\n<F5>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    char stock_key[121] = "01P1                  ";
    stock_rec stock{};
    ASSERT_TRUE(FileRead(stock_file, 3, "D", 1, stock_key, 0, &stock, 0));
    EXPECT_DOUBLE_EQ(stock.qty_in_stock, c.in_stock) << run.capture;
    ophead_rec header{};
    ophead_xstruct extension{};
    EXPECT_FALSE(read_header(c.number, &header, &extension));
    for (const char* line : {"   1", "   2", "   3"}) {
      char key[121];
      std::snprintf(key, sizeof key, "%-10.10s%s", c.number, line);
      opdet_rec row{};
      EXPECT_FALSE(FileRead(opdet_file, 3, "D", 1, key, 0, &row, 0)) << line;
    }
    // One deletion in the system log.
    const std::string log = fixture::read_file(company.file("system.log"));
    const std::size_t first = log.find("Document deleted");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Document deleted", first + 1), std::string::npos) << log;
    EXPECT_NE(log.find(c.number), std::string::npos) << log;
    // The demand change of each stock line is its own, also where no
    // stock moves; the value-only line changes none.
    EXPECT_EQ(demand_change(log, c.number, "   1"), c.demand[0]) << log;
    EXPECT_EQ(demand_change(log, c.number, "   2"), c.demand[1]) << log;
    EXPECT_EQ(demand_change(log, c.number, "   3"), "") << log;
  }
}

// Where each line is committed on its own (DA0651), a credit line whose
// stock the operator does not issue again (the batch choice left, the
// reversal abandoned) is reported as issued short, and nothing leaves stock.
TEST(InvoiceDocumentDelete, ACreditLineIssuedShortIsReported) {
  // P1's batches are traced, its stock issued from FIFO queues.
  std::string text = company_text("system OPINDEMAND \"NOUPDATE\"\nsystem OPCNSTOCK \"YES\"\n" + std::string(stock_p1_rows),
                                  "row\n  order_no \"CN000015\"\n  lineno \"   1\"\n  16 \"P\"\n  18 \"01\"\n"
                                  "  22 \"P1\"\n  66 \"EACH\"\n  218 2.0\n  266 5.0\n");
  const std::string batches = "system STBATINFO \"NO\"\n";
  text.replace(text.find(batches), batches.size(), "system STBATINFO \"YES\"\n");
  const std::string queues = "system STLIFOFIFO \"\"\n";
  text.replace(text.find(queues), queues.size(), "system STLIFOFIFO \"FIFO\"\n");
  const std::string product = "  product \"P1\"\n";
  text.replace(text.find(product), product.size(), product + "  602 \"B\"\n");
  const fixture::RunCompany company(text, "ie-delete-short", {"DA0651"});
  const fixture::ProgramRun run =
      invoice_entry(company, "C", "000015<F9>\n<F5>\n<F9>\n<F1>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Not all of 01")) << run.capture;
  char stock_key[121] = "01P1                  ";
  stock_rec row{};
  ASSERT_TRUE(FileRead(stock_file, 3, "D", 1, stock_key, 0, &row, 0));
  EXPECT_DOUBLE_EQ(row.qty_in_stock, 10);
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_FALSE(read_header("CN000015", &header, &extension)) << run.capture;
}

// Another user holds the document's second line: the deletion is refused
// whole with its reason, and the header, every line and the stock the first
// line had moved back stay as they were.
TEST(InvoiceDocumentDelete, AHeldLineRefusesTheWholeDeletion) {
  const fixture::RunCompany company(
      company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + stock_p1_rows, lines_of("000011")),
      "ie-delete-held");
  fixture::ProgramRun run;
  fixture::while_row_held_elsewhere(company.file("op/opdet.m"), "000011       2", [&] {
    run = invoice_entry(company, "I", "000011<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  });
  EXPECT_EQ(run.status, exit_status::with_errors) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Nothing of this change to 000011 was stored")) << run.capture;
  char stock_key[121] = "01P1                  ";
  stock_rec stock{};
  ASSERT_TRUE(FileRead(stock_file, 3, "D", 1, stock_key, 0, &stock, 0));
  EXPECT_DOUBLE_EQ(stock.qty_in_stock, 10) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_TRUE(read_header("000011", &header, &extension));
  for (const char* line : {"   1", "   2", "   3"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%s", "000011", line);
    opdet_rec row{};
    EXPECT_TRUE(FileRead(opdet_file, 3, "D", 1, key, 0, &row, 0)) << line;
  }
}

// The deletion of an invoice whose line's stock cannot come back without a
// bin: the "must_ent_bin" list waits with the deletion rolled back (another
// user takes the stock row's lock meanwhile); Enter runs the deletion again
// from its first line (the receipt tried once more), F1 at the second list
// gives up - the document, its line and the stock stay as they were.
TEST(InvoiceDocumentDelete, AReceiptWithoutABinIsTriedAgainByDeletingAgain) {
  std::string text = company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + stock_p1_rows,
                                  "row\n  order_no \"000011\"\n  lineno \"   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n"
                                  "  66 \"EACH\"\n  218 2.0\n  250 10.0\n  266 5.0\n");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"system STLIFOFIFO \"\"\n", "system STLIFOFIFO \"FIFO\"\n"},
        {"system STBINCTRL \"NONE\"\n", "system STBINCTRL \"FULL\"\ntable stkbin.m\n"}})
    text.replace(text.find(from), from.size(), to);
  const fixture::RunCompany company(text, "ie-delete-no-bin");
  fixture::ChildAtTerminal child(fixture::invoice_entry_in(company.path()));
  ASSERT_TRUE(child.started());
  const std::string f1 = "\033OP", f5 = "\033[15~", f9 = "\033[20~";
  ASSERT_TRUE(child.shows("Invoice number"));
  child.type("000011" + f9);
  ASSERT_TRUE(child.shows("Accept"));
  child.type(f5);
  ASSERT_TRUE(child.shows("record?"));
  child.type(f9);
  ASSERT_NO_FATAL_FAILURE(fixture::answer_both_bin_lists(child, company.file("st/stock.m")));
  // The refusal told, then out of the program.
  ASSERT_TRUE(child.shows("stored"));
  child.type("\r" + f1 + f1 + f1);
  EXPECT_EQ(child.exit_code(), exit_status::with_errors);
  char key[121] = "01P1                  ";
  stock_rec stored{};
  ASSERT_TRUE(fixture::read_row(company.file("st/stock.m"), key, &stored, sizeof stored));
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 10);
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_TRUE(read_header("000011", &header, &extension)) << "the document stays";
  opdet_rec line{};
  std::snprintf(key, sizeof key, "%s", "000011       1");
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), key, &line, sizeof line)) << "the line stays";
}

// The deletion of a credit note whose line's stock is issued again from
// traced batches: "select_batches" and the batch screen wait with the
// deletion rolled back (another user takes the stock row's and the queue
// record's locks meanwhile), and the deletion run again issues the batch
// chosen, with the rest of the document, in one transaction.
TEST(InvoiceDocumentDelete, ACreditLinesBatchesAreChosenWithTheDeletionRolledBack) {
  std::string text = company_text("system OPINDEMAND \"NOUPDATE\"\nsystem OPCNSTOCK \"YES\"\n" + std::string(stock_p1_rows),
                                  "row\n  order_no \"CN000015\"\n  lineno \"   1\"\n  16 \"P\"\n  18 \"01\"\n"
                                  "  22 \"P1\"\n  66 \"EACH\"\n  218 2.0\n  266 5.0\n");
  const std::string queue_rows =
      "table stque.m\nrow\n  queue_key \"01P1                  000001\"\n  batch \"B1\"\n  qty_remaining 5.0\n"
      "  qty_free 5.0\n  unit_cost 5.0\n  inspected \"Y\"\nrow\n  queue_key \"01P1                  000002\"\n"
      "  batch \"B2\"\n  qty_remaining 3.0\n  qty_free 3.0\n  unit_cost 5.0\n  inspected \"Y\"\n";
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"system STBATINFO \"NO\"\n", "system STBATINFO \"YES\"\n"},
        {"system STLIFOFIFO \"\"\n", "system STLIFOFIFO \"FIFO\"\n"},
        {"  product \"P1\"\n", "  product \"P1\"\n  602 \"B\"\n"},
        {"table stque.m\n", queue_rows}})
    text.replace(text.find(from), from.size(), to);
  const fixture::RunCompany company(text, "ie-delete-batches");
  fixture::ChildAtTerminal child(fixture::invoice_entry_in(company.path(), "C"));
  ASSERT_TRUE(child.started());
  const std::string f1 = "\033OP", f5 = "\033[15~", f9 = "\033[20~";
  ASSERT_TRUE(child.shows("number"));
  child.type("000015" + f9);
  ASSERT_TRUE(child.shows("Accept"));
  child.type(f5);
  ASSERT_TRUE(child.shows("record?"));
  child.type(f9);
  ASSERT_NO_FATAL_FAILURE(
      fixture::choose_the_second_batch(child, company.file("st/stock.m"), company.file("st/stque.m"), "01P1"));
  ASSERT_TRUE(child.shows("number"));
  child.type(f1 + f1);
  EXPECT_EQ(child.exit_code(), 0);
  char key[121] = "01P1                  ";
  stock_rec stored{};
  ASSERT_TRUE(fixture::read_row(company.file("st/stock.m"), key, &stored, sizeof stored));
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 8);
  ASSERT_NO_FATAL_FAILURE(fixture::expect_the_second_batch_issued(company.file("st/stque.m"), "01P1"));
  ophead_rec header{};
  ophead_xstruct extension{};
  EXPECT_FALSE(read_header("CN000015", &header, &extension)) << "the credit note is deleted";
}


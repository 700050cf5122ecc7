// The stock's questions met while an order is despatched (the batch choice
// of an item kept in traced batches) wait with the order's document rolled
// back: another user can take the stock row and the queue records
// meanwhile, and the despatch run again writes what one despatch writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/invoice_entry_terminal.h"
#include "tools/read_when_free.h"
#include "tools/test_rows.h"

namespace {

const std::string key_f1 = "\033OP", key_f3 = "\033OR", key_f5 = "\033[15~", key_f6 = "\033[17~",
                  key_f7 = "\033[18~", key_f8 = "\033[19~", key_f9 = "\033[20~";

// Order 100 awaiting despatch: a line of 2 of P1, allocated, whose stock
// (20 in hand, batches chosen by the operator) lies in batches B1 (5) and
// B2 (3) of FIFO queues; with a plain line first, line 1 takes 1 of P2 (10
// in hand, issued from its one batch B9 without a question) and the line
// of P1 is line 2.
std::string batch_order_company(bool plain_line_first) {
  std::string text =
      "system STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\nsystem OPBACKORD \"YES\"\nsystem OPINDEMAND \"NOUPDATE\"\n"
      "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  32 \"Acme Ltd\"\n  338 \"6\"\n  747 \"N\"\n"
      "table slcust.m\nrow\n  0 \"C1\"\n"
      "table stock.m\nrow\n  0 \"01\"\n  2 \"P1\"\n  602 \"B\"\n  618 20.0\n  626 2.0\n"
      "row\n  0 \"01\"\n  2 \"P2\"\n  602 \"N\"\n  618 10.0\n  626 1.0\n"
      "table stque.m\nrow\n  queue_key \"01P1                  000001\"\n  batch \"B1\"\n  qty_remaining 5.0\n"
      "  qty_free 5.0\n  unit_cost 6.0\n  inspected \"Y\"\nrow\n  queue_key \"01P1                  000002\"\n"
      "  batch \"B2\"\n  qty_remaining 3.0\n  qty_free 3.0\n  unit_cost 6.0\n  inspected \"Y\"\n"
      "row\n  queue_key \"01P2                  000001\"\n  batch \"B9\"\n  qty_remaining 5.0\n"
      "  qty_free 5.0\n  unit_cost 4.0\n  inspected \"Y\"\n"
      "table opdet.m\n";
  if (plain_line_first)
    text += "row\n  0 \"0000000100   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P2\"\n"
            "  202 1.0\n  210 1.0\n  234 10.0\n  250 10.0\n  507 1.0\n  515 1.0\n  539 10.0\n  730 \"L\"\n";
  return text + "row\n  0 \"0000000100   " + (plain_line_first ? "2" : "1") +
         "\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n"
         "  202 2.0\n  210 2.0\n  234 10.0\n  250 20.0\n  507 2.0\n  515 2.0\n  539 10.0\n  730 \"L\"\n";
}

// Despatch confirmation at a terminal on the company, with the argument.
std::function<int()> despatch_in(const std::string& directory, const std::string& argument) {
  return [directory, argument] {
    if (chdir(directory.c_str()) != 0) return 9;
    setenv("CYCLOR_NOW", "2025-03-14 10:00:00", 1);
    setenv("CYCLOR_RESOURCES", CYCLOR_SOURCE_DIR "/resources", 1);
    execl(SUITE_PROGRAM, "suite", "-d", directory.c_str(), "op:despatch_confirm", argument.c_str(),
          static_cast<char*>(nullptr));
    return 10;
  };
}

stock_rec stock_of(const despatch_fixture::DespatchCompany& company, const char* product = "P1") {
  char key[121];
  std::snprintf(key, sizeof key, "01%-20s", product);
  stock_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("st/stock.m"), key, &row, sizeof row)) << product;
  return row;
}

opdet_rec line_of(const despatch_fixture::DespatchCompany& company, int number = 1) {
  char key[121];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  opdet_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), key, &row, sizeof row)) << number;
  return row;
}

ophead_rec header_of(const despatch_fixture::DespatchCompany& company) {
  char key[121] = "0000000100";
  ophead_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), key, &row, sizeof row));
  return row;
}

// Another user receives 5 of P1 while the question waits: the stock row,
// free, is read with its lock, added to and written back.
void receive_five_meanwhile(const std::string& stock_path) {
  stock_rec row{};
  ASSERT_GE(fixture::read_locked_when_free(stock_path, "01P1                  ", row), 0);
  const int handle = dbi_open(stock_path.c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_GE(dbi_read(handle, readmode::exact, "01P1                  ", 1, lockflag::lock, &row, sizeof row), 0);
  row.qty_in_stock += 5;
  EXPECT_GE(dbi_rewrt(handle, &row, sizeof row, 0), 0);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
}

// At "select_batches" another user receives 5 of P1 (the stock row is
// free, the order's header still held); F8, B2 marked and taken, and at
// "Issue the records?" the queue record is free too; F9 issues it.
void choose_the_second_batch_after_a_receipt(fixture::ChildAtTerminal& child,
                                             const despatch_fixture::DespatchCompany& company) {
  ASSERT_TRUE(child.shows("Automatically"));
  ophead_rec header{};
  EXPECT_EQ(fixture::read_locked_meanwhile(company.file("op/ophead.m"), "0000000100", header), dbstatus::locked)
      << "the order's header stays held while the question waits";
  ASSERT_NO_FATAL_FAILURE(receive_five_meanwhile(company.file("st/stock.m")));
  child.type(key_f8);
  ASSERT_TRUE(child.shows("Batch"));
  child.type("\t" + key_f5 + key_f9);
  ASSERT_TRUE(child.shows("Issue the records?"));
  stque_rec record{};
  EXPECT_GE(fixture::read_locked_when_free(company.file("st/stque.m"), "01P1                  000002", record), 0)
      << "the queue record is free while the screen waits";
  child.type(key_f9);
}

// How the order is taken: typed and despatched whole (F6) or line by line
// (F7, its quantities typed), or listed for the bulk run; the issue
// question answered (F1 "manual", for the line of P1) where it is asked.
enum class Way { whole, by_line, bulk };

void despatch_order_with(fixture::ChildAtTerminal& child, Way way, const std::string& issue_answer = key_f1) {
  if (way == Way::bulk) {
    ASSERT_TRUE(child.shows("F1 Exit"));
    child.type("0000000100" + key_f9);
    ASSERT_TRUE(child.shows("in a browse"));
    child.type(key_f9);
    ASSERT_TRUE(child.shows("F1 End the list"));
    child.type(key_f1);
    ASSERT_TRUE(child.shows("Despatch the orders"));
    child.type(key_f9);
  } else {
    ASSERT_TRUE(child.shows("Order number"));
    child.type("0000000100" + key_f9);
    ASSERT_TRUE(child.shows("F7 Despatch by line"));
    if (way == Way::by_line) {
      // Line 1 (1 of P2) issued automatically, line 2 (2 of P1) by hand.
      child.type(key_f7);
      ASSERT_TRUE(child.shows("F9 Accept"));
      child.type("1" + key_f9);
      ASSERT_TRUE(child.shows("automatically?"));
      child.type(key_f9 + "2" + key_f9);
    } else {
      child.type(key_f6);
    }
  }
  ASSERT_TRUE(child.shows("automatically?"));
  child.type(issue_answer);
}

}  // namespace

// The whole order (F6), the order line by line (F7) and the bulk run: the
// batch choice of line 2 and its screen wait with nothing of the order's
// document held (another user takes the stock row and the queue record,
// and receives stock meanwhile), and the despatch run again from the order
// as it stood writes what one despatch writes: line 1 issued once, line 2
// the batch chosen, from the stock as it stands then.
TEST(DespatchStockQuestions, TheBatchChoiceWaitsWithTheDocumentRolledBack) {
  struct Case {
    const char* name;
    Way way;
    const char* argument;
  };
  for (const Case& c : {Case{"F6", Way::whole, ""}, Case{"F7", Way::by_line, ""}, Case{"bulk", Way::bulk, "B,,"}}) {
    SCOPED_TRACE(c.name);
    const despatch_fixture::DespatchCompany company(batch_order_company(true), "desp-batch-choice");
    fixture::ChildAtTerminal child(despatch_in(company.path(), c.argument));
    ASSERT_TRUE(child.started());
    ASSERT_NO_FATAL_FAILURE(despatch_order_with(child, c.way));
    ASSERT_NO_FATAL_FAILURE(choose_the_second_batch_after_a_receipt(child, company));
    // Asked once: the despatch run again takes the answer given.
    if (c.way == Way::by_line) {
      ASSERT_TRUE(child.shows("despatched in full"));
      child.type(key_f9);
    }
    if (c.way != Way::bulk) {
      ASSERT_TRUE(child.shows("Order number"));
      child.type(key_f1);
    }
    EXPECT_EQ(child.exit_code(), exit_status::done);
    for (const auto& [number, despatched] : {std::pair{1, 1.0}, {2, 2.0}}) {
      EXPECT_DOUBLE_EQ(line_of(company, number).qty_despatched, despatched) << number;
      EXPECT_EQ(line_of(company, number).order_line_status[0], 'D') << number;
    }
    EXPECT_DOUBLE_EQ(stock_of(company, "P2").qty_in_stock, 9);
    EXPECT_DOUBLE_EQ(stock_of(company).qty_in_stock, 23) << "20, 5 received meanwhile, 2 issued";
    EXPECT_EQ(fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m")).size(), 2u) << "one history row an issue";
    ASSERT_NO_FATAL_FAILURE(fixture::expect_the_second_batch_issued(company.file("st/stque.m"), "01P1"));
    stque_rec plain{};
    char plain_key[121] = "01P2                  000001";
    ASSERT_TRUE(fixture::read_row(company.file("st/stque.m"), plain_key, &plain, sizeof plain));
    EXPECT_DOUBLE_EQ(plain.qty_free, 4);
    EXPECT_EQ(header_of(company).status[0], '7');
  }
}

// "Not now" at the batch choice refuses the issue as before: nothing of the
// line goes (told once), and F8 at the part-despatch question leaves the
// order open, its stock and its batches as they were.
TEST(DespatchStockQuestions, NotNowAtTheBatchChoiceLeavesTheOrderAsItWas) {
  const despatch_fixture::DespatchCompany company(batch_order_company(false), "desp-batch-not-now");
  fixture::ChildAtTerminal child(despatch_in(company.path(), ""));
  ASSERT_TRUE(child.started());
  ASSERT_NO_FATAL_FAILURE(despatch_order_with(child, Way::whole));
  ASSERT_TRUE(child.shows("F8 Choose on screen"));
  child.type(key_f1);
  ASSERT_TRUE(child.shows("Not enough stock"));
  child.type("\r");
  ASSERT_TRUE(child.shows("part despatched"));
  child.type(key_f8);
  ASSERT_TRUE(child.shows("Press Enter"));
  child.type("\r");
  ASSERT_TRUE(child.shows("Order number"));
  child.type(key_f1);
  EXPECT_EQ(child.exit_code(), exit_status::done);
  EXPECT_DOUBLE_EQ(line_of(company).qty_despatched, 0);
  EXPECT_DOUBLE_EQ(stock_of(company).qty_in_stock, 20);
  EXPECT_TRUE(fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m")).empty());
  EXPECT_EQ(header_of(company).status[0], '6');
  for (const char* record : {"01P1                  000001", "01P1                  000002"}) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", record);
    stque_rec row{};
    ASSERT_TRUE(fixture::read_row(company.file("st/stque.m"), key, &row, sizeof row));
    EXPECT_DOUBLE_EQ(row.qty_free, row.qty_remaining) << record;
  }
}

// A question of the automatic issue: P1's only batch is not yet inspected
// and inspection warns. "take_uninspected" waits with the order's document
// rolled back (another user takes the stock row meanwhile); F9 takes the
// batch, and the despatch run again issues it once. Asked alike on the
// screen (F6, the issue automatic) and in the named run "N", whose lines go
// without the operator but whose stock questions are asked.
TEST(DespatchStockQuestions, UninspectedStockIsAgreedWithTheDocumentRolledBack) {
  std::string text = "system STINSPECT \"WARNING\"\n" + batch_order_company(false);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"  602 \"B\"\n", "  602 \"N\"\n"},
                                 {"  qty_free 5.0\n  unit_cost 6.0\n  inspected \"Y\"\nrow\n  queue_key \"01P1 ",
                                  "  qty_free 5.0\n  unit_cost 6.0\n  inspected \"N\"\nrow\n  queue_key \"01P1 "},
                                 {"  qty_free 3.0\n  unit_cost 6.0\n  inspected \"Y\"\n",
                                  "  qty_free 3.0\n  unit_cost 6.0\n  inspected \"N\"\n"}})
    text.replace(text.find(from), from.size(), to);
  for (const char* argument : {"", "N,0000000100,"}) {
    SCOPED_TRACE(argument);
    const despatch_fixture::DespatchCompany company(text, "desp-uninspected");
    fixture::ChildAtTerminal child(despatch_in(company.path(), argument));
    ASSERT_TRUE(child.started());
    const bool screen = argument[0] == '\0';
    if (screen) {
      ASSERT_NO_FATAL_FAILURE(despatch_order_with(child, Way::whole, key_f9));
    }
    ASSERT_TRUE(child.shows("not yet inspected?"));
    stock_rec meanwhile{};
    EXPECT_GE(fixture::read_locked_when_free(company.file("st/stock.m"), "01P1                  ", meanwhile), 0)
        << "the stock row is free while the question waits";
    child.type(key_f9);
    if (screen) {
      ASSERT_TRUE(child.shows("Order number"));
      child.type(key_f1);
    }
    EXPECT_EQ(child.exit_code(), exit_status::done);
    EXPECT_DOUBLE_EQ(line_of(company).qty_despatched, 2);
    EXPECT_DOUBLE_EQ(stock_of(company).qty_in_stock, 18);
    EXPECT_EQ(fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m")).size(), 1u);
    char key[121] = "01P1                  000001";
    stque_rec first{};
    ASSERT_TRUE(fixture::read_row(company.file("st/stque.m"), key, &first, sizeof first));
    EXPECT_DOUBLE_EQ(first.qty_free, 3) << "the first batch in the queue, taken once";
    EXPECT_EQ(header_of(company).status[0], '7');
  }
}

// A notice the stock library holds back while the document is open (line
// 1's issue cut to the 5 its queue holds) is told as the document is rolled
// back to ask line 2's batch choice, and not again once the despatch run
// again with the answer has committed.
TEST(DespatchStockQuestions, ANoticeMetBeforeTheQuestionIsToldOnce) {
  std::string text = batch_order_company(true);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"  618 10.0\n  626 1.0\n",
                                                                     "  618 10.0\n  626 6.0\n"},
                                 {"  202 1.0\n  210 1.0\n  234 10.0\n  250 10.0\n  507 1.0\n  515 1.0\n",
                                  "  202 6.0\n  210 6.0\n  234 10.0\n  250 60.0\n  507 6.0\n  515 6.0\n"}})
    text.replace(text.find(from), from.size(), to);
  const despatch_fixture::DespatchCompany company(text, "desp-notice-once");
  fixture::ChildAtTerminal child(despatch_in(company.path(), ""));
  ASSERT_TRUE(child.started());
  ASSERT_NO_FATAL_FAILURE(despatch_order_with(child, Way::whole));
  ASSERT_TRUE(child.shows("Not all of 01P2"));
  child.type("\r");
  ASSERT_NO_FATAL_FAILURE(choose_the_second_batch_after_a_receipt(child, company));
  // The despatch's own notice follows the commit, the cut issue not again.
  ASSERT_TRUE(child.shows("Not enough stock of 01P2"));
  child.type("\r");
  ASSERT_TRUE(child.shows("part despatched"));
  child.type(key_f3);
  ASSERT_TRUE(child.shows("Order number"));
  child.type(key_f1);
  EXPECT_EQ(child.exit_code(), exit_status::done);
  EXPECT_DOUBLE_EQ(line_of(company, 1).qty_despatched, 5);
  EXPECT_DOUBLE_EQ(line_of(company, 2).qty_despatched, 2);
  EXPECT_DOUBLE_EQ(stock_of(company, "P2").qty_in_stock, 5) << "issued once";
}

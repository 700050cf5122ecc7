// The step loop of a credit reclaim: a stock line that a step finishes is
// compared with the line it credits; F1 there enters it again from row 7,
// F9 stores it. A plain credit note is finished at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/tests/credit_line_fixture.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::vector<line_step_id> steps_run;

// Every step records itself and finishes the line.
int finishes(order_ctx*, line_ctx*, stock_context*) { return -99; }
line_step_fn recorded(line_step_id step) {
  steps_run.push_back(step);
  return finishes;
}

// A step that stores the line in the row's transaction, its description
// marked; it finishes the line.
int stores_the_line(order_ctx* order, line_ctx* line, stock_context*) {
  if (!line_transaction_begin()) return -1;
  std::string key = opdet_key("CN1", 1);
  opdet_rec row{};
  if (dbi_read(order->files->opdet, readmode::exact, key.data(), 1, lockflag::lock, &row, sizeof row) < 0) return -1;
  set_row_text(row.description, "STORED");
  if (dbi_rewrt(order->files->opdet, &row, sizeof row, 1) < 0) return -1;
  line->line = row;
  return -99;
}
line_step_fn storing(line_step_id) { return stores_the_line; }

// The same, with the line's allocation added to its stock row, rewritten
// from the copy in hand as the line's store rewrites it, the row then let
// go as the store lets it go.
int stores_line_and_stock(order_ctx* order, line_ctx* line, stock_context* work) {
  if (stores_the_line(order, line, work) != -99) return -1;
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", work->key);
  if (ARead(order->files->stock, 1, key, 1, 0, nullptr, 0) < 0) return -1;
  work->row.allocated_qty += 2;
  if (ARewrite(order->files->stock, &work->row, sizeof work->row, 1) < 0) return -1;
  dbi_unlock(order->files->stock, 0);
  return -99;
}
line_step_fn storing_stock(line_step_id) { return stores_line_and_stock; }

std::string reclaim_company() {
  std::string tables(ledger_currency);
  tables += "system LEGALPAPER \"NONE\"\ntable opdet.m\ntable ophead.m\ntable stock.m\ntable cevat.m\n";
  return tables + "table slcust.m\n";
}

}  // namespace

// The comparison window waits with nothing of the row held: another user
// reads the line free and as it was. F9 stores the line again with the
// accepted credit, in the row's transaction.
// A bundle line is compared the same way: its store, which begins the
// row's transaction itself once its review is answered, takes the review as
// answered when it stores the line again.
TEST(CreditReclaimSteps, TheComparisonWaitsWithNothingHeld) {
  for (const char type : {'P', 'B'}) {
    SCOPED_TRACE(type);
    fixture::RunCompany company(reclaim_company(), "credit_reclaim_unheld");
    opdet_rec line = credited_line();
    line.line_type[0] = type;
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    fixture::ChildAtTerminal child([line] {
      OrderContexts c(order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, 2);
      set_row_text(c.header.order_no, "CN1");
      c.currency.stock_value_decimals = 2;
      c.line.line = line;
      c.line.reading = -1;
      stock_context work{};
      line_transaction_arm(true);
      if (run_step_column(&c.order, &c.line, &work, credit_note_steps(), 1, storing) != -99) return 10;
      if (!line_transaction_open() || !line_transaction_commit()) return 11;
      const opdet_rec stored = stored_line("CN1", 1);
      if (field_text(stored.description, 22) != "STORED") return 12;
      if (stored.reclaim_code[0] != ' ') return 13;
      return 20;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("Credited"));
    std::string key = opdet_key("CN1", 1);
    opdet_rec meanwhile{};
    int status = dbstatus::locked;
    for (int tries = 0; tries < 20 && status == dbstatus::locked; ++tries) {
      status = fixture::read_locked_meanwhile(company.file("op/opdet.m"), key.c_str(), meanwhile);
      if (status == dbstatus::locked) usleep(100000);
    }
    EXPECT_GE(status, 0) << "the line is free while the window waits";
    EXPECT_EQ(field_text(meanwhile.description, 22), "") << "nothing stored stands while the window waits";
    EXPECT_NE(meanwhile.reclaim_code[0], 'X');
    child.type("\033[20~");  // F9: the figures are the credited line's
    ASSERT_TRUE(child.shows("Same analysis codes"));
    child.type("\033[20~");  // F9 accepts
    EXPECT_EQ(child.exit_code(), 20);
  }
}

// The row stored again once the window is answered takes its stock row as
// another user left it meanwhile: the copy read with its lock at entry was
// let go at the store, so it is read again with its lock, and the other
// user's change stands beside the line's.
TEST(CreditReclaimSteps, AStoreAgainTakesTheStockRowAsItStandsNow) {
  fixture::RunCompany company(reclaim_company(), "credit_reclaim_stock_again");
  const opdet_rec line = credited_line();
  ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
  stock_rec stock{};
  set_stock_key(stock, "01", "A");
  stock.qty_in_stock = 10;
  ASSERT_TRUE(fixture::write_row(company.file("st/stock.m"), &stock, sizeof stock));
  fixture::ChildAtTerminal child([line] {
    OrderContexts c(order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods, 2);
    set_row_text(c.header.order_no, "CN1");
    c.currency.stock_value_decimals = 2;
    module_switches modules{-1, 0, 0};
    c.order.modules = &modules;
    c.files.stock = FileHandle(stock_file, 2);
    c.line.line = line;
    c.line.reading = -1;
    stock_context work{};
    set_stock_key(work.key, "01", "A");
    if (oi_lock_stock(c.files.stock, &work.row, work.key, 1) != 1) return 9;  // as the product step reads it
    line_transaction_arm(true);
    if (run_step_column(&c.order, &c.line, &work, credit_note_steps(), 1, storing_stock) != -99) return 10;
    if (!line_transaction_open() || !line_transaction_commit()) return 11;
    return 20;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("Credited"));
  const int other = dbi_open(company.file("st/stock.m").c_str(), 2, 0, 0);
  ASSERT_GE(other, 0);
  char key[121] = "01A                   ";
  stock_rec meanwhile{};
  ASSERT_GE(dbi_read(other, 1, key, 1, 1, &meanwhile, sizeof meanwhile), 0) << "the stock row is free";
  meanwhile.qty_in_stock = 15;
  ASSERT_GE(dbi_rewrt(other, &meanwhile, sizeof meanwhile, 1), 0);
  dbi_close(other, 0);
  child.type("\033[20~");
  ASSERT_TRUE(child.shows("Same analysis codes"));
  child.type("\033[20~");
  EXPECT_EQ(child.exit_code(), 20);
  stock_rec stored{};
  ASSERT_TRUE(fixture::read_row(company.file("st/stock.m"), "01A                   ", &stored, sizeof stored));
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 15) << "the other user's change stands";
  EXPECT_DOUBLE_EQ(stored.allocated_qty, 2) << "the line's allocation is made once";
}

TEST(CreditReclaimSteps, AStoredStockLineIsComparedWithTheLineItCredits) {
  const struct {
    const char* name;
    unsigned mode;
    const char* keys;
    std::vector<line_step_id> steps;
  } cases[] = {
      {"credit reclaim, F1 then F9", order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods,
       "<F1>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>5%<F9>\n",
       {line_step_id::product, line_step_id::value_entry}},
      {"credit note", order_mode::direct_invoice | order_mode::credit_note, "", {line_step_id::product}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    steps_run.clear();
    std::string tables(ledger_currency);
    tables += "system LEGALPAPER \"NONE\"\ntable opdet.m\ntable ophead.m\ntable stock.m\ntable cevat.m\n";
    tables += "table slcust.m\n";
    fixture::RunCompany company(tables, "credit_reclaim_steps", std::vector<std::string>{}, t.keys);
    OrderContexts c(t.mode, 2);
    set_row_text(c.header.order_no, "CN1");
    c.currency.stock_value_decimals = 2;
    const opdet_rec line = credited_line();
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), &line, sizeof line));
    c.line.line = line;
    c.line.reading = -1;
    stock_context work{};
    EXPECT_EQ(run_step_column(&c.order, &c.line, &work, credit_note_steps(), 1, recorded), -99);
    EXPECT_EQ(steps_run, t.steps);
  }
}

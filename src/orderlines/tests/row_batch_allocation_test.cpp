// A line's batch allocation question ("list_balloc") and its screen wait
// with the row's transaction rolled back: the operator chooses on the rows
// as the row's work left them, nothing of the stock locked or changed, and
// the row stored again applies the choice - or asks again when stock
// chosen has gone meanwhile.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_store/line_store_stock.h"
#include "src/orderlines/tests/row_in_child.h"
#include "src/stock/queues/queue_records.h"
#include "tools/child_at_terminal.h"
#include "tools/order_stock_fixture.h"
#include "tools/read_when_free.h"
#include "tools/run_company.h"
#include "tools/table_rows.h"
#include "tools/test_rows.h"

namespace {

using S = line_step_id;

const char* const kF1 = "\033OP";
const char* const kF9 = "\033[20~";

// The operator's entry of the row, then a store that takes the stock row
// (the row's allocation on it) and allocates the line's batches.
int operator_calls = 0;
int batch_runs = 0;
int operator_step(order_ctx*, line_ctx*, stock_context*) { return operator_calls++ == 0 ? 1 : -1; }
int batch_store(order_ctx* order, line_ctx* line, stock_context* work) {
  ++batch_runs;
  if (!line_transaction_begin()) return -4;
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", work->key);
  if (dbi_read(order->files->stock, 1, key, 1, 1, &work->row, sizeof work->row) < 0) return -4;
  work->row.allocated_qty += line->line.qty_allocated;
  if (dbi_rewrt(order->files->stock, &work->row, sizeof work->row, 1) < 0) return -4;
  return oi_batch_allocate(&line->line, work, order->header->order_no, order->files->stock, 0, 0,
                           line->line.qty_allocated, 0, work->key, work->key, "20/12/26")
             ? 1
             : -4;
}
constexpr line_step_id rows[][line_step_columns] = {
    {S::details, S::none, S::none, S::none, S::none},
    {S::allocate, S::none, S::none, S::none, S::none},
    {S::end, S::none, S::none, S::none, S::none},
};
constexpr line_step_table table{rows, 3};
line_step_fn resolve(line_step_id step) {
  switch (step) {
    case S::details: return operator_step;
    case S::allocate: return batch_store;
    case S::end: return linestep_end;
    default: return nullptr;
  }
}

std::string run_company_text() { return row_in_child::run_company_text(order_stock::company_text("FIFO")); }

void add_queue_row(const std::string& path, const char* seq, double quantity) {
  stque_rec row{};
  std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s%-6.6s", "01WIDGET", seq);
  row.qty_remaining = row.qty_free = quantity;
  row.unit_cost = 5;
  std::snprintf(row.inspected, sizeof row.inspected, "Y");
  const int handle = dbi_open(path.c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

std::string queue_key(const char* seq) {
  char key[64];
  std::snprintf(key, sizeof key, "%-22.22s%-6.6s", "01WIDGET", seq);
  return key;
}

// Another user takes quantity off a queue record's free stock.
void take_meanwhile(const std::string& path, const char* seq, double quantity) {
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%s", queue_key(seq).c_str());
  stque_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
  row.qty_free -= quantity;
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
}

// Another user allocates quantity of a queue record to the line itself.
void allocate_meanwhile(const std::string& queue_path, const std::string& rows_path, const char* seq,
                        double quantity) {
  take_meanwhile(queue_path, seq, quantity);
  stalloc_rec row{};
  std::snprintf(row.queue_key, 44, "%-28.28s%-15.15s", queue_key(seq).c_str(), "S000101       1");
  row.qty_allocated = quantity;
  const int handle = dbi_open(rows_path.c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

}  // namespace

// While the question and the allocation screen wait, another user can take
// the stock row the row changed and the queue records the screen allocates
// from, and finds them as they were; F9 allocates the rest (automatically,
// in queue order) on the screen, F1 leaves it, and the row is stored once,
// the allocation with it. Stock taken meanwhile from a record the screen
// chose, or allocated to the line itself, sends the row back to the
// question: asked again, the choice is made on the rows as they then
// stand.
TEST(LineBatchAllocation, TheScreenWaitsWithNothingHeldAndItsChoiceIsStoredWithTheRow) {
  struct Case {
    const char* name;
    const char* tag;
    double taken;      // from 000001 while the screen waits
    double allocated;  // of 000002 to the line meanwhile
    int asked;
    const char* shown_again;  // of the screen asked again, once F9 allocated
    double free_first, free_second;
  };
  for (const Case& c : {Case{"stock as it was", "free", 0, 0, 1, "", 0, 6},
                        Case{"stock taken meanwhile", "taken", 4, 0, 2, "8.00", 0, 2},
                        Case{"line allocated meanwhile", "allocated", 0, 4, 2, "6.00", 0, 6}}) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(run_company_text(), std::string("batch_alloc_") + c.tag);
    const std::string stock_path = company.file("st/stock.m");
    const std::string queue_path = company.file("st/stque.m");
    add_queue_row(queue_path, "000001", 6);
    add_queue_row(queue_path, "000002", 10);
    fixture::ChildAtTerminal child([&] {
      const int handle = row_in_child::open_stock(stock_path);
      if (handle < 0) return 9;
      order_stock::Order o(handle, order_mode::load_orders, "FIFO");
      o.quantities(10, 10);
      operator_calls = batch_runs = 0;
      line_transaction_arm(true);
      if (run_step_column(&o.order, &o.line, &o.stock, table, 0, resolve) > -50) return 10;
      if (batch_runs != c.asked + 1) return 11;
      if (!line_transaction_open() || !line_transaction_commit()) return 12;
      line_transaction_arm(false);
      return 20;
    });
    ASSERT_TRUE(child.started());
    for (int asked = 1; asked <= c.asked; ++asked) {
      SCOPED_TRACE(asked);
      ASSERT_TRUE(child.shows("Allocate batches now"));
      stock_rec stock{};
      EXPECT_GE(fixture::read_locked_when_free(stock_path, "01WIDGET              ", stock), 0)
          << "the stock row is free while the question waits";
      EXPECT_DOUBLE_EQ(stock.allocated_qty, 0);
      child.type(kF9);
      ASSERT_TRUE(child.shows("Allocate the rest"));
      child.type(kF9);
      // The enquiry again, with what the screen allocated: all of 000001
      // and the rest from 000002.
      ASSERT_TRUE(child.shows(asked == 1 ? "4.00" : c.shown_again));
      stque_rec record{};
      EXPECT_GE(fixture::read_locked_when_free(queue_path, queue_key("000001").c_str(), record), 0)
          << "the queue record is free while the screen waits";
      EXPECT_DOUBLE_EQ(record.qty_free, asked == 1 ? 6 : 6 - c.taken) << "nothing allocated stands meanwhile";
      if (asked == 1 && c.taken > 0) take_meanwhile(queue_path, "000001", c.taken);
      if (asked == 1 && c.allocated > 0)
        allocate_meanwhile(queue_path, company.file("st/stalloc.m"), "000002", c.allocated);
      child.type(kF1);
    }
    EXPECT_EQ(child.exit_code(), 20);
    stque_rec first{}, second{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_queue(queue_path, "01WIDGET", "000001", &first));
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_queue(queue_path, "01WIDGET", "000002", &second));
    EXPECT_DOUBLE_EQ(first.qty_free, c.free_first);
    EXPECT_DOUBLE_EQ(second.qty_free, c.free_second);
    double allocated = 0;
    int lines = 0;
    for (const stalloc_rec& row : fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m"))) {
      EXPECT_EQ(std::string(row.alloc_ref, 15), "S000101       1");
      allocated += row.qty_allocated;
      ++lines;
    }
    EXPECT_DOUBLE_EQ(allocated, 10);
    EXPECT_EQ(lines, 2);
    stock_rec stored{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(stock_path, "01WIDGET", &stored));
    EXPECT_DOUBLE_EQ(stored.allocated_qty, 10) << "the row stored once";
  }
}

namespace {

// With DA0651 the order is committed before a line's batches are allocated
// (line_cost_queue_allocation): the step takes the header and hands over.
int committed_runs = 0;
int committed_store(order_ctx* order, line_ctx* line, stock_context* work) {
  ++committed_runs;
  if (!line_transaction_begin()) return -4;
  char key[121] = "000101    ";
  if (ARead(order->files->ophead, 1, key, 1, 1, order->header, sizeof *order->header) < 0) return -4;
  std::snprintf(key, sizeof key, "%-22.22s", work->key);
  if (dbi_read(order->files->stock, 1, key, 1, 0, &work->row, sizeof work->row) < 0) return -4;
  line_cost_queue_allocation(order, line, work);
  return 1;
}
line_step_fn resolve_committed(line_step_id step) {
  return step == S::allocate ? committed_store : resolve(step);
}

}  // namespace

// Once the order is committed the row cannot be stored again: the question
// and the screen wait with the allocation's own transaction rolled back -
// another user can take the order's header meanwhile - and only the
// allocation is run again, in a new transaction, with the choice. A line
// another user cut meanwhile is asked for again: the choice made for 10
// once stood for a line of 8 - a line new to the row, stored by its commit,
// as much as one the row read.
TEST(LineBatchAllocation, AfterTheOrdersCommitOnlyTheAllocationIsRunAgain) {
  const std::string header_tables = R"(table ophead.m
row
order_no "000101"
status "5"
table opaudd.m
table opaud.m
table opaudr.m
table opdet.m
row
order_no "000101"
lineno "   1"
16 "P"
18 "01"
22 "WIDGET"
qty_ordered 10.0
qty_allocated 10.0
)";
  const struct {
    const char* name;
    double cut_to;  // the line's quantity another user gives it meanwhile; 0 none
    int asked;
    double allocated, free_second;
    int reading;  // 0 a line new to the row, stored by the order's commit
  } cases[] = {{"line as it was", 0, 1, 10, 6, 1},
               {"line cut meanwhile", 8, 2, 8, 8, 1},
               {"new line cut meanwhile", 8, 2, 8, 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = run_company_text();
    text += header_tables;
    fixture::RunCompany company(text, std::string("batch_alloc_committed_") + std::to_string(&c - cases), {"DA0651"});
    const std::string stock_path = company.file("st/stock.m");
    const std::string queue_path = company.file("st/stque.m");
    const std::string header_path = company.file("op/ophead.m");
    add_queue_row(queue_path, "000001", 6);
    add_queue_row(queue_path, "000002", 10);
    fixture::ChildAtTerminal child([&] {
      const int handle = row_in_child::open_stock(stock_path);
      if (handle < 0) return 9;
      order_stock::Order o(handle, order_mode::load_orders, "FIFO");
      o.files.ophead = FileHandle(ophead_file, 2);
      o.files.opdet = FileHandle(opdet_file, 2);
      o.line.reading = c.reading;
      o.quantities(10, 10);
      operator_calls = committed_runs = 0;
      line_transaction_arm(true);
      if (run_step_column(&o.order, &o.line, &o.stock, table, 0, resolve_committed) > -50) return 10;
      if (committed_runs != 1) return 11;
      if (!dbi_in_transaction() || dbi_commitx() < 0) return 12;
      line_transaction_arm(false);
      return 20;
    });
    ASSERT_TRUE(child.started());
    for (int asked = 1; asked <= c.asked; ++asked) {
      SCOPED_TRACE(asked);
      ASSERT_TRUE(child.shows("Allocate batches now")) << child.exit_code();
      ophead_rec header{};
      EXPECT_GE(fixture::read_locked_when_free(header_path, "000101    ", header), 0)
          << "the order's header is free while the question waits";
      child.type(kF9);
      ASSERT_TRUE(child.shows("Allocate the rest"));
      child.type(kF9);
      ASSERT_TRUE(child.shows(asked == 1 ? "4.00" : "2.00"));
      stque_rec record{};
      EXPECT_GE(fixture::read_locked_when_free(queue_path, queue_key("000001").c_str(), record), 0);
      EXPECT_DOUBLE_EQ(record.qty_free, 6);
      if (asked == 1 && c.cut_to > 0) {
        const int lines = dbi_open(company.file("op/opdet.m").c_str(), 2, 0, 0);
        ASSERT_GE(lines, 0);
        char key[121] = "000101       1";
        opdet_rec line{};
        // Once the child has let the line go.
        ASSERT_GE(fixture::read_locked_when_free(company.file("op/opdet.m"), key, line), 0);
        ASSERT_GE(dbi_read(lines, readmode::exact, key, 1, lockflag::lock, &line, sizeof line), 0);
        line.qty_ordered = line.qty_allocated = c.cut_to;
        ASSERT_GE(dbi_rewrt(lines, &line, sizeof line, 1), 0);
        dbi_unlock(lines, 0);
        dbi_close(lines, 0);
      }
      child.type(kF1);
    }
    EXPECT_EQ(child.exit_code(), 20);
    stque_rec first{}, second{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_queue(queue_path, "01WIDGET", "000001", &first));
    EXPECT_DOUBLE_EQ(first.qty_free, 0);
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_queue(queue_path, "01WIDGET", "000002", &second));
    EXPECT_DOUBLE_EQ(second.qty_free, c.free_second);
    double allocated = 0;
    for (const stalloc_rec& row : fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m")))
      allocated += row.qty_allocated;
    EXPECT_DOUBLE_EQ(allocated, c.allocated);
  }
}

// Questions of a line's stock work that decide what the row writes wait with
// the row's transaction rolled back: the row loop asks them, then stores the
// row again from the step that began its transaction, with the answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/orderlines/allocation_step/allocation_step.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/rows/bin_tables.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/orderlines/tests/row_in_child.h"
#include "tools/child_at_terminal.h"
#include "tools/invoice_entry_terminal.h"
#include "tools/read_when_free.h"
#include "tools/order_stock_fixture.h"
#include "tools/run_company.h"
#include "tools/table_rows.h"
#include "tools/test_rows.h"

namespace {

using S = line_step_id;

constexpr std::uint32_t kCredit = order_mode::direct_invoice | order_mode::credit_note;

// The operator's entry of the row (row 0): on first on, back to the array
// (-1) when the row comes back to it; two steps of nothing, the allocation
// step, then the line is finished.
int operator_calls = 0;
int allocations = 0;
int operator_step(order_ctx*, line_ctx*, stock_context*) { return operator_calls++ == 0 ? 1 : -1; }
int counted_allocation(order_ctx* order, line_ctx* line, stock_context* work) {
  ++allocations;
  return linestep_allocate(order, line, work);
}
constexpr line_step_id rows[][line_step_columns] = {
    {S::details, S::none, S::none, S::none, S::none},  {S::skip, S::none, S::none, S::none, S::none},
    {S::skip, S::none, S::none, S::none, S::none},     {S::allocate, S::none, S::none, S::none, S::none},
    {S::end, S::none, S::none, S::none, S::none},
};
constexpr line_step_table table{rows, 5};
line_step_fn resolve(line_step_id step) {
  switch (step) {
    case S::details: return operator_step;
    case S::skip: return linestep_skip;
    case S::allocate: return counted_allocation;
    case S::end: return linestep_end;
    default: return nullptr;
  }
}

int run_row(order_stock::Order& o, line_step_fn (*steps)(line_step_id) = resolve) {
  operator_calls = allocations = 0;
  line_transaction_arm(true);
  return run_step_column(&o.order, &o.line, &o.stock, table, 0, steps);
}

const std::string kProjects = R"(system PR_INSTAL "YES"
table stresrv.m
table stockrv.m
table strsvaud.m
table stkhstsr.m
)";

std::string project_company() {
  std::string text = row_in_child::run_company_text(order_stock::company_text("FIFO", kProjects));
  const std::string off = "system PR_INSTAL \"NO\"\n";
  text.erase(text.find(off), off.size());
  return text;
}

// In the child: the row run to its end, its allocation step run twice (the
// question put off, then answered), and committed: 20, else the step that
// failed (10 not finished, 11 the allocations, 12 the commit).
int row_stored_and_committed(order_stock::Order& o) {
  if (run_row(o) > -50) return 10;  // not finished
  if (allocations != 2) return 11;
  if (!line_transaction_open() || !line_transaction_commit()) return 12;
  line_transaction_arm(false);
  return 20;
}

// In the child: a credit line of 2 raised (for the project where one is
// given), its row stored as row_stored_and_committed tells; 9 when the
// stock table could not be opened.
int credit_row_stored(const std::string& stock_path, const char* project = "") {
  const int handle = row_in_child::open_stock(stock_path);
  if (handle < 0) return 9;
  order_stock::Order o(handle, kCredit, "FIFO");
  order_stock::raise_credit_line(o);
  if (*project) std::snprintf(o.line.project_text, sizeof o.line.project_text, "%s", project);
  return row_stored_and_committed(o);
}

}  // namespace

// "return_to_res" waits with nothing of the row held: another user takes
// the stock row's lock while it stands, and nothing was received. F9 puts
// the 2 back into the project's reservation, F1 receives them free; either
// way the row is stored once, in its transaction.
TEST(LineStockQuestions, TheReservationQuestionWaitsWithNothingHeld) {
  struct Case {
    const char* key;
    bool reserved;
  };
  for (const Case& c : {Case{"\033[20~", true}, Case{"\033OP", false}}) {
    SCOPED_TRACE(c.reserved ? "F9" : "F1");
    fixture::RunCompany company(project_company(), c.reserved ? "return_res_yes" : "return_res_no", {"DA0558"});
    const std::string stock_path = company.file("st/stock.m");
    fixture::ChildAtTerminal child([&] { return credit_row_stored(stock_path, "PROJ1"); });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("reservation of project PROJ1"));
    stock_rec meanwhile{};
    const int status = fixture::read_locked_when_free(stock_path, "01WIDGET              ", meanwhile);
    EXPECT_GE(status, 0) << "the stock row is free while the question waits";
    EXPECT_DOUBLE_EQ(meanwhile.qty_in_stock, 100) << "nothing received stands while the question waits";
    child.type(c.key);
    EXPECT_FALSE(child.shows("reservation of project PROJ1")) << "asked again";
    EXPECT_EQ(child.exit_code(), 20);
    stock_rec stored{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(stock_path, "01WIDGET", &stored));
    EXPECT_DOUBLE_EQ(stored.qty_in_stock, 102);
    const std::string reservations = fixture::table_rows_text(company.file("st/stresrv.m"));
    EXPECT_EQ(reservations.find("PROJ1") != std::string::npos, c.reserved) << reservations;
  }
}

// "must_ent_bin" is asked between two runs of the row: Enter stores the
// row again (the receipt tried once more), F1 gives up - the row run again
// gives up at the receipt, the line abandoned with nothing received.
TEST(LineStockQuestions, AReceiptWithoutABinIsTriedAgainByStoringTheRowAgain) {
  // Each try: the batch form (asked with the row rolled back) left with F1,
  // Enter at "receipt_reduced"; then
  // Enter at "must_ent_bin" tries again, F1 gives up.
  order_stock::Company company(order_stock::bins_required_text(), "row-no-bin",
                               "<F1>\n<ENTER>\n<ENTER>\n<F1>\n<ENTER>\n<F1>\n");
  order_stock::Order o(company.stock_handle, kCredit, "FIFO");
  order_stock::raise_credit_line(o);
  EXPECT_EQ(run_row(o), -1);
  line_transaction_arm(false);
  EXPECT_FALSE(dbi_in_transaction());
  // The form put off at each try, the tries, the run that gives up.
  EXPECT_EQ(allocations, 5);
  EXPECT_DOUBLE_EQ(o.line.line.qty_despatched, 2);
  EXPECT_DOUBLE_EQ(company.stored().qty_in_stock, 100);
  const std::string capture = company.capture();
  const std::size_t first = capture.find("a bin must be entered");
  ASSERT_NE(first, std::string::npos) << capture;
  const std::size_t second = capture.find("a bin must be entered", first + 1);
  ASSERT_NE(second, std::string::npos) << capture;
  EXPECT_EQ(capture.find("a bin must be entered", second + 1), std::string::npos) << capture;
  EXPECT_FALSE(company.locked_elsewhere());
}

namespace {

// Bins in full control, bin A1 active in warehouse 01.
std::string bin_company() { return row_in_child::run_company_text(order_stock::bins_required_text()); }

void add_bin(const std::string& path) {
  stkbin_rec bin{};
  std::memcpy(bin.warehouse, "01", 2);
  std::snprintf(bin.bin, sizeof bin.bin, "%-10.10s", "A1");
  bin.status[0] = 'A';
  std::memcpy(bin.priority, "   1", 4);
  std::snprintf(bin.description, sizeof bin.description, "%-20.20s", "Aisle one");
  const int handle = dbi_open(path.c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_GE(dbi_write(handle, &bin, sizeof bin, 0), 0);
  dbi_close(handle, 0);
}

}  // namespace

// The receipt's batch form met on the row's first store waits with the
// row's transaction rolled back, and so does the bin's status offer that
// its F9 leads to: another user takes the stock row's lock at both. The row
// is then stored once with the entries: the 2 come into bin A1, which is
// marked full (F4) or stays active (F1). In the master's transaction mode
// (DA0651) the form waits the same way.
TEST(LineStockQuestions, TheReceiptsBatchFormWaitsWithNothingHeld) {
  struct Case {
    const char* tag;
    const char* key;
    char status;
    std::vector<std::string> features;
  };
  for (const Case& c : {Case{"form_bin_full", "\033OS", 'F', {}}, Case{"form_bin_active", "\033OP", 'A', {}},
                        Case{"form_bin_deferred", "\033OS", 'F', {"DA0651"}}}) {
    SCOPED_TRACE(c.tag);
    fixture::RunCompany company(bin_company(), c.tag, c.features);
    const std::string stock_path = company.file("st/stock.m"), bin_path = company.file("st/stkbin.m");
    ASSERT_NO_FATAL_FAILURE(add_bin(bin_path));
    fixture::ChildAtTerminal child([&] { return credit_row_stored(stock_path); });
    ASSERT_TRUE(child.started());
    for (const char* waiting : {"Batch inspection", "Mark bin"}) {
      SCOPED_TRACE(waiting);
      ASSERT_TRUE(child.shows(waiting));
      stock_rec meanwhile{};
      EXPECT_GE(fixture::read_locked_when_free(stock_path, "01WIDGET              ", meanwhile), 0)
          << "the stock row is free while the form waits";
      EXPECT_DOUBLE_EQ(meanwhile.qty_in_stock, 100) << "nothing received stands while the form waits";
      child.type(waiting[0] == 'B' ? "\033OBA1\033[20~" : c.key);
    }
    EXPECT_EQ(child.exit_code(), 20);
    stock_rec stored{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(stock_path, "01WIDGET", &stored));
    EXPECT_DOUBLE_EQ(stored.qty_in_stock, 102);
    const std::string queue = fixture::table_rows_text(company.file("st/stque.m"));
    EXPECT_NE(queue.find("A1"), std::string::npos) << queue;
    stkbin_rec bin{};
    char key[121];
    std::snprintf(key, sizeof key, "%-2.2s%-10.10s", "01", "A1");
    ASSERT_TRUE(fixture::read_row(bin_path, key, &bin, sizeof bin));
    EXPECT_EQ(bin.status[0], c.status);
  }
}

// The bin chosen on the form is removed by another user before the row is
// stored again: the receipt does not go into it, the form is asked again,
// and F1 there, then F1 at "must_ent_bin", leave the line with nothing
// received.
TEST(LineStockQuestions, ABinRemovedMeanwhileAsksTheBatchFormAgain) {
  fixture::RunCompany company(bin_company(), "form_bin_removed");
  const std::string stock_path = company.file("st/stock.m"), bin_path = company.file("st/stkbin.m");
  ASSERT_NO_FATAL_FAILURE(add_bin(bin_path));
  fixture::ChildAtTerminal child([&] {
    const int handle = row_in_child::open_stock(stock_path);
    if (handle < 0) return 9;
    order_stock::Order o(handle, kCredit, "FIFO");
    order_stock::raise_credit_line(o);
    if (run_row(o) != -1) return 10;  // back to the operator
    return dbi_in_transaction() ? 11 : 20;
  });
  ASSERT_TRUE(child.started());
  const std::string f1 = "\033OP";
  ASSERT_TRUE(child.shows("Batch inspection"));
  child.type("\033OBA1\033[20~");
  ASSERT_TRUE(child.shows("Mark bin"));
  {
    const int handle = dbi_open(bin_path.c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    char key[121];
    std::snprintf(key, sizeof key, "%-2.2s%-10.10s", "01", "A1");
    stkbin_rec bin{};
    ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &bin, sizeof bin), 0);
    ASSERT_GE(dbi_erase(handle, 0), 0);
    dbi_close(handle, 0);
  }
  child.type("\033OS");  // F4: mark it full
  // The form comes back over itself, its bin cleared: F1 leaves it, Enter
  // acknowledges the short receipt, F1 gives up at the list.
  child.type(f1 + "\r");
  ASSERT_TRUE(child.shows("Give"));
  child.type(f1);
  EXPECT_EQ(child.exit_code(), 20);
  stock_rec stored{};
  ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(stock_path, "01WIDGET", &stored));
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 100);
  const std::string queue = fixture::table_rows_text(company.file("st/stque.m"));
  EXPECT_EQ(queue.find("A1"), std::string::npos) << queue;
}

namespace {

// The fixture's product serial-numbered.
std::string serial_company() {
  std::string text = row_in_child::run_company_text(order_stock::company_text("FIFO"));
  const std::string cost = "  average_cost 6.0\n";
  text.replace(text.find(cost), cost.size(), cost + "  serial_flag \"S\"\n");
  return text;
}

}  // namespace

// The serial numbers of the receipt are asked with the row's transaction
// rolled back, round by round (the question, the numbers typed after F8),
// another user taking the stock row's lock at each; the row is then stored
// once, receiving the numbers typed. A number typed again in a later round
// is refused there ("Repeated number"), as the entry refuses a repeat.
TEST(LineStockQuestions, TheReceiptsSerialNumbersAreAskedWithNothingHeld) {
  const std::string f8 = "\033[19~", f9 = "\033[20~", down = "\033OB";
  struct Step {
    const char* shown;
    std::string keys;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"both at once", {{"Generate the numbers", f8}, {"Quantity", "SN1" + down + "SN2" + f9}}},
      {"one a round, the first typed again",
       {{"Generate the numbers", f8},
        {"Quantity", "SN1" + f9},
        {"Generate the numbers", f8},
        {"Quantity", "SN1" + f9},
        {"Repeated number", "\r"},
        {"Generate the numbers", f8},
        {"Quantity", "SN2" + f9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(serial_company(), "serial_rounds");
    const std::string stock_path = company.file("st/stock.m");
    fixture::ChildAtTerminal child([&] { return credit_row_stored(stock_path); });
    ASSERT_TRUE(child.started());
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.shown);
      ASSERT_TRUE(child.shows(step.shown));
      stock_rec meanwhile{};
      EXPECT_GE(fixture::read_locked_when_free(stock_path, "01WIDGET              ", meanwhile), 0)
          << "the stock row is free while the question waits";
      child.type(step.keys);
    }
    EXPECT_EQ(child.exit_code(), 20);
    stock_rec stored{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(stock_path, "01WIDGET", &stored));
    EXPECT_DOUBLE_EQ(stored.qty_in_stock, 102);
    const std::string queue = fixture::table_rows_text(company.file("st/stque.m"));
    EXPECT_NE(queue.find("SN1"), std::string::npos) << queue;
    EXPECT_NE(queue.find("SN2"), std::string::npos) << queue;
  }
}

namespace {

// A store (it begins the row's transaction) that counts a line in and meets a question whose answer it
// writes into the line: the question is put off the first time, its answer
// taken when the row is stored again.
int stores = 0;
bool asked_in_transaction = true;
int store_meeting_a_question(order_ctx* order, line_ctx* line, stock_context*) {
  ++stores;
  if (!line_transaction_begin()) return -4;
  ++*order->open_lines;
  std::strcat(line->line.description, "+");
  int answer = 0;
  if (!line_question_answer("probe", &answer)) {
    if (!line_question_put_off_now()) return -4;
    line_question_put_off("probe", [] {
      asked_in_transaction = dbi_in_transaction();
      return 7;
    });
    return -4;  // back to the operator, as a refused store goes
  }
  return answer == 7 ? 1 : -4;
}
line_step_fn resolve_store(line_step_id step) {
  return step == S::allocate ? store_meeting_a_question : resolve(step);
}

}  // namespace

// The row stored again starts from the row as it stood before the step
// that began the transaction: the line, and the order's count of open
// lines, changed once; the question asked with no transaction open.
TEST(LineStockQuestions, TheRowStoredAgainStartsFromTheRowAsItStood) {
  order_stock::Company company(order_stock::company_text("FIFO"), "row-again");
  order_stock::Order o(company.stock_handle, kCredit, "FIFO");
  std::int32_t open_lines = 3;
  o.order.open_lines = &open_lines;
  stores = 0;
  asked_in_transaction = true;
  EXPECT_LT(run_row(o, resolve_store), -50);
  EXPECT_EQ(stores, 2);
  EXPECT_FALSE(asked_in_transaction);
  EXPECT_EQ(open_lines, 4);
  EXPECT_STREQ(o.line.line.description, "+");
  EXPECT_TRUE(line_transaction_open());
  EXPECT_TRUE(line_transaction_commit());
  line_transaction_arm(false);
}

namespace {

std::string erasure_company() {
  using namespace invoice_entry_company;
  std::string text = company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + stock_p1_rows +
                          "table stresrv.m\ntable stockrv.m\ntable strsvaud.m\ntable stkhstsr.m\n"
                          "table opdetpr.m\nrow\n  line_key \"000011       1\"\n  project_code \"PROJ1\"\n",
                      "row\n  order_no \"000011\"\n  lineno \"   1\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P1\"\n"
                      "  66 \"EACH\"\n  218 2.0\n  250 10.0\n  266 5.0\n");
  const std::string off = "system PR_INSTAL \"NO\"\n";
  text.replace(text.find(off), off.size(), "system PR_INSTAL \"YES\"\n");
  // The stock comes back into FIFO queues, where a project's reservation is kept.
  const std::string queues = "system STLIFOFIFO \"\"\n";
  text.replace(text.find(queues), queues.size(), "system STLIFOFIFO \"FIFO\"\n");
  const std::string invoice = "order_no \"000011\"\n";
  text.replace(text.find(invoice), invoice.size(), invoice + "  519 \"01/03/25\"\n  541 \"N\"\n  545 \"Y\"\n  747 \"N\"\n");
  return text;
}

// Invoice 000011 accepted, its header and details; F5 on its line and F9 to
// erase it.
void erase_the_first_line(fixture::ChildAtTerminal& child) {
  ASSERT_TRUE(child.started());
  const std::string f5 = "\033[15~", f9 = "\033[20~";
  ASSERT_TRUE(child.shows("Invoice number"));
  child.type("000011" + f9);
  ASSERT_TRUE(child.shows("Accept"));
  child.type(f9);
  ASSERT_TRUE(child.shows("Price"));
  child.type(f9);
  ASSERT_TRUE(child.shows("Ship"));
  child.type(f9);
  ASSERT_TRUE(child.shows("Previous"));
  child.type(f5);
  ASSERT_TRUE(child.shows("record?"));
  child.type(f9);
}
}  // namespace

// F5 on a stored invoice line whose project has reservations: the line's
// stock comes back, and "return_to_res" waits with the erasure rolled back -
// another user takes the stock row's lock meanwhile and finds nothing
// received. The line is then erased once more with the answer, in one
// transaction: F9 puts the 2 back into the project's reservation, F1 takes
// them in free; either way the stock is 12 and the line gone.
TEST(LineStockQuestions, AnErasedLinesReservationQuestionWaitsWithNothingHeld) {
  for (const bool reserved : {true, false}) {
    SCOPED_TRACE(reserved ? "F9" : "F1");
    const fixture::RunCompany company(erasure_company(), reserved ? "erase_res_yes" : "erase_res_no", {"DA0558"});
    fixture::ChildAtTerminal child(fixture::invoice_entry_in(company.path()));
    ASSERT_NO_FATAL_FAILURE(erase_the_first_line(child));
    const std::string f1 = "\033OP", f9 = "\033[20~";
    ASSERT_TRUE(child.shows("reservation"));
    stock_rec meanwhile{};
    const int status = fixture::read_locked_when_free(company.file("st/stock.m"), "01P1                  ", meanwhile);
    EXPECT_GE(status, 0) << "the stock row is free while the question waits";
    EXPECT_DOUBLE_EQ(meanwhile.qty_in_stock, 10) << "nothing received stands while the question waits";
    child.type(reserved ? f9 : f1);
    // Out of the lines, the invoice suspended, out of the program.
    child.type(f1);
    ASSERT_TRUE(child.shows("Suspend"));
    child.type(f1 + f1);
    EXPECT_EQ(child.exit_code(), 0);
    stock_rec stored{};
    ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(company.file("st/stock.m"), "01P1", &stored));
    EXPECT_DOUBLE_EQ(stored.qty_in_stock, 12);
    opdet_rec line{};
    EXPECT_FALSE(fixture::read_row(company.file("op/opdet.m"), "000011       1", &line, sizeof line)) << "the line is erased";
    const std::string reservations = fixture::table_rows_text(company.file("st/stresrv.m"));
    EXPECT_EQ(reservations.find("PROJ1") != std::string::npos, reserved) << reservations;
  }
}

// F5 on a stored invoice line whose stock cannot come back without a bin:
// the "must_ent_bin" list waits with the erasure rolled back (another user
// takes the stock row's lock meanwhile); Enter erases the line again (the
// receipt tried once more), F1 at the second list gives up - the line stays
// and nothing was received.
TEST(LineStockQuestions, AnErasedLinesReceiptWithoutABinIsTriedAgain) {
  std::string text = erasure_company();
  const std::string none = "system STBINCTRL \"NONE\"\n";
  text.replace(text.find(none), none.size(), "system STBINCTRL \"FULL\"\ntable stkbin.m\n");
  const fixture::RunCompany company(text, "erase_no_bin");
  fixture::ChildAtTerminal child(fixture::invoice_entry_in(company.path()));
  ASSERT_NO_FATAL_FAILURE(erase_the_first_line(child));
  ASSERT_NO_FATAL_FAILURE(fixture::answer_both_bin_lists(child, company.file("st/stock.m")));
  const std::string f1 = "\033OP";
  ASSERT_TRUE(child.shows("Previous"));
  child.type(f1);
  ASSERT_TRUE(child.shows("Suspend"));
  child.type(f1 + f1);
  EXPECT_EQ(child.exit_code(), 0);
  stock_rec stored{};
  ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(company.file("st/stock.m"), "01P1", &stored));
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 10);
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), "000011       1", &line, sizeof line)) << "the line stays";
}

// An invoice line whose stock leaves from traced batches: "select_batches"
// and the batch screen wait with the row's transaction rolled back (another
// user takes the stock row's and the queue record's locks meanwhile), and
// the row stored again issues the batch chosen, once.
TEST(LineStockQuestions, TheBatchChoiceWaitsWithTheRowRolledBack) {
  std::string text = row_in_child::run_company_text(order_stock::company_text(
      "FIFO", "table stque.m\nrow\n  queue_key \"01WIDGET              000001\"\n  batch \"B1\"\n"
              "  qty_remaining 5.0\n  qty_free 5.0\n  unit_cost 6.0\n  inspected \"Y\"\n"
              "row\n  queue_key \"01WIDGET              000002\"\n  batch \"B2\"\n"
              "  qty_remaining 3.0\n  qty_free 3.0\n  unit_cost 6.0\n  inspected \"Y\"\n"));
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"system STBATINFO \"NO\"\n", "system STBATINFO \"YES\"\n"},
                                 {"  product \"WIDGET\"\n", "  product \"WIDGET\"\n  602 \"B\"\n"}})
    text.replace(text.find(from), from.size(), to);
  // The queue table named once, with its rows.
  const std::string empty_queue = "table stque.m\ntable stalloc.m\n";
  text.replace(text.find(empty_queue), empty_queue.size(), "table stalloc.m\n");
  fixture::RunCompany company(text, "row_batch_choice");
  const std::string stock_path = company.file("st/stock.m");
  fixture::ChildAtTerminal child([&] {
    const int handle = row_in_child::open_stock(stock_path);
    if (handle < 0) return 9;
    order_stock::Order o(handle, order_mode::direct_invoice, "FIFO");
    o.line.line.cost = 6;
    o.keep_summary(false);
    o.line.line.qty_despatched = 2;
    o.stock.line_kind = line_kind::stock_line;
    return row_stored_and_committed(o);
  });
  ASSERT_TRUE(child.started());
  ASSERT_NO_FATAL_FAILURE(fixture::choose_the_second_batch(child, stock_path, company.file("st/stque.m"), "01WIDGET"));
  EXPECT_FALSE(child.shows("Automatically")) << "asked again";
  EXPECT_EQ(child.exit_code(), 20);
  stock_rec stored{};
  ASSERT_NO_FATAL_FAILURE(row_in_child::read_stock(stock_path, "01WIDGET", &stored));
  EXPECT_DOUBLE_EQ(stored.qty_in_stock, 98);
  ASSERT_NO_FATAL_FAILURE(fixture::expect_the_second_batch_issued(company.file("st/stque.m"), "01WIDGET"));
}

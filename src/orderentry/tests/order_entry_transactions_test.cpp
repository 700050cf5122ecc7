// What order entry stores of an amended order always agrees with itself:
// the header's total, the customer's order balance and the stock's
// allocation and back orders follow the stored lines, whether the session
// ends at the completion prompt, is killed at any table change of an
// accepted line, or meets a row another user holds.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "tools/kill_points.h"
#include "tools/temp_dir.h"
#include "tools/key_blanks.h"

using namespace order_entry_company;

namespace {


constexpr long kMostKills = 200;

// Back orders on, C1 buying P1 from price list L at 10, and 19 of P1 in
// stock.
std::string transaction_company() {
  std::string text = priced_company_text("table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\n"
                                         "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
  const auto replace = [&text](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("system OPBACKORD \"NO\"\n", "system OPBACKORD \"YES\"\n");
  replace("qty_in_stock 100.0", "qty_in_stock 19.0");
  return text;
}

// Order 000043: one line of 23 of P1, 19 allocated and 4 on back order;
// the back order offered is declined and the order released.
const std::string first_order_keys =
    header_keys + "01\nP1<F9>\n23\n19<F9>\n<F9>\n<F9>\n<F1>\n" + "<F1>\n<F9>\n<F1>\n";

// The order read again and its only line taken up and made 24; then the
// lines left: the completion prompt follows (the back order offer first).
const std::string line_amended_keys = "000043<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<CLEAR>24<F9>\n<F9>\n<F9>\n";
const std::string amendment_keys = line_amended_keys + "<F1>\n";
const std::string completion_keys = "<F1>\n<F9>\n<F1>\n";

// What is stored of order 000043 and what hangs on it.
struct stored_order {
  bool found = false;
  std::vector<opdet_rec> lines;
  ophead_rec header{};
  double balance = 0;
  double allocated = 0;
  double back_ordered = 0;
};

stored_order read_order() {
  stored_order order;
  order.header = stored_header("000043", &order.found);
  order.lines = stored_lines("000043");
  order.balance = stored_customer().order_balance;
  const stock_rec stock = stored_stock();
  order.allocated = stock.allocated_qty;
  order.back_ordered = stock.back_order_qty;
  return order;
}

// The order agrees with itself: one line of 23 or 24, the header's total
// and the customer's balance its value, the stock allocating 19 and holding
// the rest on back order, the status that of a back-ordered order. The
// quantity found.
double expect_whole(const stored_order& order, const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_TRUE(order.found);
  if (order.lines.size() != 1) {
    ADD_FAILURE() << order.lines.size() << " lines";
    return 0;
  }
  const opdet_rec& line = order.lines[0];
  EXPECT_TRUE(line.qty_ordered == 23 || line.qty_ordered == 24) << line.qty_ordered;
  EXPECT_DOUBLE_EQ(line.value, line.qty_ordered * 10);
  EXPECT_DOUBLE_EQ(order.header.net_value, line.value);
  EXPECT_DOUBLE_EQ(order.balance, line.value);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 19);
  EXPECT_DOUBLE_EQ(order.allocated, 19);
  EXPECT_EQ(line.order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(order.back_ordered, line.qty_ordered - 19);
  EXPECT_STREQ(order.header.status, "4");
  return line.qty_ordered;
}

// The company's tables put back as they were at the snapshot.
}  // namespace

// The session ends at the completion prompt after the line was made 24 (the
// keystroke script runs out there): the line, the header's total, the
// balance and the back order stand together at 24.
TEST(OrderEntryTransactions, SessionEndingAtTheCompletionPromptLeavesTheOrderWhole) {
  const fixture::RunCompany company(transaction_company(), "oe-tx-prompt");
  const fixture::ProgramRun first = order_entry(company, first_order_keys);
  ASSERT_EQ(first.status, 0) << first.output << first.capture;
  EXPECT_EQ(expect_whole(read_order(), "after the first order"), 23);

  const fixture::ProgramRun amended = order_entry(company, amendment_keys);
  EXPECT_EQ(amended.status, exit_status::script_ended) << amended.output << amended.capture;
  EXPECT_NE(amended.capture.find("F6 Create back order"), std::string::npos) << amended.capture;
  EXPECT_EQ(expect_whole(read_order(), "ended at the completion prompt"), 24);
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
}

// The amendment killed before each table change it makes (the line, the
// stock, the header, the balance, each commit): once the next process has
// rolled back what the dead run left, the order is all at 23 or all at 24;
// run again, it is amended whole.
TEST(OrderEntryTransactions, KillAtEveryTableChangeOfAnAcceptedLine) {
  const fixture::RunCompany company(transaction_company(), "oe-tx-kill");
  ASSERT_EQ(order_entry(company, first_order_keys).status, 0);
  FileCloseAll();
  const fixture::KeptCompany snapshot(company.path(), "oe-tx-kill-snapshot");

  const fixture::TempDir count_dir("oe-tx-kill-count");
  const std::string counted = count_dir.file("steps.txt");
  const fixture::ProgramRun whole =
      fixture::run_suite(company.path(), "op:order_entry \"\"", amendment_keys + completion_keys,
                         std::string(now) + " " + fixture::count_steps_into(counted));
  ASSERT_EQ(whole.status, 0) << whole.output << whole.capture;
  EXPECT_EQ(expect_whole(read_order(), "undisturbed"), 24);
  const long steps = fixture::steps_counted(counted);
  ASSERT_GT(steps, 0);

  int at_24 = 0;
  RecordProperty("steps", static_cast<int>(steps));
  // Every step, or an even spread of them when there are very many.
  for (long step = 1; step <= steps; step += 1 + steps / kMostKills) {
    fixture::restore_company(company, snapshot);
    const fixture::ProgramRun killed =
        fixture::run_suite(company.path(), "op:order_entry \"\"", amendment_keys + completion_keys,
                           std::string(now) + " " + fixture::kill_at_step(step));
    EXPECT_TRUE(fixture::was_killed(killed)) << "step " << step << " of " << steps << "\n" << killed.output;
    if (expect_whole(read_order(), "killed at step " + std::to_string(step)) == 24) ++at_24;
  }
  // The early kills leave 23, the later 24: both are met.
  EXPECT_GT(at_24, 0);
  EXPECT_LT(at_24, steps);

  // After the last kill the next run amends the order whole.
  const fixture::ProgramRun again = order_entry(company, amendment_keys + completion_keys);
  EXPECT_EQ(again.status, 0) << again.output << again.capture;
  EXPECT_EQ(expect_whole(read_order(), "run again"), 24);
}

// Another user holds customer C1 while the line is made 24: the run waits
// the bound of CYCLOR_LOCKWAIT, then refuses the line whole with the reason;
// the order stays at 23 and the run's status says a change was refused.
TEST(OrderEntryTransactions, HeldCustomerRefusesTheLineWhole) {
  const fixture::RunCompany company(transaction_company(), "oe-tx-held");
  ASSERT_EQ(order_entry(company, first_order_keys).status, 0);
  FileCloseAll();
  slcust_rec held{};
  char key[121] = "C1      ";
  ASSERT_TRUE(FileRead(slcust_file_no, 4, "D", 1, key, 1, &held, 0));
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:order_entry \"\"",
                         line_amended_keys + "<ENTER>\n<F1>\n" + completion_keys,
                         std::string(now) + " CYCLOR_LOCKWAIT=1");
  FileUnlock(slcust_file_no, 4);
  EXPECT_EQ(run.status, exit_status::with_errors) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Nothing of this change to 000043 was stored: customer C1 held"), std::string::npos)
      << run.capture;
  EXPECT_EQ(expect_whole(read_order(), "refused"), 23);
}

// Another user holds the stock row of P1: the line is refused as it is
// taken up ("in use"), nothing of it is changed, and the order completes
// as it was.
TEST(OrderEntryTransactions, HeldStockRowRefusesTheLineBeforeAnythingChanges) {
  const fixture::RunCompany company(transaction_company(), "oe-tx-held-stock");
  ASSERT_EQ(order_entry(company, first_order_keys).status, 0);
  FileCloseAll();
  stock_rec held{};
  char key[121] = "01P1                  ";
  ASSERT_TRUE(FileRead(stock_file, 4, "D", 1, key, 1, &held, 0));
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:order_entry \"\"", "000043<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\n<F1>\n" + completion_keys,
      std::string(now) + " CYCLOR_LOCKWAIT=1");
  FileUnlock(stock_file, 4);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("in use"), std::string::npos) << run.capture;
  EXPECT_EQ(expect_whole(read_order(), "refused"), 23);
}

// The back order made at completion keeps in the customer's balance the
// value it takes over: the balance is the value of both orders.
TEST(OrderEntryTransactions, BackOrderKeepsItsValueInTheBalance) {
  const fixture::RunCompany company(transaction_company(), "oe-tx-back-order");
  const fixture::ProgramRun run =
      order_entry(company, header_keys + "01\nP1<F9>\n23\n19<F9>\n<F9>\n<F9>\n<F1>\n" + "<F6>\n<ENTER>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  const ophead_rec order = stored_header("000043", &found);
  ASSERT_TRUE(found);
  stored_header("000044", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_DOUBLE_EQ(order.net_value, 190);
  EXPECT_DOUBLE_EQ(stored_customer().order_balance, 230);
}

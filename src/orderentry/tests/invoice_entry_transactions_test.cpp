// What invoice entry stores of a document always agrees with itself: its
// header's total, the stock its lines sold and the customer's order balance
// follow the stored lines, whether the session ends at the completion menu
// or is killed at any table change.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_locks.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/kill_points.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/temp_dir.h"
#include "tools/key_blanks.h"

namespace {


constexpr long kMostKills = 200;
using namespace invoice_entry_company;

// P1 in stock (10), selling to C1 at 12.50; C1's order balance holds 100.
std::string lines_company() {
  return price_list_company(
      "system OPINDEMAND \"NOUPDATE\"\nsystem OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
}

// A new invoice of 2 of P1, its lines left: the completion menu follows.
const std::string invoice_keys =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nP1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n";

// Invoice 000021 as stored, or nothing of it: the header's total is its
// lines' value, the stock gave what the lines sold and the balance holds
// 100 and the total. Whether the invoice was found.
bool expect_whole(const std::string& when) {
  SCOPED_TRACE(when);
  ophead_rec header{};
  ophead_xstruct extension{};
  const bool found = read_header("000021", &header, &extension);
  double value = 0, sold = 0;
  for (int lineno = 1;; ++lineno) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s%4d", "000021", lineno);
    opdet_rec line{};
    if (!FileRead(opdet_file, 3, "D", 1, key, 0, &line, 0)) break;
    value += line.value;
    sold += line.qty_despatched;
  }
  EXPECT_TRUE(found || value == 0);
  if (found) {
    EXPECT_DOUBLE_EQ(header.net_value, value);
  }
  char stock_key[121] = "01P1                  ";
  stock_rec stock{};
  EXPECT_TRUE(FileRead(stock_file, 3, "D", 1, stock_key, 0, &stock, 0));
  EXPECT_DOUBLE_EQ(stock.qty_in_stock, 10 - sold);
  slcust_rec customer{};
  EXPECT_EQ(FileGetRow(slcust_file_no, 1, "C1      ", &customer, nullptr, 0, 0), 1);
  EXPECT_DOUBLE_EQ(customer.order_balance, 100 + value);
  return found;
}

}  // namespace

// The session ends at the completion menu: the invoice's line, the stock it
// sold and its value in the customer's balance are stored together.
TEST(InvoiceEntryTransactions, SessionEndingAtTheCompletionMenuLeavesTheInvoiceWhole) {
  const fixture::RunCompany company(lines_company(), "ie-tx-menu");
  const fixture::ProgramRun run = invoice_entry(company, "I", invoice_keys);
  EXPECT_EQ(run.status, exit_status::script_ended) << run.output << run.capture;
  EXPECT_TRUE(expect_whole("ended at the menu")) << run.capture;
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
}

// The new invoice killed before each table change its run makes: whatever
// the next process rolls back, the invoice is whole or not there at all.
TEST(InvoiceEntryTransactions, KillAtEveryTableChange) {
  const fixture::RunCompany company(lines_company(), "ie-tx-kill");
  // A first run makes what a company makes on first use: the steps counted
  // below are the invoice's.
  ASSERT_EQ(invoice_entry(company, "I", "<F1>\n").status, 0);
  FileCloseAll();
  const fixture::KeptCompany snapshot(company.path(), "ie-tx-kill-snapshot");
  const fixture::TempDir count_dir("ie-tx-kill-count");
  const std::string counted = count_dir.file("steps.txt");
  const std::string keys = invoice_keys + "<F9>\n<F1>\n";
  const fixture::ProgramRun whole = fixture::run_suite(
      company.path(), "op:invoice_entry I", keys,
      "CYCLOR_NOW='2025-03-10 10:00:00' " + fixture::count_steps_into(counted));
  ASSERT_EQ(whole.status, 0) << whole.output << whole.capture;
  EXPECT_TRUE(expect_whole("undisturbed"));
  const long steps = fixture::steps_counted(counted);
  ASSERT_GT(steps, 0);
  RecordProperty("steps", static_cast<int>(steps));
  // Every step, or an even spread of them when there are very many.
  for (long step = 1; step <= steps; step += 1 + steps / kMostKills) {
    fixture::restore_company(company, snapshot);
    const fixture::ProgramRun killed =
        fixture::run_suite(company.path(), "op:invoice_entry I", keys,
                           "CYCLOR_NOW='2025-03-10 10:00:00' " + fixture::kill_at_step(step));
    EXPECT_TRUE(fixture::was_killed(killed)) << "step " << step << " of " << steps << "\n" << killed.output;
    expect_whole("killed at step " + std::to_string(step));
  }
}

// The small routines around a despatched order: stock-memo numbers, the
// customer's order balance, partly serialised lines, the header lock and a
// blank despatch date.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

std::string memo_row(const char* first_key, const char* line_key, const char* sequence) {
  return std::string("row\n  0 \"") + first_key + "\"\n  48 \"" + line_key + "\"\n  64 \"" + sequence + "\"\n";
}

TEST(DespatchOrderChecks, NextStockMemoNumberOfAnOrder) {
  const std::string memos = "table opmem.m\n" + memo_row("Q1", "0000000100   1", "0000000003") +
                            memo_row("Q2", "0000000100   2", "0000000007") +
                            memo_row("Q3", "0000000101   1", "0000000042") +
                            memo_row("Q4", "0000000099   1", "0000000050");
  DespatchCompany company(memos, "desp_memo_no");
  EXPECT_EQ(next_stock_memo_number("0000000100"), 8);
  EXPECT_EQ(next_stock_memo_number("0000000200"), 1);
}

// Memos that cannot be read give no number (1 once joined the despatch's
// memos to those of an earlier one).
TEST(DespatchOrderChecks, UnreadableMemosGiveNoMemoNumber) {
  DespatchCompany company("table opmem.m\n" + memo_row("Q1", "0000000100   1", "0000000003"), "desp_memo_unread");
  ASSERT_TRUE(fixture::damage_table(company.file("op/opmem.m")));
  EXPECT_EQ(next_stock_memo_number("0000000100"), 0);
  EXPECT_TRUE(read_failed(*Geterrcode())) << *Geterrcode();
}

TEST(DespatchOrderChecks, OrderBalanceChangesUnderTheRowsLock) {
  DespatchCompany company("table slcust.m\nrow\n  0 \"C1\"\n  423 100.0\n", "desp_balance");
  add_customer_order_balance("C1", -25.0, 0);
  slcust_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "C1      ", &row, sizeof row));
  EXPECT_DOUBLE_EQ(row.order_balance, 75.0);
  EXPECT_FALSE(despatch_fixture::row_locked_elsewhere(company.file("sl/slcust.m"), "C1      ", sizeof row));
}

// Inside the document it belongs to, a customer row another user holds is
// waited for up to the run's bound; past it the balance is not changed and
// the document cannot commit.
TEST(DespatchOrderChecks, OrderBalanceHeldPastTheBoundFailsTheDocument) {
  DespatchCompany company("table slcust.m\nrow\n  0 \"C1\"\n  423 100.0\n", "desp_balance_held");
  const int handle = dbi_open(company.file("sl/slcust.m").c_str(), 1, 0, 0);
  char key[] = "C1      ";
  slcust_rec held{};
  ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
  const int outcome = fixture::in_child([] {
    setenv("CYCLOR_LOCKWAIT", "0.1", 1);
    TransactionScope document;
    const bool changed = add_customer_order_balance("C1", -25.0, 0);
    const bool failed = dbi_failedx() != nullptr;
    return changed ? 1 : failed ? 2 : 3;
  });
  dbi_close(handle, 0);
  EXPECT_EQ(outcome, 2);
  slcust_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "C1      ", &row, sizeof row));
  EXPECT_DOUBLE_EQ(row.order_balance, 100.0);
}

TEST(DespatchOrderChecks, PartlySerialisedProductLines) {
  const std::string lines = R"(table opdet.m
row
  0 "0000000100   1"
  16 "S"
  150 "P"
row
  0 "0000000100   2"
  16 "P"
  150 "S"
row
  0 "0000000200   1"
  16 "P"
  150 "S"
row
  0 "0000000200   2"
  16 "P"
  150 "P"
)";
  DespatchCompany company(lines, "desp_p_serial");
  EXPECT_EQ(order_has_p_serial_lines("0000000100"), 0);
  EXPECT_EQ(order_has_p_serial_lines("0000000200"), -1);
  EXPECT_EQ(order_has_p_serial_lines("0000000300"), 0);
}

// A line that cannot be read ends the run rather than pass the order as
// having no partly serialised line (the walk once ended there quietly).
TEST(DespatchOrderChecks, UnreadableLineEndsThePartlySerialisedTest) {
  const std::string lines = R"(table opdet.m
row
  0 "0000000200   1"
  16 "P"
  150 "S"
row
  0 "0000000200   2"
  16 "P"
  150 "P"
row
  0 "0000000300   1"
  16 "P"
  150 "S"
)";
  GTEST_FLAG_SET(death_test_style, "fast");
  DespatchCompany company(lines, "desp_p_serial_damaged", {}, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE k1 = CAST('0000000200   1' AS BLOB)"), 1);
  EXPECT_EQ(order_has_p_serial_lines("0000000300"), 0);  // another order's lines still read
  EXPECT_EXIT(
      {
        order_has_p_serial_lines("0000000200");
        std::exit(9);  // the run went on
      },
      ::testing::ExitedWithCode(exit_status::failed), "");
}

// The back-to-back purchase line of a sales line, open while its analysis
// code f is blank; a purchase line that cannot be read ends the run rather
// than pass for a line without a link.
TEST(DespatchOrderChecks, BackToBackPurchaseLineOpenOrClosed) {
  const std::string rows = R"(system POFILESDD "po/"
table optopo.m
row
  0 "0000000100   1"
  16 "P000000001   1"
row
  0 "0000000100   2"
  16 "P000000001   2"
row
  0 "0000000100   4"
  16 "P000000001   9"
table podet.m
row
  0 "P000000001   1"
row
  0 "P000000001   2"
  138 "F"
)";
  GTEST_FLAG_SET(death_test_style, "fast");
  DespatchCompany company(rows, "desp_b2b_lines", {}, "<ENTER>\n");
  const struct {
    const char* sales_line;
    int open, closed;
  } cases[] = {
      {"0000000100   1", -1, 0},  // analysis code f blank
      {"0000000100   2", 0, -1},  // analysis code f set
      {"0000000100   3", 0, 0},   // no link
      {"0000000100   4", 0, 0},   // a link to no purchase line
  };
  for (const auto& c : cases) {
    EXPECT_EQ(b2b_po_line_open(c.sales_line), c.open) << c.sales_line;
    EXPECT_EQ(b2b_po_line_closed(c.sales_line), c.closed) << c.sales_line;
  }
  ASSERT_EQ(fixture::damage_rows(company.file("po/podet.m"), "WHERE k1 = CAST('P000000001   1' AS BLOB)"), 1);
  EXPECT_EXIT(
      {
        b2b_po_line_open("0000000100   1");
        std::exit(9);  // the run went on
      },
      ::testing::ExitedWithCode(exit_status::failed), "");
}

TEST(DespatchOrderChecks, HeaderLockAndMissingOrder) {
  DespatchCompany company("table ophead.m\nrow\n  0 \"0000000100\"\n  338 \"6\"\n", "desp_lock_header",
                          {}, "<ENTER>\n");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "I", "0000000100", "").has_value());
  ophead_rec header{};
  opheadl_rec header_lp{};
  EXPECT_EQ(lock_order_header("0000000100", &header, &header_lp), -1);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(header.status[0], '6');
  EXPECT_TRUE(despatch_fixture::row_locked_elsewhere(company.file("op/ophead.m"), "0000000100", sizeof header));
  EXPECT_EQ(lock_order_header("0000000999", &header, &header_lp), 0);
  EXPECT_NE(company.capture().find("Order 0000000999 is not on file"), std::string::npos) << company.capture();
}

TEST(DespatchOrderChecks, BlankDespatchDateIsRefused) {
  DespatchCompany company("", "desp_date_given", {}, "<ENTER>\n");
  setapp("op", "despatch_confirm", 10);
  EXPECT_EQ(despatch_date_given("01/02/26"), -1);
  EXPECT_EQ(despatch_date_given("        "), 0);
  EXPECT_NE(company.capture().find("despatch date must be given"), std::string::npos) << company.capture();
}

}  // namespace

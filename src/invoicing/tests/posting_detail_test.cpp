// The row writers beside the postings: sales-analysis detail rows numbered
// per customer, warehouse, product and day, the legal-paper register rows,
// and the customer updates of one document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/invoicing/posting/analysis_detail.h"
#include "src/invoicing/posting/customer_balances.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/tests/detail_rows.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Drives the row writers directly and reads back what they stored, often as raw bytes at fixed
// offsets so that the layout itself is tested. Detail rows go from a history row through
// opsadet_pack to opsadet_write, register rows from a prepared run through the header and detail
// writers, and customer updates from an order header through update_customer_accounts. Each test
// builds its company first, since the tables are opened inside it. Text is read up to a terminator
// or the field's width, and trailing blanks are kept because padding is part of what is compared.
std::string posting_detail_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// Customer and product are blank-padded to 8 and 20 characters, as in the stored key. Customer and
// warehouse are the same in every row, so only product and date can start a new sequence.
opsahist_rec history_row(const char* product, const char* date) {
  opsahist_rec row{};
  std::snprintf(row.customer, sizeof row.customer, "%-8.8s", "CUST1");
  std::snprintf(row.warehouse, sizeof row.warehouse, "W1");
  std::snprintf(row.product, sizeof row.product, "%-20.20s", product);
  std::snprintf(row.invoice_date, sizeof row.invoice_date, "%s", date);
  std::snprintf(row.invoice_no, sizeof row.invoice_no, "INV1");
  row.quantity = 2;
  row.value = 40;
  row.bundle_flag[0] = 'N';
  return row;
}

TEST(AnalysisDetail, SequenceNumbersCountPerProductAndDay) {
  fixture::RunCompany company("table opsadet.m\n", "detail_sequence");
  ASSERT_GE(FileOpenInstance(opsadet_file, 1, 1), 0);
  ASSERT_GE(FileOpenInstance(opsadet_file, 2, 1), 0);
  for (const auto& [product, date] : std::vector<std::pair<const char*, const char*>>{
           {"PROD1", "12/01/25"}, {"PROD1", "12/01/25"}, {"PROD1", "13/01/25"}, {"PROD2", "12/01/25"}}) {
    // A fresh zeroed record for each row, so that nothing of the row before, such as its sequence
    // number, is carried along.
    opsadet_rec detail{};
    opsadet_pack(history_row(product, date), detail);
    EXPECT_EQ(opsadet_write(2, detail), 0);
  }
  const auto rows = detail_rows();
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::string> numbered;
  for (const auto& row : rows) numbered.push_back(posting_detail_text(row.product, 6) + posting_detail_text(row.sequence, 7));
  // The second PROD1 row of 12/01/25 gets 2; the next day and the other product each start again
  // at 1. Six characters of product and a right-aligned six-character number make up each text.
  EXPECT_EQ(numbered, (std::vector<std::string>{"PROD1      1", "PROD1      2", "PROD1      1", "PROD2      1"}));
  EXPECT_DOUBLE_EQ(rows[0].value, 40);

  // Back to the history layout: the date again, or blank for day 0.
  opsahist_rec back{};
  opsadet_unpack(rows[2], back);
  EXPECT_EQ(posting_detail_text(back.invoice_date, 10), "13/01/25");
  opsadet_rec undated = rows[0];
  // The record unpacked into still holds 13/01/25 from the call before, so a blank date shows that
  // day 0 clears the field and does not merely skip it.
  undated.day = 0;
  opsadet_unpack(undated, back);
  EXPECT_EQ(posting_detail_text(back.invoice_date, 10), "");
  EXPECT_EQ(posting_detail_text(back.invoice_no, 12), "INV1");
}

// The stored row: the key text as the table's key format builds it,
// blank-padded with the day number as six digits, then the record's columns;
// the planning codes (DA0512) and the surcharges (DA0690) in their own
// tables under the same key.
TEST(AnalysisDetail, RowsAreStoredInTheTablesRowKeyLayout) {
  fixture::RunCompany company("table opsadet.m\ntable opsadetpg.m\ntable opsadts.m\n", "detail_layout",
                              {"DA0512", "DA0690"});
  ASSERT_GE(FileOpenInstance(opsadet_file, 1, 1), 0);
  ASSERT_GE(FileOpenInstance(opsadet_file, 2, 1), 0);
  opsadet_rec detail{};
  opsadet_pack(history_row("PROD1", "12/01/25"), detail);
  // The second code is set and the first left blank, so the offset checked below also proves the
  // position within the group.
  std::snprintf(detail.planning_codes[1], sizeof detail.planning_codes[1], "PLAN-B");
  detail.surcharge[0] = 2.5;
  ASSERT_EQ(opsadet_write(2, detail), 0);
  char key[64];
  // 8 + 2 + 20 + 6 + 6 = 42 characters: customer, warehouse, product, day number with leading
  // zeros, and the sequence right-aligned in blanks.
  std::snprintf(key, sizeof key, "%-8.8s%-2.2s%-20.20s%06ld%6s", "CUST1", "W1", "PROD1", datchk("12/01/25"), "1");
  // Made of characters only, so the compiler adds no padding and the size is exactly the row's 361
  // bytes.
  struct stored_row {
    char bytes[361];
  };
  const auto stored = fixture::rows_of<stored_row>(company.file("op/opsadet.m"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(std::string(stored[0].bytes, 42), key);
  // The key fills bytes 0 to 41 and the invoice number starts at 43, one byte further on.
  EXPECT_EQ(posting_detail_text(stored[0].bytes + 43, 12), "INV1");
  struct planning_row {
    char bytes[79];
  };
  const auto planning = fixture::rows_of<planning_row>(company.file("op/opsadetpg.m"));
  ASSERT_EQ(planning.size(), 1u);
  EXPECT_EQ(std::string(planning[0].bytes, 42), key);
  // Columns start at 43 and a planning code takes 12 bytes, so the second one is at 43 + 12 = 55.
  EXPECT_EQ(posting_detail_text(planning[0].bytes + 55, 12), "PLAN-B");
  // Read through detail_rows, the planning code and surcharge come back in the same record as the
  // main columns.
  const auto rows = detail_rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(posting_detail_text(rows[0].planning_codes[1], 12), "PLAN-B");
  EXPECT_DOUBLE_EQ(rows[0].surcharge[0], 2.5);
  EXPECT_DOUBLE_EQ(rows[0].value, 40);
}

constexpr const char* register_tables = R"(
table cerephl.m
table cerepdl.m
)";

// A run holding just what the register writers need here: both tables open, a padded order and
// customer, and a line worth 100 with 15 VAT, 115 in all.
struct RegisterRun {
  explicit RegisterRun(fixture::RunCompany& company) : run(std::make_unique<invoice_run>()) {
    run->h_cerephl = dbi_open(company.file("ce/cerephl.m").c_str(), 2, 0, 0);
    run->h_cerepdl = dbi_open(company.file("ce/cerepdl.m").c_str(), 2, 0, 0);
    std::snprintf(run->head.order_no, sizeof run->head.order_no, "%-10.10s", "ORD7");
    std::snprintf(run->head.customer, sizeof run->head.customer, "%-8.8s", "CUST9");
    std::snprintf(run->head.invoice_date, sizeof run->head.invoice_date, "05/03/25");
    run->line.line_type[0] = 'P';
    run->line.value = 100;
    run->line.vat_amount = 15;
  }
  ~RegisterRun() {
    dbi_close(run->h_cerephl, 0);
    dbi_close(run->h_cerepdl, 0);
  }
  std::unique_ptr<invoice_run> run;
};

// 135 bytes, the last 8 of them, from 127, being the document total.
struct RegisterHeader {
  char bytes[135];
};
struct RegisterLine {
  char bytes[146];
};

TEST(RegisterRows, AnUnpostedCreditNoteIsKeyedByCustomerAndOrder) {
  const struct {
    int is_credit;
    // Case matters: only a credit note with a small n gets the P key, which is P, the customer in
    // 8 and the order in 10 characters. A capital N, or a document that is no credit, gives S and
    // the order.
    char flag;
    const char* key;
  } cases[] = {{-1, 'n', "PCUST9   ORD7      "}, {-1, 'N', "SORD7"}, {0, 'n', "SORD7"}};
  for (const auto& c : cases) {
    // A new company for each case, so that exactly one row is there to be read.
    fixture::RunCompany company(register_tables, "register_key");
    RegisterRun registers(company);
    registers.run->is_credit = c.is_credit;
    reinterpret_cast<char*>(&registers.run->lp_head)[298] = c.flag;
    lp_header_row_write(*registers.run, 115);
    const auto rows = fixture::rows_of<RegisterHeader>(company.file("ce/cerephl.m"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(posting_detail_text(rows[0].bytes, 20), c.key) << c.is_credit << c.flag;
    double total;
    // Copied out because a double at offset 127 is not aligned for direct access.
    std::memcpy(&total, rows[0].bytes + 127, sizeof total);
    EXPECT_DOUBLE_EQ(total, 115);
  }
}

TEST(RegisterRows, TheLineDateFollowsTheFormOfTheRegister) {
  for (const int rep_flag : {-1, 0}) {
    fixture::RunCompany company(register_tables, "register_date");
    RegisterRun registers(company);
    registers.run->lp_rep_flag = rep_flag;
    // Starts above zero to show that the writer adds to the total: 5 + 100 + 15 = 120.
    double total = 5;
    lp_detail_row_write(*registers.run, &total);
    EXPECT_DOUBLE_EQ(total, 120);
    const auto rows = fixture::rows_of<RegisterLine>(company.file("ce/cerepdl.m"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::string(rows[0].bytes, 19), "SCUST9   ORD7      ");
    EXPECT_EQ(std::string(rows[0].bytes + 19, 2), "05");
    char day[16];
    std::snprintf(day, sizeof day, "%08ld", datchk("05/03/25"));
    // With the flag set the date is stored as the day number in eight digits; without it 05/03/25
    // is turned round to 25/03/05.
    EXPECT_EQ(posting_detail_text(rows[0].bytes + 91, 9), rep_flag ? day : "25/03/05");
    EXPECT_EQ(rows[0].bytes[144], 'S');
  }
}

// The order names CUST1 in all three of its customer fields, at 22, 202 and 212. The account
// starts with a cost of 100 at 407 and an order balance of 500 at 423.
constexpr const char* one_account = R"(
table slcust.m
row
  0 "CUST1"
  292 "01/01/20"
  407 100.0
  423 500.0
table ophead.m
row
  0 "ORD1"
  22 "CUST1"
  202 "CUST1"
  212 "CUST1"
  262 "10/01/25"
)";

TEST(CustomerBalances, OneAccountForAllThreeIsUpdatedOnceForItsCost) {
  fixture::RunCompany company(one_account, "balances_one");
  auto run = std::make_unique<invoice_run>();
  run->h_slcust = dbi_open(company.file("sl/slcust.m").c_str(), 2, 0, 0);
  char key[121] = "ORD1        ";
  const int heads = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  EXPECT_EQ(dbi_read(heads, 1, key, 1, 0, &run->head, sizeof run->head), 0);
  dbi_close(heads, 0);
  run->inv_cost = 30;
  run->inv_goods = 80;
  update_customer_accounts(*run);
  dbi_close(run->h_slcust, 0);

  slcust_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "CUST1   ", &row, sizeof row));
  double cost;
  std::memcpy(&cost, reinterpret_cast<const char*>(&row) + 407, sizeof cost);
  // 100 + 30 once; an update for each of the three customer fields would give 190.
  EXPECT_DOUBLE_EQ(cost, 130);
  // The date at 292 keeps its old value although the order's invoice date is 10/01/25.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row) + 292, 8), "01/01/20");
  // The goods value leaves the order balance: 500 - 80 = 420.
  EXPECT_DOUBLE_EQ(row.order_balance, 420);
  EXPECT_EQ(run->error_count, 0);
}

TEST(CustomerBalances, AMissingCustomerIsLoggedAndCounted) {
  // The added row lands in ophead.m because that is the last table of the text. Only the field at
  // 212 names a customer without a row.
  fixture::RunCompany company(std::string(one_account) + "row\n  0 \"ORD2\"\n  22 \"CUST1\"\n  212 \"GONE\"\n",
                              "balances_missing");
  auto run = std::make_unique<invoice_run>();
  run->h_slcust = dbi_open(company.file("sl/slcust.m").c_str(), 2, 0, 0);
  char key[121] = "ORD2        ";
  const int heads = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  EXPECT_EQ(dbi_read(heads, 1, key, 1, 0, &run->head, sizeof run->head), 0);
  dbi_close(heads, 0);
  // Set so that the log entry can be tied to its document as well as to the missing customer.
  std::strcpy(run->inv_no, "INV42");
  setapp("op", "spool_invoices", 10);
  update_customer_accounts(*run);
  dbi_close(run->h_slcust, 0);
  EXPECT_EQ(run->error_count, 1);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("GONE"), std::string::npos) << log;
  EXPECT_NE(log.find("INV42"), std::string::npos) << log;
}

// A customer row held by another user while the document's transaction is
// open is waited for a bounded while without a pop-up; past the wait the
// document is refused whole and the operator told once it is over.
TEST(CustomerBalances, AHeldCustomerInsideTheDocumentAsksNothingAndRefusesIt) {
  fixture::RunCompany company(one_account, "balances_held");
  // Keystrokes laid in beforehand for the message that follows the transaction, so the test does
  // not wait for an operator.
  company.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  auto run = std::make_unique<invoice_run>();
  char key[121] = "ORD1        ";
  const int heads = dbi_open(company.file("op/ophead.m").c_str(), 0, 0, 0);
  EXPECT_EQ(dbi_read(heads, 1, key, 1, 0, &run->head, sizeof run->head), 0);
  dbi_close(heads, 0);
  run->inv_cost = 30;
  run->inv_goods = 80;
  // Keeps the bounded wait short; it is unset again below so that later tests in this process run
  // with their usual wait.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("sl/slcust.m"), "CUST1   ", [&] {
    // Attended, so a pop-up would be possible and its absence during the transaction means
    // something.
    set_run_attended(true);
    run->h_slcust = dbi_open(company.file("sl/slcust.m").c_str(), 2, 0, 0);
    ASSERT_GE(dbi_beginx(), 0);
    update_customer_accounts(*run);
    EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
    // The update reports nothing to its caller; the failure is kept on the transaction, and the
    // commit then refuses the document.
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
    dbi_close(run->h_slcust, 0);
    set_run_attended(false);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(company.capture().find("CUST1 is in use by another user"), std::string::npos) << company.capture();
  slcust_rec row{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "CUST1   ", &row, sizeof row));
  // Still 500 and not 420: nothing of the refused document was stored.
  EXPECT_DOUBLE_EQ(row.order_balance, 500);
}

// A customer row that cannot be read ends the run: the document is rolled
// back before the operator is shown why, so that nothing of it stays held
// while the message stands.
TEST(CustomerBalances, AnUnreadableCustomerEndsTheRunWithNothingHeld) {
  fixture::RunCompany company(one_account, "balances_unreadable");
  // Run in a child process because the update ends the program. The return values 3, 4 and 5 tell
  // a failed begin, a failed read and an update that came back apart from the expected exit
  // status.
  fixture::ChildAtTerminal child([&company] {
    setapp("op", "spool_invoices", 10);
    auto run = std::make_unique<invoice_run>();
    if (dbi_beginx() < 0) return 3;
    const int heads = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
    char key[121] = "ORD1        ";
    // Reads the order with a lock inside the transaction, which gives the rollback something to
    // release.
    if (dbi_read(heads, 1, key, 1, 1, &run->head, sizeof run->head) < 0) return 4;
    run->h_slcust = -1;  // the customer table failed
    update_customer_accounts(*run);
    return 5;
  });
  ASSERT_TRUE(child.started());
  // Waits until the message is on the screen; the lock is tried only after that, while the child
  // is still waiting for a key.
  ASSERT_TRUE(child.shows("cannot be read"));
  {
    const int handle = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
    ASSERT_GE(handle, 0);
    char key[121] = "ORD1        ";
    // Locking the same order from this process succeeds only if the child has already let go of
    // it.
    EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0)
        << "the order is free while the message stands";
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
  }
  // Dismisses the message so that the child can finish and its exit status be read.
  child.type("\r\r\r");
  EXPECT_EQ(child.exit_code(), exit_status::failed);
}

}  // namespace

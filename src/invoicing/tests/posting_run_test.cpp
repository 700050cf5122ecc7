// The postings through the whole invoice run: an instant invoice of one
// product line leaves its sales-ledger row, its history and the customer's
// order balance.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "src/invoicing/posting/sales_history.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/tests/invoice_run_keys.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Builds a small company as text, runs one instant invoice through it and checks the tables the
// run leaves behind. The text holds the VAT rate, customer, order head and single line; slinv.m,
// opsahist.m and opsasumm.m start without rows. The test hands invoice_print_post an open handle
// on ophead.m, closes it after the run, and then reads the results from disk.
std::string posting_run_company_text() {
  return std::string(ledger_currency) + R"(
system OPIBATCH "SIINST"
)" + std::string(invoice_run_fixture::run_keys) + R"(table cevat.m
row
  0 "V20"
  36 20.0
  68 "220-0001"
table slcust.m
row
  0 "CUST01"
  20 "Customer One"
  423 100.0
table slinv.m
table opsahist.m
table opsasumm.m
table ophead.m
row
  0 "000001"
  22 "CUST01"
  32 "Customer One"
  202 "CUST01"
  212 "CUST01"
  262 "28/02/25"
  338 "7"
table opdet.m
row
  0 "000001"
  12 1
  16 "P"
  18 "01"
  22 "PROD1"
  218 2.0
  226 10.0
  234 10.0
  250 20.0
  365 "400-0001"
  700 "V20"
table opserv.m
)";
}

// Takes at most width characters, so a fixed-width field filled to its last byte, with no
// terminator, still reads correctly.
std::string posting_run_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

TEST(InvoicePostingsRun, AnInstantInvoicePostsItsLineToTheSalesLedgerAndHistory) {
  fixture::RunCompany company(posting_run_company_text(), "posting_run", {}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  std::filesystem::create_directories(company.file("wk"));
  setapp("op", "spool_invoices", 10);
  const int head = dbi_open(company.file("op/ophead.m").c_str(), 2, 0, 0);
  ASSERT_EQ(invoice_print_post("SIINST", "01/03/25", "INSTANT", "000001", 0.0, head, "I", ""),
            invoice_run_result::completed)
      << company.capture();
  dbi_close(head, 0);

  const auto rows = fixture::rows_of<slinv_rec>(company.file("sl/slinv.m"));
  ASSERT_EQ(rows.size(), 1u) << company.capture();
  // The 28 characters are 6 of batch, 8 of padded customer code and 14 for OP/0000042/001.
  EXPECT_EQ(posting_run_text(rows[0].batch, 28), "SIINSTCUST01  OP/0000042/001");
  EXPECT_EQ(posting_run_text(rows[0].nominal_code[0], 18), "400-0001        ");
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[0], 20);
  EXPECT_EQ(posting_run_text(rows[0].nominal_code[1], 18), "220-0001        ");
  // VAT at 20% on the net 20 (2 at 10.00) is 4, which makes the row's amount 24.
  EXPECT_DOUBLE_EQ(rows[0].foreign_value[1], 4);
  EXPECT_DOUBLE_EQ(rows[0].amount, 24);

  const auto history = fixture::rows_of<opsahist_rec>(company.file("op/opsahist.m"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_DOUBLE_EQ(history[0].quantity, 2);
  EXPECT_DOUBLE_EQ(history[0].value, 20);

  slcust_rec customer{};
  ASSERT_TRUE(fixture::read_row(company.file("sl/slcust.m"), "CUST01  ", &customer, sizeof customer));
  // The balance starts at 100 and drops by the line's net 20, not by the gross 24.
  EXPECT_DOUBLE_EQ(customer.order_balance, 80);
}

}  // namespace

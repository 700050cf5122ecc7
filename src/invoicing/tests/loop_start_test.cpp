// Start of an invoice document: its dates, settlement dates, statement and
// invoice addresses, its currency with the exchange rate, and its VAT
// register.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/invoicing/loop/invoice_start.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// CUST01 deals in USD (rate 3 from GBP, operator "*"), CUST02 in the home
// currency; STAT01 is a statement account.
std::string loop_start_company_text(const char* extra_keys = "") {
  return std::string(ledger_currency) + R"(
row
  to_currency "USD"
  description "US Dollar"
  decimals 2
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  operator "*"
  frequency "Y"
  decimals 2
table cerate.m
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  rate 3.0
table slcust.m
row
  0 "CUST01"
  20 "Dollar Customer"
  234 "USD"
row
  0 "CUST02"
  20 "Home Customer"
row
  0 "STAT01"
  20 "Statement Account"
  54 "1 Ledger Street"
system OPLASTINV "000100"
system OPLASTCRN "INVOICE"
)" + extra_keys;
}

std::unique_ptr<invoice_run> document(const char* order_no, const char* customer) {
  auto run = std::make_unique<invoice_run>();
  run->instant = false;
  std::snprintf(run->order_no, sizeof run->order_no, "%s", order_no);
  std::snprintf(run->head.order_no, sizeof run->head.order_no, "%s", order_no);
  std::snprintf(run->head.customer, sizeof run->head.customer, "%s", customer);
  std::snprintf(run->head.address[0], sizeof run->head.address[0], "Order Address");
  run->head.status[0] = '7';
  run->is_credit = std::strncmp(order_no, "CN", 2) == 0 ? -1 : 0;
  run->vpn_on = 0;
  std::snprintf(run->invoice_date, sizeof run->invoice_date, "01/03/25");
  std::snprintf(run->eff_date, sizeof run->eff_date, "31/03/25");
  std::snprintf(run->loc_fmt, sizeof run->loc_fmt, "%%20.2f");
  std::snprintf(run->loc_fmt_left, sizeof run->loc_fmt_left, "%%-20.2f");
  run->local_dec = 2;
  run->base_curr = "GBP";
  run->sl_rate_type = "01";
  run->sl_year = "25";
  run->sl_period = "01";
  return run;
}

TEST(InvoiceStart, DatesOfAnInvoiceAndACreditNote) {
  fixture::RunCompany company(loop_start_company_text(), "inv-start-dates");
  auto invoice = document("SO000001", "CUST02");
  std::snprintf(invoice->head.due_date, sizeof invoice->head.due_date, "15/04/25");
  invoice->smt_disc = -1;
  invoice->head.smt_days = 10;
  start_invoice(*invoice, 0);
  EXPECT_STREQ(invoice->inv_no, "OP/0000101");
  EXPECT_STREQ(invoice->doc_inv_date, "01/03/25");
  EXPECT_STREQ(invoice->due_date, "15/04/25");
  EXPECT_STREQ(invoice->sett_date, "11/03/25");

  auto credit = document("CN000001", "CUST02");
  credit->smt_disc = -1;
  credit->head.smt_disc = 2.5;
  start_invoice(*credit, 0);
  EXPECT_STREQ(credit->due_date, "01/03/25");
  EXPECT_STREQ(credit->sett_date, "01/03/25");  // no days: the due date
}

TEST(InvoiceStart, ForeignCurrencyRateAndCreditRate) {
  fixture::RunCompany company(loop_start_company_text(), "inv-start-rate");
  auto invoice = document("SO000001", "CUST01");
  start_invoice(*invoice, 1.25);  // an invoice ignores the credit rate
  EXPECT_STREQ(invoice->doc_curr, "USD");
  EXPECT_DOUBLE_EQ(invoice->doc_rate, 0.333333);
  EXPECT_EQ(invoice->doc_dec, 2);
  EXPECT_STREQ(invoice->head.effective_date, "31/03/25");
  EXPECT_STREQ(invoice->head.period, "01");
  EXPECT_STREQ(invoice->head.year, "2025");

  auto credit = document("CN000001", "CUST01");
  start_invoice(*credit, 1.25);
  EXPECT_DOUBLE_EQ(credit->doc_rate, 0.8);

  auto home = document("SO000002", "CUST02");
  start_invoice(*home, 0);
  EXPECT_STREQ(home->doc_curr, "   ");
}

TEST(InvoiceStart, UnroundedRateWhenExchroundIsNo) {
  fixture::RunCompany company(loop_start_company_text(), "inv-start-noround");
  auto invoice = document("SO000001", "CUST01");
  invoice->exch_no_round = -1;
  start_invoice(*invoice, 0);
  EXPECT_DOUBLE_EQ(invoice->doc_rate, 1.0 / 3);
}

TEST(InvoiceStart, StatementAddressAndTotalsStartEmpty) {
  fixture::RunCompany company(loop_start_company_text(), "inv-start-stmt");
  auto run = document("SO000001", "CUST02");
  std::snprintf(run->head.customer_stat, sizeof run->head.customer_stat, "STAT01");
  std::snprintf(run->head.customer_inv, sizeof run->head.customer_inv, "CUST01");
  run->inv_goods = run->inv_vat = run->inv_gross = 9;
  vat_analysis_add("S01", 20, 100, 20, run->vat_analysis, 0);
  start_invoice(*run, 0);
  EXPECT_STREQ(run->stmt_block.account, "STAT01");
  EXPECT_STREQ(run->stmt_block.lines[0], "Statement Account");
  EXPECT_STREQ(run->stmt_block.lines[1], "1 Ledger Street");
  EXPECT_STREQ(run->inv_address[0], "Dollar Customer");  // the invoice account's name
  EXPECT_STREQ(run->doc_curr, "   ");  // the statement account's currency
  EXPECT_STREQ(run->cust.customer, "CUST01  ");
  EXPECT_EQ(run->inv_goods + run->inv_vat + run->inv_gross, 0);
  for (const vat_analysis_entry& entry : run->vat_analysis) EXPECT_EQ(entry.code[0], '}');
}

// A register code not on file is told once the document's transaction has
// ended and leaves the document on the normal register; a register table that cannot be read is not taken for
// that: the document fails, and nothing is told of a code not on file.
TEST(InvoiceStart, AnUnreadableVatRegisterIsNoMissingOne) {
  const std::string registers = R"(
table ceregs.m
row
  register "C01"
  description "Reverse charge"
  type "C"
  normal_reg "R01"
)";
  struct Case {
    const char* code;
    bool damaged;
  };
  for (const Case& c : {Case{"ZZZ", false}, Case{"C01", true}}) {
    SCOPED_TRACE(c.code);
    fixture::RunCompany company(loop_start_company_text() + registers, "inv-start-register", {}, "<ENTER>\n");
    if (c.damaged) {
      FileCloseAll();
      ASSERT_TRUE(fixture::damage_rows(company.file("ce/ceregs.m")) >= 1);
    }
    auto run = document("SO000001", "CUST02");
    run->instant = true;
    run->da0370_on = true;
    std::snprintf(run->head_x.vat_register, sizeof run->head_x.vat_register, "%s", c.code);
    ASSERT_EQ(dbi_beginx(), 0);
    start_invoice(*run, 0);
    const bool failed = dbi_failedx() != nullptr;
    const std::string told = std::string(c.code) + " is not a VAT register";
    // Told once the invoice's transaction has ended, nothing held meanwhile.
    EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
    dbi_abortx();
    EXPECT_EQ(run->vat_reg_kind, 'N');
    EXPECT_EQ(failed, c.damaged);
    const std::string screen = company.capture();
    EXPECT_EQ(screen.find(told) == std::string::npos, c.damaged) << screen;
  }
}

// An account's tax registrations, written with its row as the programs
// write it.
void set_registrations(const char* account, const char* cst_no, const char* et_date) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  slcust_rec customer{};
  slcust_xstruct extension{};
  FXSelect(18, 873);
  ASSERT_TRUE(FileReadx(18, 2, -1, "D", 1, key, 1, &customer, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.cst_reg_no, sizeof extension.cst_reg_no, "%s", cst_no);
  std::snprintf(extension.et_reg_date, sizeof extension.et_reg_date, "%s", et_date);
  FXSelect(18, 873);
  ASSERT_TRUE(FileRewritex(18, 2, -1, &customer, &extension, nullptr, 0, sizeof extension));
  FileUnlock(18, 2);
}

// The document's tax registrations: the invoice account's in the first
// half, the order customer's in the delivery half, and nothing of a
// previous document's where the order has no invoice account of its own.
TEST(InvoiceStart, RegistrationsOfTheInvoiceAccountAndTheOrdersCustomer) {
  fixture::RunCompany company(loop_start_company_text() + "table slctax.m\n", "inv-start-registrations",
                              {"DA0689"});
  set_registrations("CUST02", "CST-CUSTOMER", "01/01/25");
  set_registrations("CUST01", "CST-INVOICE", "02/02/25");
  auto run = document("SO000001", "CUST02");
  std::snprintf(run->head.customer_inv, sizeof run->head.customer_inv, "CUST01");
  start_invoice(*run, 0);
  EXPECT_STREQ(run->doc_registrations[0], "CST-INVOICE");
  EXPECT_STREQ(run->doc_registrations[5], "02/02/25");
  EXPECT_STREQ(run->doc_registrations[6], "CST-CUSTOMER");
  EXPECT_STREQ(run->doc_registrations[11], "01/01/25");
  EXPECT_STREQ(run->cust.customer, "CUST01  ");  // the invoice account's row at the end
}

// A customer table that cannot be read (here: gone from under the run) is
// no customer missing: the document fails rather than go out without its
// customer's currency and addresses.
TEST(InvoiceStart, AnUnreadableCustomerFailsTheDocument) {
  fixture::RunCompany company(loop_start_company_text(), "inv-start-customer-unreadable");
  FileCloseAll();
  ASSERT_TRUE(fixture::remove_table(company.file("sl/slcust.m")));
  auto run = document("SO000001", "CUST01");
  ASSERT_EQ(dbi_beginx(), 0);
  start_invoice(*run, 0);
  const char* failed = dbi_failedx();
  const std::string why = failed ? failed : "";
  dbi_abortx();
  EXPECT_NE(why.find("customer CUST01"), std::string::npos) << why;
}

// The document's totals into the home currency at the customer's rate; a
// customer table that cannot be opened is no customer in the home currency:
// the document fails rather than stand with its totals unconverted.
TEST(InvoiceStart, TotalsToTheHomeCurrencyAndAnUnreadableCustomer) {
  fixture::RunCompany company(loop_start_company_text(), "inv-start-to-local");
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "unreadable" : "read");
    if (damaged) {
      ASSERT_TRUE(fixture::damage_table(company.file("sl/slcust.m")));
    }
    auto run = document("SO000001", "CUST01");
    run->h_slcust = dbi_open(company.file("sl/slcust.m").c_str(), 0, 0, 0);
    double goods = 10, vat = 2, cost = 4;
    ASSERT_EQ(dbi_beginx(), 0);
    amounts_to_local(*run, &goods, &vat, &cost, 0, "15/03/25", nullptr);
    const char* failed = dbi_failedx();
    const std::string why = failed ? failed : "";
    dbi_abortx();
    dbi_close(run->h_slcust, 0);
    if (damaged) {
      EXPECT_NE(why.find("customer CUST01"), std::string::npos) << why;
      EXPECT_DOUBLE_EQ(goods, 10);
    } else {
      EXPECT_EQ(why, "");
      EXPECT_DOUBLE_EQ(goods, 30);
      EXPECT_DOUBLE_EQ(vat, 6);
      EXPECT_DOUBLE_EQ(cost, 12);
    }
  }
}

}  // namespace

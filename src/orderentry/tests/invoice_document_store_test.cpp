// Storing invoice entry's document and what follows its lines, run from
// keystroke scripts: the order balance of a new automatic credit note, and
// the charge engine's order discounts after the lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

// A value-only line of the order: the CHARGE product at the value given.
std::string value_line(const char* order, int line_no, double value) {
  char row[160];
  std::snprintf(row, sizeof row,
                "row\n  order_no \"%s\"\n  lineno \"%4d\"\n  16 \"P\"\n  22 \"CHARGE\"\n  66 \"*value\"\n  250 %.1f\n",
                order, line_no, value);
  return row;
}

double c1_order_balance() {
  slcust_rec customer{};
  return FileGetRow(slcust_file_no, 1, "C1      ", &customer, nullptr, 0, 0) == 1 ? customer.order_balance : -1;
}

// Gives the invoice an order discount.
void set_order_discount(const char* number, double amount) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  ophead_rec header{};
  ASSERT_TRUE(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0));
  header.order_discount = amount;
  ASSERT_TRUE(FileRewrite(ophead_file, 2, &header));
  FileUnlock(ophead_file, 2);
}

}  // namespace

TEST(InvoiceDocumentStore, ANewAutomaticCreditNoteTakesItsValueOffTheOrderBalance) {
  // Invoice 000017 has value-only lines worth 250 and an order discount of
  // -10; C1 has 100 of open orders.
  const fixture::RunCompany company(company_text("system OPINDEMAND \"NOUPDATE\"\nsystem OPORDDISC \"YES\"\n",
                                                 value_line("000017", 1, 150.0) + value_line("000017", 2, 100.0)),
                                    "ie-acn-balance", {"DA0611"});
  set_order_discount("000017", -10);
  // A new credit note, F4, the invoice, F9 through the header details, F1
  // out of the lines, F9 keeping the order discount, F1 (suspend).
  const fixture::ProgramRun run =
      invoice_entry(company, "C", "<F6>\n<F4>\n000017<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec note{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("CN000021", &note, &extension)) << run.capture;
  EXPECT_DOUBLE_EQ(note.order_discount, -10);
  EXPECT_DOUBLE_EQ(c1_order_balance(), 100 - 240) << run.capture;
}

// A new automatic credit note whose store fails gives its invoice back:
// the invoice names no credit note in progress and may be credited again;
// so when the credited invoice's lines cannot be read for the copy, and
// when the table refuses the new header.
TEST(InvoiceDocumentStore, ACreditNoteNotStoredLeavesItsInvoiceFree) {
  for (const bool header_refused : {false, true}) {
    SCOPED_TRACE(header_refused ? "header refused" : "lines unreadable");
    const fixture::RunCompany company(company_text("system OPINDEMAND \"NOUPDATE\"\n", value_line("000017", 1, 150.0)),
                                      header_refused ? "ie-acn-header-refused" : "ie-acn-lines-unread", {"DA0611"});
    if (header_refused)
      ASSERT_TRUE(fixture::refuse_changes(company.file("op/ophead.m")));
    else
      ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 6) = '000017'"),
                1);
    const fixture::ProgramRun run = invoice_entry(
        company, "C", "<F6>\n<F4>\n000017<F9>\n<F9>\n<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<F1>\n<F1>\n");
    ophead_rec header{};
    ophead_xstruct extension{};
    EXPECT_FALSE(read_header("CN000021", &header, &extension)) << run.capture;
    ASSERT_TRUE(read_header("000017", &header, &extension)) << run.capture;
    EXPECT_STREQ(extension.acn_created, "") << run.capture;
  }
}

TEST(InvoiceDocumentStore, WithTheChargeEngineItWorksOutTheOrderDiscount) {
  const std::string charge_tables =
      "table cgsrule.m\ntable cgcrit.m\ntable cgchgsch.m\ntable cgrepos.m\ntable cgchcode.m\ntable opdeth.m\n";
  const fixture::RunCompany company(
      company_text("system OPINDEMAND \"NOUPDATE\"\nsystem OPORDDISC \"YES\"\n" + charge_tables), "ie-charge-discounts",
      {"DA0514"});
  // A new invoice with no lines: F1 out of the lines, F9 in the order
  // discounts window, F9 at the completion menu.
  const fixture::ProgramRun run =
      invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Order discounts"), std::string::npos) << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000021", &header, &extension)) << run.capture;
  EXPECT_STREQ(header.status, "7");
  EXPECT_DOUBLE_EQ(header.order_discount, 0);
}

TEST(InvoiceDocumentStore, AChangedCustomerGivesTheCountedValueBackFromTheOldStatisticalCustomer) {
  // 000011, an invoice of C1 whose statistical customer is STAT, has a
  // value-only line of 100, counted in STAT's order balance ("OPSTATORD").
  const fixture::RunCompany company(company_text("system OPINDEMAND \"NOUPDATE\"\nsystem OPSTATORD \"YES\"\n",
                                                 value_line("000011", 1, 100.0)),
                                    "ie-customer-change");
  for (const char* code : {"STAT", "C2"}) {
    slcust_rec customer{};
    std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", code);
    std::snprintf(customer.customer_inv, sizeof customer.customer_inv, "%-8.8s", code);
    std::snprintf(customer.customer_stat, sizeof customer.customer_stat, "%-8.8s", code);
    std::snprintf(customer.name, sizeof customer.name, "Customer %s", code);
    customer.credit_limit = 1000;
    customer.order_balance = std::string(code) == "STAT" ? 100 : 0;
    customer.produce_invs[0] = 'Y';
    customer.comment_only[0] = 'N';
    ASSERT_EQ(FileWrite(slcust_file_no, 2, &customer, 0), 1);
  }
  {
    char key[121] = "000011    ";
    ophead_rec header{};
    ASSERT_TRUE(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0));
    std::snprintf(header.customer_stat, sizeof header.customer_stat, "%-8.8s", "STAT");
    std::snprintf(header.price_date, sizeof header.price_date, "01/03/25");
    header.comment_only[0] = 'N';
    header.produce_invs[0] = 'Y';
    ASSERT_TRUE(FileRewrite(ophead_file, 2, &header));
    FileUnlock(ophead_file, 2);
  }
  // The document, its customer changed to C2 in the fourth field, F9
  // through the header details (C2 gives no ship-note flag: "N" typed
  // after the refusal), F1 out of the lines, F9 confirms.
  const fixture::ProgramRun run =
      invoice_entry(company, "I",
                    "000011<F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>C2<F9>\n<F9>\n<F9>\n<ENTER>\nN<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const auto balance = [](const char* code) {
    slcust_rec customer{};
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", code);
    return FileGetRow(slcust_file_no, 1, key, &customer, nullptr, 0, 0) == 1 ? customer.order_balance : -1;
  };
  ophead_rec header{};
  ophead_xstruct extension{};
  ASSERT_TRUE(read_header("000011", &header, &extension)) << run.capture;
  ASSERT_EQ(std::string(header.customer).substr(0, 2), "C2") << run.capture;
  EXPECT_DOUBLE_EQ(balance("STAT"), 0) << run.capture;
  EXPECT_DOUBLE_EQ(balance("C1"), 100);
  EXPECT_DOUBLE_EQ(balance("C2"), 100);
}

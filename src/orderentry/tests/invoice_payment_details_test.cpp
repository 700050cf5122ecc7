// Payment details at the end of an invoice's header details: a customer
// paying by payment letters gets the window, its terms set's instalments
// stored for the document and the details in the header; F1 in the window
// sends the operator back to the header details.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/status.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/details/payment_types.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Customer C1 pays by method "LC" (two instalments) in terms set MONTH of
// sales type 01: 40 % at 30 days and 60 % at 60 days; set WEEK halves at
// 7 and 14 days. Invoice 000011
// (and document 000012, not on file) have one instalment each.
const char* const company_rows = R"(
system OPVATCODE "V20"
system OPLASTINO "000020"
system OPLASTORD "000040"
system OPEFFDATE "BLANK"
system OPTRANCO1 "NO"
system CM_INSTAL "YES"
system OPINDEMAND "NOUPDATE"
table cevat.m
row
  0 "V20"
  36 20.0
table oplist.m
table stmem.m
table stkhst.m
table opmem.m
table slitem.m
table slcust.m
row
  customer "C1"
  alpha "FIRST"
  name "First Customer"
  customer_inv "C1"
  customer_stat "C1"
  credit_limit 1000.0
  456 "Y"
  458 "N"
  746 "LC"
  749 "MONTH"
  758 "01"
table slpaym.m
row
  method "LC"
  description "Letter of credit"
  letters_flag "Y"
  instalments 2
table slpayt.m
row
  set_key "LCMONTH   01"
  term_no "001"
  terms "30"
  percentage 40.0
  description "Two letters"
row
  set_key "LCMONTH   01"
  term_no "002"
  terms "60"
  percentage 60.0
row
  set_key "LCWEEK    01"
  term_no "001"
  terms "7"
  percentage 50.0
  description "Two weeks"
row
  set_key "LCWEEK    01"
  term_no "002"
  terms "14"
  percentage 50.0
table oplttrm.m
row
  key1 "000011    001"
  terms "30"
  percentage 100.0
row
  key1 "000012    001"
  terms "30"
  percentage 100.0
table ophead.m
row
  order_no "000011"
  customer "C1"
  cust_alpha "FIRST"
  32 "First Customer"
  status "7"
  519 "01/03/25"
  541 "N"
  545 "Y"
  591 "LC"
  594 "MONTH"
  603 "01"
  747 "N"
table opheadn.m
table opdetn.m
table stkwh.m
table stock.m
table stque.m
table stalloc.m
table sthsts.m
table opdet.m
)";

std::string payment_details_company_text() {
  std::string currency(ledger_currency);
  for (const char* line : {"system STQTYDEC \"2\"\n", "system STVALDEC \"2\"\n"})
    currency.erase(currency.find(line), std::strlen(line));
  return std::string(library_stock_settings) + currency + company_rows;
}

std::vector<std::string> stored_terms(const char* document) {
  letter_terms_session table;
  std::vector<std::string> found;
  term_item item{};
  while (order_term_read('N', document, item.term_no, lockflag::none, &item))
    found.push_back(std::string(item.term_no) + ":" + item.terms + ":" + std::to_string(int(item.percentage)));
  return found;
}

bool read_header(const char* number, ophead_rec* header) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  return FileRead(ophead_file, 3, "D", 1, key, 0, header, 0) != 0;
}

// F6, the customer, F9 on the header, the address block and the details.
constexpr const char* to_payment_details = "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n";
// Out of the lines with F1, confirmed with F9, and out of the program.
constexpr const char* to_the_end = "<F1>\n<F9>\n<F1>\n";

}  // namespace

TEST(InvoicePaymentDetails, TheCustomersTermsAreStoredWithTheInvoice) {
  const fixture::RunCompany company(payment_details_company_text(), "ie-paydets");
  // F9 on the details (the customer's), F9 on the instalments.
  const std::string keys = std::string(to_payment_details) + "<F9>\n<F9>\n" + to_the_end;
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:invoice_entry I", keys, "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Two letters"), std::string::npos) << run.capture;
  ophead_rec header{};
  ASSERT_TRUE(read_header("000021", &header)) << run.capture;
  const char* row = reinterpret_cast<const char*>(&header);
  EXPECT_EQ(std::string(row + 591, 2), "LC");
  EXPECT_EQ(std::string(header.pay_terms), "MONTH   ");
  EXPECT_EQ(std::string(row + 725), "Two letters");
  EXPECT_EQ(stored_terms("000021"), (std::vector<std::string>{"001:30:40", "002:60:60"}));
}

TEST(InvoicePaymentDetails, InstalmentsMustTotalAHundredAndF1GoesBackToTheHeaderDetails) {
  const fixture::RunCompany company(payment_details_company_text(), "ie-paydets");
  // The first instalment made 50 %: refused with the total; then F1 out of
  // the instalments and out of the window, back through the header
  // details, and the customer's terms accepted.
  const std::string keys = std::string(to_payment_details) + "<F9>\n<DOWN>50<F9>\n<ENTER>\n<F1>\n<F1>\n" +
                           "<F9>\n<F9>\n<F9>\n<F9>\n" + to_the_end;
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:invoice_entry I", keys, "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The percentages total 110.00, not 100"), std::string::npos) << run.capture;
  EXPECT_EQ(stored_terms("000021"), (std::vector<std::string>{"001:30:40", "002:60:60"}));
}

TEST(InvoicePaymentDetails, AnotherTermsSetChosenWithF4BringsItsInstalments) {
  const fixture::RunCompany company(payment_details_company_text(), "ie-paydets");
  const std::string keys = std::string(to_payment_details) + "<F4>\n<DOWN>\n<F9>\n<F9>\n<F9>\n" + to_the_end;
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:invoice_entry I", keys, "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ASSERT_TRUE(read_header("000021", &header)) << run.capture;
  EXPECT_EQ(std::string(header.pay_terms), "WEEK    ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&header) + 725), "Two weeks");
  EXPECT_EQ(stored_terms("000021"), (std::vector<std::string>{"001:7:50", "002:14:50"}));
}

TEST(InvoicePaymentDetails, F1AfterAChangedSetBringsBackTheStoredInstalments) {
  const fixture::RunCompany company(payment_details_company_text(), "ie-paydets");
  // Invoice 000011 through its header details to the window, class WEEK
  // typed and F9, F1 out of the instalments, F1 out of the window and back
  // out of the header details and the program.
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "op:invoice_entry I",
                         "000011<F9>\n<F9>\n<F9>\n<F9>\n<DOWN>WEEK<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n",
                         "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_NE(run.capture.find("Two weeks"), std::string::npos) << run.capture;
  EXPECT_EQ(stored_terms("000011"), (std::vector<std::string>{"001:30:100"})) << run.capture;
  ophead_rec header{};
  ASSERT_TRUE(read_header("000011", &header));
  EXPECT_EQ(std::string(header.pay_terms), "MONTH");
}

TEST(InvoicePaymentDetails, DeletingAnInvoiceDeletesItsInstalments) {
  const fixture::RunCompany company(payment_details_company_text(), "ie-paydets");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:invoice_entry I", "000011<F9>\n<F5>\n<F9>\n<F1>\n",
                                                     "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  EXPECT_FALSE(read_header("000011", &header)) << run.capture;
  EXPECT_TRUE(stored_terms("000011").empty()) << run.capture;
  EXPECT_EQ(stored_terms("000012").size(), 1u);
}

namespace {

// With the cash-management tables invoice 000011 is in payment category
// BILL, whose set MONTH/01 exists; its one instalment has no payment type
// yet. Type LETR is given the receivables ledger with the invoice.
const char* const cash_rows = R"(
system CMFILESDD "cm/"
table opheadc.m
table oplttrc.m
table cmpaycat.m
row
  category "BILL"
  description "Bills of exchange"
  letters_flag "Y"
  due_date_kind "E"
table cmpayt.m
row
  set_key "BILLMONTH   01"
  term_no "001"
  terms "30"
  percentage 100.0
  description "Monthly bills"
table cmpaytyp.m
row
  pay_type "LETR"
  description "Letter"
table cmptypex.m
)";

void cash_invoice(const char* category) {
  char key[121] = "000011    ";
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.payment_category, sizeof extension.payment_category, "%s", category);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
  FileUnlock(ophead_file, 2);
  // The type's ledger, in its extension.
  char type_key[121] = "LETR";
  paytype_rec type{};
  paytype_xstruct type_ext{};
  FXSelect(paytype_file, paytype_ext_file);
  ASSERT_TRUE(FileReadx(paytype_file, 2, -1, "D", 1, type_key, 1, &type, &type_ext, 0, 0, sizeof type_ext));
  type_ext.ledger[0] = 'R';
  FXSelect(paytype_file, paytype_ext_file);
  ASSERT_TRUE(FileRewritex(paytype_file, 2, -1, &type, &type_ext, nullptr, 0, sizeof type_ext));
  FileUnlock(paytype_file, 2);
}

}  // namespace

TEST(InvoicePaymentDetails, CategoryInstalmentsNeedAPaymentTypeOfTheReceivablesLedger) {
  const fixture::RunCompany company(payment_details_company_text() + cash_rows, "ie-paydets", {"DA0417"});
  cash_invoice("BILL");
  // To the window, F9 on the details, F9 on the instalments: the type is
  // asked for; LETR and status A typed, F9; out of the header details and
  // the program.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:invoice_entry I",
      "000011<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\nLETR<ENTER>\nA<F9>\n<F1>\n<F1>\n<F1>\n",
      "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_NE(run.capture.find("Bills of exchange"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Give the payment type"), std::string::npos) << run.capture;
  letter_terms_session table;
  term_item item{};
  ASSERT_TRUE(order_term_read('D', "000011", "001", lockflag::none, &item)) << run.capture;
  EXPECT_STREQ(item.terms, "30");
  EXPECT_STREQ(item.payment_type, "LETR") << run.capture;
  EXPECT_STREQ(item.status, "A");
}

TEST(InvoicePaymentDetails, F2OnAnInstalmentsPaymentTypeChoosesIt) {
  const fixture::RunCompany company(payment_details_company_text() + cash_rows, "ie-paydets", {"DA0417"});
  cash_invoice("BILL");
  // As above, but the type is chosen in the look-up: F2 on it, F9 on the
  // first type, on to the status.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:invoice_entry I",
      "000011<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<ENTER>\n<F2>\n<F9>\n<ENTER>\nA<F9>\n<F1>\n<F1>\n<F1>\n",
      "CYCLOR_NOW='2025-03-10 10:00:00'");
  EXPECT_NE(run.capture.find("F2 Payment types"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("LETR Letter"), std::string::npos) << run.capture;
  letter_terms_session table;
  term_item item{};
  ASSERT_TRUE(order_term_read('D', "000011", "001", lockflag::none, &item)) << run.capture;
  EXPECT_STREQ(item.payment_type, "LETR") << run.capture;
  EXPECT_STREQ(item.status, "A");
}

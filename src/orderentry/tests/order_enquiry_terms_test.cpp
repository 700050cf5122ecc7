// The order enquiry's payment-terms window (F4): offered only with payment
// letters installed and a payment method on the order, showing the
// order's details and instalments page by page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

// Runs the order enquiry program against throwaway companies and checks the screen text it
// captured for the payment-terms window. A builder writes a company as text, with instalments
// given as percentages (terms_company) or with empty cash-management tables (cash_terms_company)
// that cash_order fills through the file layer. Each test then plays a key script through
// order_enquiry_terms_enquiry and searches the capture, which holds the screens of the whole run,
// so rows of different pages can be checked after one run. The company has to exist before
// cash_order writes to it, and cash_order has to finish before the enquiry starts.
bool order_enquiry_terms_shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Order 000043 paid by method "LC" (terms set MONTH, sales type 01) in
// twelve instalments, so that a second page follows; order 000041 has no
// method.
std::string terms_company(const char* method) {
  // Both orders belong to the same customer, so the payment fields added below to headers[1] are
  // what sets 000043 apart from 000041.
  const std::vector<Header> headers = {{"000041", "C1", "ALPHA1", "5"}, {"000043", "C1", "ALPHA1", "5"}};
  const std::vector<Line> lines = {{"000041", 1, "P", "P2", 2, 20}, {"000043", 1, "P", "P1", 5, 50}};
  // The text ends with the oplttrm.m table still open, so the rows added by the loop fall into
  // that table; anything put between them would move the rows elsewhere.
  std::string terms = "system CM_INSTAL \"YES\"\ntable slpaym.m\nrow\nmethod \"LC\"\ndescription \"Letter\"\n"
                      "letters_flag \"Y\"\ntable oplttrm.m\n";
  for (int i = 1; i <= 12; ++i) {
    char row[160];
    // The key is the order number padded to ten characters, then the three-digit instalment
    // number. Eleven rows of 8.00 and a last one of 12.00 make 100 per cent, and the odd last
    // figure tells row 012 from the others.
    std::snprintf(row, sizeof row, "row\nkey1 \"000043    %03d\"\nterms \"%d\"\npercentage %.2f\n", i, 10 * i,
                  i == 12 ? 12.0 : 8.0);
    terms += row;
  }
  std::string text = enquiry_company::company_text(headers, lines, terms);
  const std::string header = enquiry_company::header_text(headers[1]);
  const std::string payment = std::string("591 \"") + method + "\"\n594 \"MONTH\"\n603 \"01\"\n725 \"Monthly letters\"\n";
  // Fields belong to the row they follow, so the payment fields go directly behind the header text
  // of 000043. The header must occur in the text exactly as header_text gives it: otherwise find
  // returns npos and replace throws.
  text.replace(text.find(header), header.size(), header + payment);
  return text;
}

// With the cash-management tables: order 000043 with seven instalments,
// fixed amounts and the balance on the last one; categories "BILL" and
// "DAYS" (due dates given as month and day).
std::string cash_terms_company() {
  const std::vector<Header> headers = {{"000043", "C1", "ALPHA1", "5"}};
  const std::vector<Line> lines = {{"000043", 1, "P", "P1", 5, 50}};
  // The two categories differ in due_date_kind as well as in description, so one set of stored
  // instalments can be shown in two ways. The last three tables start empty.
  const std::string terms = "system CM_INSTAL \"YES\"\nsystem CMFILESDD \"cm/\"\ntable cmpaycat.m\n"
                            "row\ncategory \"BILL\"\ndescription \"Bills of exchange\"\nletters_flag \"Y\"\n"
                            "due_date_kind \"E\"\n"
                            "row\ncategory \"DAYS\"\ndescription \"Dated bills\"\nletters_flag \"Y\"\n"
                            "due_date_kind \"D\"\n"
                            "table opheadc.m\ntable oplttrm.m\ntable oplttrc.m\n";
  std::string text = enquiry_company::company_text(headers, lines, terms);
  const std::string header = enquiry_company::header_text(headers[0]);
  // Unlike terms_company this sets no field 591; the order gets its payment category later, from
  // cash_order.
  text.replace(text.find(header), header.size(), header + "594 \"MONTH\"\n603 \"01\"\n725 \"Monthly bills\"\n");
  return text;
}

// The seven instalments: month i, day 5 (i x 32 + 5), 100 x i each and the
// balance on the last.
void write_cash_terms() {
  letter_terms_session table;
  for (int i = 1; i <= 7; ++i) {
    // A fresh zeroed item for each instalment keeps values of the previous one from carrying over
    // and leaves the fields not set here at zero.
    term_item item{};
    std::snprintf(item.term_no, sizeof item.term_no, "%03d", i);
    // Month and day are packed into one number: instalment 1 gives 37, instalment 5 gives 165 and
    // instalment 7 gives 229. The tests look for these figures or for the month and day they stand
    // for.
    std::snprintf(item.terms, sizeof item.terms, "%d", i * 32 + 5);
    item.amount = i == 7 ? 0.0 : 100.0 * i;
    std::snprintf(item.balance_ind, sizeof item.balance_ind, "%s", i == 7 ? "B" : "");
    std::snprintf(item.payment_type, sizeof item.payment_type, "LETR");
    std::snprintf(item.status, sizeof item.status, "A");
    // A failed ASSERT leaves only this function, so the calling test is marked failed but still
    // goes on to run the enquiry.
    ASSERT_TRUE(order_term_write("000043", item));
  }
}

// The order's payment category, written with its header as the programs
// write it, and its seven instalments.
void cash_order(const char* category) {
  // The order number is padded with blanks to ten characters, as in the instalment keys of
  // terms_company.
  char key[121] = "000043    ";
  ophead_rec header{};
  ophead_xstruct extension{};
  FXSelect(ophead_file, -1);
  // Header and extension are read together first, so that the rewrite changes the payment category
  // and puts the other fields back as they were.
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 1, &header, &extension, 0, 0, sizeof extension));
  std::snprintf(extension.payment_category, sizeof extension.payment_category, "%s", category);
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &extension, nullptr, 0, sizeof extension));
  // Comes after the rewrite, so the header row is let go before the instalments are written and
  // the enquiry reads the order.
  FileUnlock(ophead_file, 2);
  write_cash_terms();
}

// The clock is fixed, so the result does not depend on the day the test runs.
fixture::ProgramRun order_enquiry_terms_enquiry(const fixture::RunCompany& company, const std::string& order, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:order_enquiry " + order, keys, "CYCLOR_NOW='2025-03-01 10:00:00'");
}

}  // namespace

TEST(OrderEnquiryTerms, F4ShowsTheInstalmentsPageByPage) {
  const fixture::RunCompany company(terms_company("LC"), "enq-terms");
  // F6 turns to the second page, without which instalments 011 and 012 would not reach the
  // capture.
  const fixture::ProgramRun run = order_enquiry_terms_enquiry(company, "000043", "<F4>\n<F6>\n<F3>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "F4 Payment terms")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "Monthly letters")) << run.capture;
  // Instalment 10 has terms 10 x 10 = 100 and one of the 8.00 shares.
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "010  100     8.00")) << run.capture;  // last row of page 1
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "F6 Next page")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "012  120    12.00")) << run.capture;  // page 2
  EXPECT_FALSE(order_enquiry_terms_shows(run.capture, "not on file")) << run.capture;
}

TEST(OrderEnquiryTerms, MethodNotOnFileIsReportedAndTheTermsStillShown) {
  const fixture::RunCompany company(terms_company("ZZ"), "enq-terms");
  // The <ENTER> after <F4> is there for the message; the scripts that expect no message go without
  // it.
  const fixture::ProgramRun run = order_enquiry_terms_enquiry(company, "000043", "<F4>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "Payment method ZZ is not on file")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "001  10      8.00")) << run.capture;
}

// A method table that cannot be read is told as such, not as a method that
// is not on file.
TEST(OrderEnquiryTerms, AnUnreadableMethodTableIsNotAMissingMethod) {
  std::string text = terms_company("LC");
  // Must match the text in terms_company character for character, or find returns npos and erase
  // throws. Table and row both go, while the order still names method LC, so only the reading of
  // the table can fail.
  const std::string methods = "table slpaym.m\nrow\nmethod \"LC\"\ndescription \"Letter\"\nletters_flag \"Y\"\n";
  text.erase(text.find(methods), methods.size());
  const fixture::RunCompany company(text, "enq-terms-unread");
  const fixture::ProgramRun run = order_enquiry_terms_enquiry(company, "000043", "<F4>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "Table slpaym.m cannot be read")) << run.capture;
  EXPECT_FALSE(order_enquiry_terms_shows(run.capture, "not on file")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "001  10      8.00")) << run.capture;
}

TEST(OrderEnquiryTerms, NoKeyWithoutAPaymentMethod) {
  const fixture::RunCompany company(terms_company("LC"), "enq-terms");
  // F4 is pressed although it is not offered, to show that it opens nothing; one <F1> is then
  // enough, where the runs with the window use two.
  const fixture::ProgramRun run = order_enquiry_terms_enquiry(company, "000041", "<F4>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_FALSE(order_enquiry_terms_shows(run.capture, "F4 Payment terms")) << run.capture;
  EXPECT_FALSE(order_enquiry_terms_shows(run.capture, "Payment details")) << run.capture;
}

TEST(OrderEnquiryTerms, CashManagementPagesShowFiveInstalmentsWithAmountsAndBalance) {
  const fixture::RunCompany company(cash_terms_company(), "enq-terms", {"DA0417"});
  // Needs the company built on the line above, since it takes no company and writes to the tables
  // in use.
  cash_order("BILL");
  const fixture::ProgramRun run = order_enquiry_terms_enquiry(company, "000043", "<F4>\n<F6>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "Bills of exchange")) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "Monthly bills")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "005  165")) << run.capture;  // last row of page 1
  // The amount is 100 x 5 = 500.00, from write_cash_terms.
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "005  165             0.00   500.00")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "F6 Next page")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "007  229")) << run.capture;  // page 2, the balance
  // The last instalment is stored with amount 0.0 and the indicator B, so the row shows 0.00 and
  // the mark, not a computed remainder.
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "007  229             0.00   0.00            B")) << run.capture;
  EXPECT_FALSE(order_enquiry_terms_shows(run.capture, "not on file")) << run.capture;
}

TEST(OrderEnquiryTerms, CashManagementCategoryOfKindDShowsMonthAndDay) {
  const fixture::RunCompany company(cash_terms_company(), "enq-terms", {"DA0417"});
  cash_order("DAYS");
  const fixture::ProgramRun run = order_enquiry_terms_enquiry(company, "000043", "<F4>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "Dated bills")) << run.capture;
  // The stored 37 is 1 x 32 + 5, shown as month 1 and day 5.
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "001        1   5")) << run.capture;
  EXPECT_TRUE(order_enquiry_terms_shows(run.capture, "005        5   5")) << run.capture;
  // Instalment 5 is stored as 165 here too; the undivided number, which category BILL shows, must
  // not appear for kind D.
  EXPECT_FALSE(order_enquiry_terms_shows(run.capture, "005  165")) << run.capture;
}

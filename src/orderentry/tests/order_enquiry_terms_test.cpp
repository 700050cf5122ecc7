// The order enquiry's payment-terms window (F4): offered only with payment
// letters installed and a payment method on the order, showing the
// order's details and instalments page by page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Order 000043 paid by method "LC" (terms set MONTH, sales type 01) in
// twelve instalments, so that a second page follows; order 000041 has no
// method.
std::string terms_company(const char* method) {
  const std::vector<Header> headers = {{"000041", "C1", "ALPHA1", "5"}, {"000043", "C1", "ALPHA1", "5"}};
  const std::vector<Line> lines = {{"000041", 1, "P", "P2", 2, 20}, {"000043", 1, "P", "P1", 5, 50}};
  std::string terms = "system CM_INSTAL \"YES\"\ntable slpaym.m\nrow\nmethod \"LC\"\ndescription \"Letter\"\n"
                      "letters_flag \"Y\"\ntable oplttrm.m\n";
  for (int i = 1; i <= 12; ++i) {
    char row[160];
    std::snprintf(row, sizeof row, "row\nkey1 \"000043    %03d\"\nterms \"%d\"\npercentage %.2f\n", i, 10 * i,
                  i == 12 ? 12.0 : 8.0);
    terms += row;
  }
  std::string text = enquiry_company::company_text(headers, lines, terms);
  const std::string header = enquiry_company::header_text(headers[1]);
  const std::string payment = std::string("591 \"") + method + "\"\n594 \"MONTH\"\n603 \"01\"\n725 \"Monthly letters\"\n";
  text.replace(text.find(header), header.size(), header + payment);
  return text;
}

fixture::ProgramRun enquiry(const fixture::RunCompany& company, const std::string& order, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:order_enquiry " + order, keys, "CYCLOR_NOW='2025-03-01 10:00:00'");
}

}  // namespace

TEST(OrderEnquiryTerms, F4ShowsTheInstalmentsPageByPage) {
  const fixture::RunCompany company(terms_company("LC"), "enq-terms");
  const fixture::ProgramRun run = enquiry(company, "000043", "<F4>\n<F6>\n<F3>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run.capture, "F4 Payment terms")) << run.capture;
  EXPECT_TRUE(shows(run.capture, "Monthly letters")) << run.capture;
  EXPECT_TRUE(shows(run.capture, "010  100     8.00")) << run.capture;  // last row of page 1
  EXPECT_TRUE(shows(run.capture, "F6 Next page")) << run.capture;
  EXPECT_TRUE(shows(run.capture, "012  120    12.00")) << run.capture;  // page 2
  EXPECT_FALSE(shows(run.capture, "not on file")) << run.capture;
}

TEST(OrderEnquiryTerms, MethodNotOnFileIsReportedAndTheTermsStillShown) {
  const fixture::RunCompany company(terms_company("ZZ"), "enq-terms");
  const fixture::ProgramRun run = enquiry(company, "000043", "<F4>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run.capture, "Payment method ZZ is not on file")) << run.capture;
  EXPECT_TRUE(shows(run.capture, "001  10      8.00")) << run.capture;
}

TEST(OrderEnquiryTerms, NoKeyWithoutAPaymentMethod) {
  const fixture::RunCompany company(terms_company("LC"), "enq-terms");
  const fixture::ProgramRun run = enquiry(company, "000041", "<F4>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_FALSE(shows(run.capture, "F4 Payment terms")) << run.capture;
  EXPECT_FALSE(shows(run.capture, "Payment details")) << run.capture;
}

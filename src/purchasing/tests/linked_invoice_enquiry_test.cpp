// The linked purchase-invoice enquiry run as a program: totals of all the
// order's invoice lines, pages of eight rows, F6 onwards and round again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Order PO1 with n matched lines (line i: quantity i at 2.00, base 1.00)
// and one line of another order; the first line's value is stored (flag
// "N", 50.00 / 40.00); invoice INV1 of SUPP1 with its header.
std::string company_text(int lines) {
  std::string text = R"(
system POFILESDD "po/"
system STQTYDEC "2"
table pohead.m
row
order_no "PO1"
427 "03/02/27"
table poinvh.m
row
supplier "SUPP1"
invoice "INV1"
our_reference "REF-A"
status "P"
invoice_date "05/02/27"
next_id "ID7"
table poinvd.m
)";
  for (int i = 1; i <= lines; ++i) {
    char row[400];
    std::snprintf(row, sizeof row,
                  "row\nsupplier \"SUPP1\"\ninvoice \"INV1\"\ndetail_number \"%c\"\norder_line \"PO1       %4d\"\n"
                  "product \"P%d\"\ndescription \"Item %d\"\nunit \"EACH\"\nqty_invoiced %d.0\nbase_price 1.0\n"
                  "currency_price 2.0\nbase_value 40.0\ncurrency_value 50.0\nvalue_flag \"%s\"\n",
                  'A' + i, i, i, i, i, i == 1 ? "N" : "Y");
    text += row;
  }
  text += "row\nsupplier \"SUPP2\"\ninvoice \"INV9\"\ndetail_number \"A\"\norder_line \"PO2          1\"\n"
          "qty_invoiced 100.0\ncurrency_price 9.0\n";
  return text;
}

}  // namespace

TEST(LinkedInvoiceEnquiry, PagesOfTheMatchedLinesWithTheirTotals) {
  const fixture::RunCompany company(company_text(9), "linked_enquiry");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "pq:linked_enquiry PO1", "<F6>\n<F6>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  // Lines 2 to 9 count quantity x price, line 1 its stored values.
  EXPECT_NE(run.capture.find("Page  1 of  2"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("138.00000"), std::string::npos) << run.capture;  // 50 + 2 x (2 + ... + 9)
  EXPECT_NE(run.capture.find("84.00000"), std::string::npos) << run.capture;   // 40 + (2 + ... + 9)
  EXPECT_NE(run.capture.find("03/02/27"), std::string::npos);
  EXPECT_NE(run.capture.find("REF-A"), std::string::npos);
  EXPECT_NE(run.capture.find("Page  2 of  2"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Item 9"), std::string::npos);
  EXPECT_EQ(run.capture.find("PO2"), std::string::npos);  // another order's line
}

TEST(LinkedInvoiceEnquiry, AnOrderWithoutInvoicesShowsOneEmptyPage) {
  const fixture::RunCompany company(company_text(0), "linked_enquiry_none");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "pq:linked_enquiry PO1", "<F6>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Page  1 of  1"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("0.00000"), std::string::npos);
}

// Order line 7 is matched by two invoice lines, the last two rows of page
// one; page two shows only what follows them.
TEST(LinkedInvoiceEnquiry, AnOrderLineOfSeveralInvoicesIsShownOnce) {
  std::string text = company_text(8);
  text += "row\nsupplier \"SUPP1\"\ninvoice \"INV2\"\ndetail_number \"A\"\norder_line \"PO1          7\"\n"
          "product \"P7\"\ndescription \"Item 7 again\"\nunit \"EACH\"\nqty_invoiced 1.0\ncurrency_price 2.0\n";
  const fixture::RunCompany company(text, "linked_enquiry_shared");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "pq:linked_enquiry PO1", "<F6>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t second = run.capture.find("Page  2 of  2");
  ASSERT_NE(second, std::string::npos) << run.capture;
  const std::string first_page = run.capture.substr(0, second);
  // The page is read from the top of the screen: its rows follow the heading.
  const std::string second_page = run.capture.substr(second);
  EXPECT_NE(first_page.find("Item 7 again"), std::string::npos) << run.capture;
  EXPECT_EQ(second_page.find("Item 7 again"), std::string::npos) << second_page;
  EXPECT_NE(second_page.find("Item 8"), std::string::npos) << second_page;
}

// Invoice lines that cannot be read are no order without invoices: the
// operator is told the totals and pages are short.
TEST(LinkedInvoiceEnquiry, UnreadableInvoiceLinesAreTold) {
  const fixture::RunCompany company(company_text(3), "linked_enquiry_unreadable");
  ASSERT_EQ(fixture::damage_rows(company.path() + "/po/poinvd.m"), 4);
  const fixture::ProgramRun run =
      fixture::run_suite(company.path(), "pq:linked_enquiry PO1", "<ENTER>\n<ENTER>\n<F1>\n");
  EXPECT_NE(run.capture.find("Table poinvd.m cannot be read"), std::string::npos) << run.capture;
}

// Orders in the program "order_enquiry": one shown directly and printed, its
// order-discount figure on the screen and in the print when the charge
// engine shares the order's charges over its lines, and the run by product.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "src/audit/tests/audit_company.h"
#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"
#include "tools/stored_tables.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

fixture::ProgramRun enquiry(const fixture::RunCompany& company, const std::string& argument, const std::string& keys) {
  return fixture::run_suite(company.path(), "op:order_enquiry " + argument, keys, "CYCLOR_NOW='2025-03-01 10:00:00'");
}

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The print line of the spool that holds the text, or empty.
std::string spool_line(const std::string& spool, const std::string& part) {
  const std::size_t at = spool.find(part);
  if (at == std::string::npos) return "";
  const std::size_t start = spool.rfind('\n', at);
  const std::size_t end = spool.find('\n', at);
  return spool.substr(start == std::string::npos ? 0 : start + 1, end == std::string::npos ? end : end - start - 1);
}

}  // namespace

TEST(OrderEnquiryOrder, OrderOfOneLineIsShownAndPrinted) {
  const fixture::RunCompany company(
      enquiry_company::company_text({{"000043", "C1", "ALPHA1", "5"}}, {{"000043", 1, "P", "P1", 5, 50}}),
      "enq-one-line");
  const fixture::ProgramRun run = enquiry(company, "000043", "<F10>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run.capture, "Awaiting despatch")) << run.capture;
  EXPECT_TRUE(shows(run.capture, "   1 01 P1")) << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  const std::string& spool = spools[0];
  EXPECT_TRUE(shows(spool, "Order: 000043")) << spool;
  EXPECT_EQ(count_of(spool, "01 P1"), 1u) << spool;
  EXPECT_TRUE(shows(spool_line(spool, "01 P1"), " 5.00 ")) << spool;
}

// One stored order charge of 2.50 (a charge code flagged to be split) over
// two lines of 10.00 and an order discount of -5.00.
TEST(OrderEnquiryOrder, OrderDiscountOnScreenAndInPrintUnderTheChargeEngine) {
  const std::vector<Header> headers = {{"000050", "C1", "ALPHA1", "5", -5.0}};
  const std::vector<Line> lines = {{"000050", 1, "P", "P1", 1, 10}, {"000050", 2, "P", "P2", 1, 10}};
  std::string charges = "table opdeth.m\n";
  for (int n = 1; n <= 2; ++n)
    charges += "row\nline_key \"" + opdet_key("000050", n) + "\"\ndisplay_key \"" + opdet_key("000050", n) + "\"\n";
  charges += "table cgchgsch.m\nrow\n0 \"AAAA\"\n21 \"DISC\"\n62 \"O\"\n64 \"N\"\n";
  charges += "table cgchcode.m\nrow\ncharge_code \"AAAA0001\"\nsplit_discount \"Y\"\ntable cgrepos.m\n";
  charges += "row\nrepos_key2 \"201501AAAA0001AAAA0001\"\nrepos_key3 \"OPORD000050";
  charges += std::string(34, ' ') + "AAAA\"\nline_order \"O\"\ncharge_type \"AMT\"\ntran_curr_value 2.5\n";
  struct Case {
    std::vector<std::string> features;
    const char* shown;    // the screen's figure; each line shows 8.75
    const char* printed;  // the print's figure; each line prints 10.00
  };
  const Case cases[] = {
      // The lines carry the charges on the screen, the figure in the print.
      {{"DA0514"}, "Disc  -5.00", "-7.50"},
      // Shared out by schemes: the header's amount plus the lines' shares.
      {{"DA0514", "DA0864"}, "Disc  -2.50", "-2.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const fixture::RunCompany company(enquiry_company::company_text(headers, lines, charges), "enq-discount",
                                      c.features);
    const fixture::ProgramRun run = enquiry(company, "000050", "<F10>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run.capture, c.shown)) << run.capture;
    EXPECT_TRUE(shows(run.capture, "8.75")) << run.capture;
    const std::vector<std::string> spools = audit_test::spool_texts(company.path());
    ASSERT_EQ(spools.size(), 1u) << run.output;
    EXPECT_TRUE(shows(spool_line(spools[0], "Discount:"), c.printed)) << spools[0];
    EXPECT_TRUE(shows(spool_line(spools[0], "01 P1"), "10.00")) << spools[0];
  }
}

// The header screen by status: the date asked or despatched, the credit
// note's texts (whole in their field) and the acknowledgement prompt of open
// orders only; a margin without a value above zero is 0.
TEST(OrderEnquiryOrder, HeaderTextsByStatus) {
  const fixture::RunCompany company(
      enquiry_company::company_text({{"CN0001", "C1", "ALPHA1", "7"},
                                     {"000044", "C1", "ALPHA1", "S"},
                                     {"000045", "C1", "ALPHA1", "6"},
                                     {"000046", "C1", "ALPHA1", "3", -20.0}},
                                    {{"CN0001", 1, "P", "P1", 5, 50},
                                     {"000044", 1, "P", "P1", 5, 50},
                                     {"000045", 1, "P", "P1", 5, 50},
                                     {"000046", 1, "P", "P1", 1, 10}},
                                    "system OPORDMARG \"YES\"\n"),
      "enq-header-texts");
  struct Case {
    const char* order;
    std::vector<const char*> shown, not_shown;
  };
  const Case cases[] = {
      {"CN0001", {"Credit note", "Produce credits", "Date despatched"}, {"Print ack.", "Produce invoices"}},
      {"000044", {"Standard order", "Date required    01/02/25", "Produce invoices"}, {"Print ack."}},
      {"000045", {"Despatch note sent", "Date required"}, {"Print ack."}},
      {"000046", {"Print ack. y", "Value  -10.00", "Margin   0.00000 "}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const fixture::ProgramRun run = enquiry(company, c.order, "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    for (const char* text : c.shown) EXPECT_TRUE(shows(run.capture, text)) << text << run.capture;
    for (const char* text : c.not_shown) EXPECT_FALSE(shows(run.capture, text)) << text << run.capture;
  }
}

// Comment lines are passed over by the run by product: one whose product
// field is blank or holds a standard-comment code neither starts the run
// nor asks a key change.
TEST(OrderEnquiryOrder, ProductRunPassesOverCommentLines) {
  const std::vector<Header> headers = {
      {"000041", "C1", "ALPHA1", "1"}, {"000042", "C2", "ALPHA2", "5"}, {"000043", "C1", "ALPHA1", "5"}};
  const std::vector<Line> lines = {{"000041", 1, "P", "P2", 2, 20},
                                   {"000041", 2, "C", "Leave at the door", 0, 0},
                                   {"000042", 1, "P", "P3", 1, 7},
                                   {"000043", 1, "P", "P1", 5, 50}};
  const std::string coded = "row\n0 \"" + opdet_key("000042", 2) +
                            "\"\n16 \"C\"\n18 \"d \"\n22 \"P1Z\"\n92 \"Standard text\"\n";
  const fixture::RunCompany company(enquiry_company::company_text(headers, lines, coded), "enq-product-run");
  for (const char* key : {"P1", ""}) {
    SCOPED_TRACE(key);
    const fixture::ProgramRun run = enquiry(company, "\"\"",
                                            std::string("<DOWN><DOWN><DOWN><F9>\n") + key +
                                                "<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_FALSE(shows(run.capture, "changes to P1")) << run.capture;  // nor to "P1Z"
    EXPECT_TRUE(shows(run.capture, " Order  000043")) << run.capture;
    EXPECT_TRUE(shows(run.capture, "changes to P2")) << run.capture;
    EXPECT_TRUE(shows(run.capture, " Order  000041")) << run.capture;
    EXPECT_TRUE(shows(run.capture, "changes to P3")) << run.capture;
  }
}

// A line whose order header is missing ends the run with a failure status.
TEST(OrderEnquiryOrder, LineWithoutItsOrderHeaderEndsTheRunFailed) {
  const fixture::RunCompany company(
      enquiry_company::company_text({{"000043", "C1", "ALPHA1", "5"}}, {{"000099", 1, "P", "P4", 1, 10}}),
      "enq-no-header");
  const fixture::ProgramRun run = enquiry(company, "\"\"", "<DOWN><DOWN><DOWN><F9>\nP4<F9>\n<ENTER>\n");
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  EXPECT_TRUE(shows(run.capture, "The order header of a line cannot be read")) << run.capture;
}

// A header table that cannot be read is named with its status; the run
// never reports it as holding no orders. A line table that cannot be read
// is named beside the totals of the lines read.
TEST(OrderEnquiryOrder, UnreadableHeaderTableIsReportedNotTakenForNoOrders) {
  const fixture::RunCompany company(
      enquiry_company::company_text({{"000043", "C1", "ALPHA1", "5"}}, {{"000043", 1, "P", "P1", 5, 50}}),
      "enq-unreadable");
  EXPECT_TRUE(fixture::damage_table(company.file("op/ophead.m")));
  const fixture::ProgramRun run = enquiry(company, "\"\"", "<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_TRUE(shows(run.capture, "Table ophead.m cannot be read")) << run.output << run.capture;
  EXPECT_FALSE(shows(run.capture, "No orders found")) << run.capture;
}

TEST(OrderEnquiryOrder, UnreadableLineTableIsNamedBesideTheTotals) {
  const fixture::RunCompany company(
      enquiry_company::company_text({{"000043", "C1", "ALPHA1", "5"}}, {{"000043", 1, "P", "P1", 5, 50}}),
      "enq-unreadable-lines");
  EXPECT_TRUE(fixture::damage_table(company.file("op/opdet.m")));
  const fixture::ProgramRun run = enquiry(company, "000043", "<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run.capture, "Table opdet.m cannot be read")) << run.output << run.capture;
}

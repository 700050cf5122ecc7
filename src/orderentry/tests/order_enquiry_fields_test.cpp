// Fields of the order enquiry run from keystroke scripts: the header's VAT
// code beside the lines' own codes, the original quantity of a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/audit/tests/audit_company.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/tests/enquiry_company.h"
#include "tools/program_run.h"

namespace {

using enquiry_company::Header;
using enquiry_company::Line;

bool order_enquiry_fields_shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The last screen of a capture that waits for a key on the order.
std::string last_order_screen(const std::string& capture) {
  const std::size_t key = capture.rfind("GETKEY");
  if (key == std::string::npos) return "";
  const std::size_t start = capture.rfind("--- ", key);
  const std::size_t end = capture.find("\n--- ", key);
  return capture.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const std::vector<Header> one_order = {{"000043", "C1", "ALPHA1", "5"}};
const std::vector<Line> two_lines = {{"000043", 1, "P", "P1", 5, 50}, {"000043", 2, "P", "P2", 1, 10}};

// Gives order 000043 header VAT code "E" and line VAT codes "V9".
void set_vat_codes() {
  char key[121];
  std::snprintf(key, sizeof key, "%-10s", "000043");
  ophead_rec header{};
  EXPECT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0), 1);
  std::snprintf(header.vat_exemption, sizeof header.vat_exemption, "E");
  EXPECT_EQ(FileRewrite(ophead_file, 2, &header), 1);
  for (int lineno : {1, 2}) {
    std::snprintf(key, sizeof key, "%s", opdet_key("000043", lineno).c_str());
    opdet_rec line{};
    EXPECT_EQ(FileRead(opdet_file, 2, "D", 1, key, 1, &line, 0), 1);
    std::snprintf(line.vat_code, sizeof line.vat_code, "V9");
    EXPECT_EQ(FileRewrite(opdet_file, 2, &line), 1);
  }
  FileCloseAll();
}

}  // namespace

// With the header VAT code switched on, the header's code stays on the
// screen after the first page of lines (whose own codes differ) and after
// paging; without it the field stays empty.
TEST(OrderEnquiryFields, HeaderVatCodeIsShownBesideTheLinesCodes) {
  struct Case {
    std::vector<std::string> switches;
    bool shown;
  };
  const Case cases[] = {{{"DA0418"}, true}, {{}, false}};
  for (const Case& c : cases) {
    const fixture::RunCompany company(enquiry_company::company_text(one_order, two_lines),
                                      c.shown ? "enq-hdr-vat" : "enq-no-hdr-vat", c.switches);
    set_vat_codes();
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "op:order_enquiry 000043", "<F6>\n<F1>\n",
                           "CYCLOR_NOW='2025-03-01 10:00:00'");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    const std::string screen = last_order_screen(run.capture);
    EXPECT_TRUE(order_enquiry_fields_shows(screen, "   1 01 P1")) << screen;
    EXPECT_EQ(order_enquiry_fields_shows(screen, "VAT code  E"), c.shown) << screen;
    EXPECT_FALSE(order_enquiry_fields_shows(screen, "VAT code  V")) << screen;
  }
}

// A line with an original quantity prints it beside its original order; a
// line without one (marker 0) prints neither quantity nor a zero.
TEST(OrderEnquiryFields, OriginalQuantityIsPrintedWhenMarked) {
  const fixture::RunCompany company(enquiry_company::company_text(one_order, two_lines), "enq-orig-qty");
  {
    char key[121];
    std::snprintf(key, sizeof key, "%s", opdet_key("000043", 1).c_str());
    opdet_rec line{};
    ASSERT_EQ(FileRead(opdet_file, 2, "D", 1, key, 1, &line, 0), 1);
    std::snprintf(line.orig_ordno, sizeof line.orig_ordno, "000040");
    line.tax_amount = 7;
    line.unit_tax_amount = 7;
    ASSERT_EQ(FileRewrite(opdet_file, 2, &line), 1);
    FileCloseAll();
  }
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_enquiry 000043", "<F10>\n<F1>\n",
                                                     "CYCLOR_NOW='2025-03-01 10:00:00'");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u) << run.output;
  const std::string& spool = spools[0];
  const std::size_t at = spool.find("000040");
  ASSERT_NE(at, std::string::npos) << spool;
  const std::string rest = spool.substr(at + 6, spool.find('\n', at) - at - 6);
  EXPECT_EQ(rest.find_first_not_of(' '), rest.find('7')) << spool;
  EXPECT_EQ(spool.find("000040", at + 1), std::string::npos) << spool;
}

// The order documents' frame: the invoice customer of a document, and
// charge lines that fill a page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/order_docs/doc_frame.h"
#include "src/invoicing/print/print_fields.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Checks the shared frame of an order document against small companies built from table text. The
// first two tests load a customer that has a row, then point the same doc_frame at one without, so
// anything left over from the first order would show. The last test writes charge rows and a small
// form of its own, prints through the frame to a spool, and reads the closed spool back as text.
// The company has to exist before the frame's functions read its tables, and the spool must be
// closed before its file is read.
constexpr const char* frame_company = R"(
system TESTCOMPANY "YES"
table slcust.m
row
customer "C1"
name "First Customer"
769 "C1 POSTCODE"
)";

}  // namespace

// The statement block (DA0743) is the statement account's customer, else
// the invoice customer's; when neither has a row it stays blank, and does
// not show the customer an earlier order left in the frame.
TEST(DocFrame, TheStatementBlockOfAnOrderWithoutCustomersIsBlank) {
  const fixture::RunCompany company(std::string(ledger_currency) + frame_company, "doc_frame_statement",
                                    std::vector<std::string>{});
  doc_frame frame;
  // Set directly on the frame, because the company is made with an empty list of switches.
  frame.distribution = true;
  std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "C1");
  doc_invoice_customer(frame);
  doc_statement_block(frame);
  EXPECT_EQ(trim_right(frame.statement[0]), "C1");
  EXPECT_EQ(frame.statement[1], "First Customer");

  // Only the order head is cleared. frame.customer and frame.statement still hold C1 from the
  // calls above, and that is what the second pass has to get rid of.
  frame.head = ophead_rec{};
  std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "NOSUCH");
  std::snprintf(frame.head.customer_stat, sizeof frame.head.customer_stat, "NOSTMT");
  doc_invoice_customer(frame);
  doc_statement_block(frame);
  for (const std::string& text : frame.statement) EXPECT_EQ(text, "");
}

// An invoice account without a row: the document's delivery name, lines
// and (with separate postcodes, DA0820) its delivery postcode stand in for
// those of the customer read before.
TEST(DocFrame, AMissingInvoiceCustomerTakesTheDeliveryAddress) {
  // Each case pairs the switches with the postcode expected after the second read. Without DA0820
  // the expected value is still that of C1, since only the name and address lines are replaced.
  struct {
    std::vector<std::string> switches;
    const char* postcode;
  } const cases[] = {{{}, "C1 POSTCODE"}, {{"DA0820"}, "DELIVERY PC"}};
  for (const auto& c : cases) {
    // The number of switches, 0 or 1, goes into the company name to keep the two cases apart, and
    // is shown again when a check fails.
    const fixture::RunCompany company(std::string(ledger_currency) + frame_company,
                                      "doc_frame_customer" + std::to_string(c.switches.size()), c.switches);
    doc_frame frame;
    std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "C1");
    doc_invoice_customer(frame);
    // Fatal on purpose: unless C1 was really read first, the checks below would not prove that its
    // name was replaced.
    ASSERT_EQ(column(frame.customer.name), "First Customer");

    std::snprintf(frame.head.customer_inv, sizeof frame.head.customer_inv, "NOSUCH");
    std::snprintf(frame.head.address[0], sizeof frame.head.address[0], "Delivery name");
    std::snprintf(frame.head.address[1], sizeof frame.head.address[1], "Delivery street");
    std::snprintf(frame.head_ext.postcode, sizeof frame.head_ext.postcode, "DELIVERY PC");
    doc_invoice_customer(frame);
    EXPECT_EQ(column(frame.customer.name), "Delivery name") << c.switches.size();
    EXPECT_EQ(column(frame.customer.address[0]), "Delivery street") << c.switches.size();
    EXPECT_EQ(trim_right(column(frame.customer.postcode)), c.postcode) << c.switches.size();
  }
}

namespace {

// A page holds its heading, five lines and its foot.
constexpr const char* charge_doc_forms = R"(
form charge_doc_form
page 7
foot 1
block heading
|Heading
block filler
|Filler 1
|Filler 2
|Filler 3
block cgdetail_1
field CG_DISC_desc 1 1 20
field CG_DISC_amount 1 22 20
block total_line foot
|Page
field page_count 1 6 3
)";

// The field rows tie a charge class and print name to the form, so DISC with "amount" feeds
// CG_DISC_amount from tran_curr_value. The description comes from the cgsrule row, whose charge
// code is the scheme padded to four characters plus the rule number: "S1  0001". The cgrepos table
// starts without rows and is filled by store_discount.
constexpr const char* charge_doc_company = R"(
system TESTCOMPANY "YES"
system OPZERODISC "NO"
table cgpfldx.m
row
charge_class "DISC"
print_name "desc"
column_name ""
level 0
row
charge_class "DISC"
print_name "amount"
column_name "tran_curr_value"
level 4
table cgsrule.m
row
scheme_code "S1"
rule_number "0001"
description "Volume discount"
charge_code "S1  0001"
table cgchgsch.m
row
scheme_code "S1"
table cgrepos.m
)";

// Writes one DISC charge for an order. Only the first key carries the sequence, so rows of one
// entity differ there while their period and scheme keys are equal. The fatal check at the end
// needs a void function and leaves just this helper, not the calling test.
void store_discount(const char* entity, int sequence, double value) {
  cgrepos_rec row{};
  std::memcpy(row.repos_key1, CGRepKey('Y', "DISC", "OPORD", entity, CGRepSequenceText(sequence)),
              sizeof row.repos_key1);
  std::memcpy(row.repos_key2, CGRepPeriodKey("2025", "06", "S1", "0001", "S1  0001"), sizeof row.repos_key2);
  std::memcpy(row.repos_key3, CGEntitySchemeKey("OPORD", entity, "S1"), sizeof row.repos_key3);
  std::snprintf(row.chg_type, sizeof row.chg_type, "PCT");
  // Size 4 is three letters and the terminating zero.
  for (char* currency : {row.basequal, row.chg_qual, row.basecurrqual, row.trancurrqual})
    std::snprintf(currency, 4, "GBP");
  row.trancurrval = row.basecurrval = row.chg_value = value;
  const char* codes[4] = {"DISC", "PG1", "S1", ""};
  // Each code is cut or padded to exactly ten characters, so "S1" is stored with eight trailing
  // blanks and the empty code as ten.
  for (int n = 0; n < 4; ++n) std::snprintf(row.print_totals[n], sizeof row.print_totals[n], "%-10.10s", codes[n]);
  ASSERT_TRUE(FileWrite(cgrepos_file, 2, &row, 0));
}

}  // namespace

// Charge lines that fill the page go on after the foot and the next page
// header from the line that did not fit: each line prints once (the first
// page holds two of the four).
TEST(DocFrame, ChargeLinesThatFillThePageGoOnWhereTheyStopped) {
  const fixture::RunCompany company(std::string(ledger_currency) + charge_doc_company, "doc_frame_charges",
                                    std::vector<std::string>{});
  const std::filesystem::path res = company.file("res");
  std::filesystem::create_directories(res / "prints" / "op");
  std::filesystem::create_directory_symlink(std::string(CYCLOR_SOURCE_DIR) + "/resources/messages", res / "messages");
  // The temporary stream closes at the end of this statement, so the form is completely on disk
  // before print_forms_reload runs.
  std::ofstream(res / "prints" / "op" / "charge_doc.prt") << charge_doc_forms;
  setenv("CYCLOR_RESOURCES", res.c_str(), 1);
  print_forms_reload();
  setapp("op", "charge_doc", 10);
  // The amount equals the sequence number, 1 to 4, which makes each printed line recognisable by
  // its value.
  for (int n = 1; n <= 4; ++n) store_discount("ORD1", n, n);

  doc_frame frame;
  frame.classes = CGCreateClassList();
  CGAddClass(frame.classes, "DISC");
  ASSERT_EQ(spoolopn(4, getprog(), &frame.spool, &frame.spool_number, ""), 0);
  useprint("charge_doc_form", frame.spool);
  // The callback refers to this frame by reference, so the frame must outlive its use. Counting
  // the page here gives the foot its page number.
  frame.page_header = [&frame] {
    frame.calls.enter("L800");
    ++frame.page;
    printfld("heading", 0);
  };
  doc_new_page(frame);
  // One heading and three filler lines leave room for two charges before the foot: 1 + 3 + 2 + 1 =
  // 7, the page length. Charges 3 and 4 must therefore go to the second page.
  printfld("filler", 0);
  doc_charge_section_print(frame, "charge_doc", "charge_doc_form", "D", "ORD1");
  ASSERT_EQ(spoolcl(frame.spool, frame.spool_number), 0);
  CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
  CGFreeClassList(frame.classes);
  unsetenv("CYCLOR_RESOURCES");
  print_forms_reload();

  std::ifstream in(spool_path(frame.spool_number));
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  for (int n = 1; n <= 4; ++n) {
    char line[64];
    // The amount field starts at column 22 and is 20 wide, so it ends at column 41: 15 characters
    // of text, 22 blanks and 4 for the amount.
    std::snprintf(line, sizeof line, "Volume discount                      %d.00\n", n);
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << n << "\n" << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "printed twice: " << n << "\n" << text;
  }
  EXPECT_NE(text.find("Page 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Heading"), 0u) << text;
  // Searching from position 1 skips the heading at the very start, so a match can only be a later
  // one.
  EXPECT_NE(text.find("Heading", 1), std::string::npos) << "the next page's header\n" << text;
}

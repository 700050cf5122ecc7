// What invoice entry's header form takes from the customer beside its
// address: the document's EC trade row, its legal-paper tax operations and
// its sales channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/test_rows.h"

namespace {

using namespace invoice_entry_company;

constexpr int slcusth_file = 594;

// A new invoice for C1, accepted on form "main" with F9; F9 on the
// address block and the details stores it; F1 leaves the lines, suspends
// at completion and ends the run.
const char* const stored_invoice = "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n";
// The same under legal paper, which shows its totals and asks the shipping
// tail after the lines.
const char* const stored_legal_paper_invoice =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n<F1>\n<F1>\n";

}  // namespace

TEST(InvoiceHeaderTaxDetails, TheEcRowOfANewDocumentIsMadeAgainFromItsCustomer) {
  // 000021, the number the invoice takes, has an EC row left from before.
  const fixture::RunCompany company(company_text(R"(system SL_INSTAL "YES"
system ECSTATE "GB"
table slcuste.m
row
  0 "C1"
  10 "FR123"
  41 "FR"
  45 "FR"
table opheade.m
row
  0 "000021"
  25 "XX"
  29 "DE"
  33 "DE999"
  64 "DE"
)"),
                                    "ie-ec-row");
  const fixture::ProgramRun run = invoice_entry(company, "I", stored_invoice);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  char key[121] = "000021    ";
  opheade_rec row{};
  ASSERT_TRUE(FileRead(opheade_file, 3, "D", 1, key, 0, &row, 0)) << run.capture;
  EXPECT_STREQ(row.our_vat_state, "GB");
  EXPECT_STREQ(row.client_vat_state, "FR");
  EXPECT_STREQ(row.client_vat_reg, "FR123");
  EXPECT_STREQ(row.client_ssd_state, "FR");
}

namespace {

// Legal paper on, with the tables the run opens; C1 is in state "SP" with
// the IPI operation "I01" and the ICMS operation "C01", the state's own
// operations too (ICMS 18%); the operations on file follow.
std::string legal_paper_company(const std::string& operations) {
  std::string text = company_text(R"(system PL_INSTAL "YES"
system PLFILESDD "pl/"
table plsupp.m
table opheadl.m
table opdetl.m
table opservl.m
table cestate.m
row
  0 "SP"
  34 "I01"
  38 "C01"
  42 18.0
table slcustl.m
row
  0 "C1"
  9 "SP"
  52 "C01"
  56 "I01"
table cetaxop.m
)" + operations);
  const std::string off = "system LEGALPAPER \"NONE\"";
  text.replace(text.find(off), off.size(), "system LEGALPAPER \"INVOICE\"");
  return text;
}

}  // namespace

TEST(InvoiceHeaderTaxDetails, ANewDocumentTakesTheCustomersTaxOperations) {
  const std::string ipi = "row\n  0 \"I01\"\n  35 \"2\"\n";
  const std::string icms = "row\n  0 \"C01\"\n  37 \"3\"\n  41 \"B\"\n";
  // Without the ICMS operation the header form refuses the customer.
  {
    const fixture::RunCompany company(legal_paper_company(ipi), "ie-lp-missing");
    const fixture::ProgramRun run =
        invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<ENTER>\n<F1>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_TRUE(shows(run, "Tax operation C01 is not on file")) << run.capture;
  }
  const fixture::RunCompany company(legal_paper_company(ipi + icms), "ie-lp-taken");
  const fixture::ProgramRun run = invoice_entry(company, "I", stored_legal_paper_invoice);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  char key[121] = "000021    ";
  opheadl_rec row{};
  ASSERT_TRUE(FileRead(opheadl_file, 3, "D", 1, key, 0, &row, 0)) << run.capture;
  EXPECT_STREQ(row.del_state, "SP");
  EXPECT_STREQ(row.cust_ipi_taxop, "I01");
  // The three flags of a new document start at the details' initial values.
  EXPECT_STREQ(row.ipi_in_base, "N");
  EXPECT_STREQ(row.operation_flag, "Y");
  EXPECT_STREQ(row.reduced_base, "N");
  EXPECT_STREQ(row.cust_ipi_code, "2");
  EXPECT_STREQ(row.cust_icms_taxop, "C01");
  EXPECT_STREQ(row.cust_icms_code, "3");
  EXPECT_STREQ(row.cust_icms_b_code, "B");
}

// A customer row that cannot be read refuses the customer as a table that
// failed, not as a customer without tax operations.
TEST(InvoiceHeaderTaxDetails, AnUnreadableCustomerRowIsNoBlankRow) {
  const fixture::RunCompany company(
      legal_paper_company("row\n  0 \"   \"\nrow\n  0 \"I01\"\n  35 \"2\"\nrow\n  0 \"C01\"\n  37 \"3\"\n"),
      "ie-lp-damaged");
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcustl.m")), 1);
  const fixture::ProgramRun run =
      invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_TRUE(shows(run, "Table slcustl.m cannot be read")) << run.capture;
  char key[121] = "000021    ";
  opheadl_rec row{};
  EXPECT_FALSE(FileRead(opheadl_file, 3, "D", 1, key, 0, &row, 0)) << run.capture;
}

// The address block's legal-paper fields: a state not on file is refused;
// the state on file gives the header its operations and ICMS rate.
TEST(InvoiceHeaderTaxDetails, TheDeliveryStateMustBeOnFileAndGivesItsRates) {
  const fixture::RunCompany company(
      legal_paper_company("row\n  0 \"I01\"\n  35 \"2\"\nrow\n  0 \"C01\"\n  37 \"3\"\n"), "ie-lp-state");
  // The state is the eighth field of the block: five address lines, the
  // price date and "icms_on_ipi" before it.
  const std::string keys = "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<DOWN><DOWN><DOWN><DOWN><DOWN><DOWN><DOWN>"
                           "<CLEAR>XX<F9>\n<ENTER>\n<CLEAR>SP<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n<F1>\n<F1>\n";
  const fixture::ProgramRun run = invoice_entry(company, "I", keys);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "State XX is not on file")) << run.capture;
  char key[121] = "000021    ";
  opheadl_rec row{};
  ASSERT_TRUE(FileRead(opheadl_file, 3, "D", 1, key, 0, &row, 0)) << run.capture;
  EXPECT_STREQ(row.del_state, "SP");
  EXPECT_STREQ(row.state_icms_taxop, "C01");
  EXPECT_STREQ(row.state_icms_code, "3");
  EXPECT_DOUBLE_EQ(row.icms_rate, 18);
}

TEST(InvoiceHeaderTaxDetails, WithChannelsANewInvoiceTakesItsCustomersChannel) {
  const fixture::RunCompany company(company_text("table opheadf.m\ntable slcusth.m\n"), "ie-channel", {"DA0476"});
  // Customer CHAN of channel CH7.
  slcust_rec customer{};
  slcust_xstruct extension{};
  std::snprintf(customer.customer, sizeof customer.customer, "%-8.8s", "CHAN");
  std::snprintf(customer.customer_inv, sizeof customer.customer_inv, "%-8.8s", "CHAN");
  std::snprintf(customer.customer_stat, sizeof customer.customer_stat, "%-8.8s", "CHAN");
  std::snprintf(customer.name, sizeof customer.name, "Channel Customer");
  customer.produce_invs[0] = 'Y';
  customer.comment_only[0] = 'N';
  std::snprintf(extension.channel_number, sizeof extension.channel_number, "CH7");
  FXSelect(slcust_file_no, slcusth_file);
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &customer, &extension, 0, sizeof customer, sizeof extension), 1);
  const fixture::ProgramRun run =
      invoice_entry(company, "I", "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nCHAN<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct stored{};
  ASSERT_TRUE(read_header("000021", &header, &stored)) << run.capture;
  EXPECT_STREQ(stored.channel_number, "CH7");
}

TEST(InvoiceHeaderTaxDetails, WithTextsANewInvoiceTakesItsCustomersStandardText) {
  const fixture::RunCompany company(company_text("table slcxtxt.m\ntable opihtxt\ntable ophtxt\ntable slctxt\n"
                                                 "row\n customer \"C1\"\n line_number \"  1\"\n text \"Deliver by hand\"\n"),
                                    "ie-text", {"DA0720"});
  const fixture::ProgramRun run = invoice_entry(company, "I", stored_invoice);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  char key[121] = "";
  char row[256] = {};
  ASSERT_TRUE(FileRead(opihtxt_file, 1, "F", 1, key, 0, row, 0)) << run.capture;
  EXPECT_EQ(std::string(key).find("000021"), 0u) << key;
}

TEST(InvoiceHeaderTaxDetails, WithPostcodesANewInvoiceTakesItsCustomersPostcode) {
  const fixture::RunCompany company(company_text("table ophdrpc.m\n"), "ie-postcode", {"DA0820"});
  slcust_rec customer{};
  char key[121] = "C1      ";
  ASSERT_TRUE(FileRead(slcust_file_no, 2, "D", 1, key, 1, &customer, 0));
  std::snprintf(customer.postcode, sizeof customer.postcode, "AB1 2CD");
  ASSERT_TRUE(FileRewrite(slcust_file_no, 2, &customer));
  const fixture::ProgramRun run = invoice_entry(company, "I", stored_invoice);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct stored{};
  ASSERT_TRUE(read_header("000021", &header, &stored)) << run.capture;
  EXPECT_STREQ(stored.postcode, "AB1 2CD");
}

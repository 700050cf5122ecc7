// Order entry's header details end to end: under legal paper the delivery
// state and tax operations from the customer and the state, the four fields
// of the addresses with their checks, and an amendment whose new state
// brings the lines' taxes in line (the lines' update itself on a stored
// order); the special price list, the tax details offer and the keys of the
// addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/paths.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/common/xtext/xtext_tables.h"
#include "src/orderentry/header/legal_paper_lines.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/test_rows.h"

using namespace order_entry_company;

namespace {

// C1 lives in "SP" (18 % ICMS, 12 % with a reduced base); "RJ" charges
// 12 %; every tax operation leaves IPI and ICMS to be charged. Order 000060
// of C1 has one line of P1 worth 100.00, valued at the "SP" rate.
const char* const legal_paper_rows = R"(
system PL_INSTAL "YES"
system PLFILESDD "pl/"
table plsupp.m
table opservl.m
table cestate.m
row
  0 "SP"
  3 "Sao Paulo"
  34 "SI1"
  38 "SC1"
  42 18.0
  50 0.0
  58 "SP text one"
  113 12.0
  121 70.0
row
  0 "RJ"
  3 "Rio"
  34 "SI1"
  38 "SC1"
  42 12.0
  113 7.0
table slcustl.m
row
  0 "C1"
  9 "SP"
  52 "C01"
  56 "I01"
table stockl.m
row
  0 "01P1"
  62 "C01"
  66 "I01"
table opheadl.m
row
  0 "000060"
  69 "SP"
  72 "SI1"
  76 "1"
  78 "I01"
  82 "1"
  92 "N"
  94 "SC1"
  98 "1"
  100 "C01"
  104 "1"
  142 18.0
  298 "Y"
  300 "N"
table opdetl.m
row
  0 "000060       1"
  55 "C01"
  61 "I01"
  69 "3"
  71 "1"
  80 "3"
  82 "1"
  91 18.0
table ophead.m
row
  order_no "000060"
  customer "C1"
  434 "n"
  747 "Y"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 10.0
  210 10.0
  250 100.0
)";

std::string tax_operations(bool with_customer_icms) {
  std::string rows = "table cetaxop.m\n";
  for (const char* code : {"I01", "SI1", "SC1", "C01"}) {
    if (!with_customer_icms && std::string(code) == "C01") continue;
    rows += std::string("row\n  0 \"") + code + "\"\n  35 \"1\"\n  37 \"1\"\n  41 \"B\"\n";
  }
  return rows;
}

std::string legal_paper_company(bool with_customer_icms = true) {
  std::string text = company_text(std::string(legal_paper_rows) + tax_operations(with_customer_icms));
  const std::string off = "system LEGALPAPER \"NONE\"";
  text.replace(text.find(off), off.size(), "system LEGALPAPER \"INVOICE\"");
  return text;
}

opheadl_rec stored_header_lp(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  opheadl_rec row{};
  EXPECT_TRUE(FileRead(opheadl_file, 2, "D", 1, key, 0, &row, 0)) << number;
  return row;
}

opdetl_rec stored_line_lp(const char* key_text) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  opdetl_rec row{};
  EXPECT_TRUE(FileRead(opdetl_file, 2, "D", 1, key, 0, &row, 0)) << key_text;
  return row;
}

bool shows(const fixture::ProgramRun& run, const char* text) { return run.capture.find(text) != std::string::npos; }

std::string downs(int count) {
  std::string keys;
  for (int n = 0; n < count; ++n) keys += "<DOWN>";
  return keys;
}

// The addresses' fields: five lines, the price date, then ICMS on IPI,
// the delivery state, full posting and the fixed-asset sale.
constexpr int state_field = 8;

// Under legal paper the lines end in the shipment totals (F9 works them out
// again from the lines, F9 accepts them) and the document's legal-paper
// details (F1 leaves them as they are).
const std::string after_lines = "<F9>\n<F9>\n<F1>\n";

}  // namespace

// A new order takes C1's state and tax operations, the form's flags and
// the state's operations, codes and rate.
TEST(OrderEntryLegalPaper, NewOrderTakesTheCustomersStateAndTheStatesTaxes) {
  const fixture::RunCompany company(legal_paper_company(), "oe-lp-new");
  const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n" + after_lines + "<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Legal-paper details of the order")) << run.capture;
  const opheadl_rec row = stored_header_lp("000043");
  EXPECT_STREQ(row.del_state, "SP");
  EXPECT_STREQ(row.cust_ipi_taxop, "I01");
  EXPECT_STREQ(row.cust_icms_taxop, "C01");
  EXPECT_STREQ(row.cust_icms_b_code, "B");
  EXPECT_STREQ(row.state_ipi_taxop, "SI1");
  EXPECT_STREQ(row.state_icms_taxop, "SC1");
  EXPECT_STREQ(row.state_icms_code, "1");
  EXPECT_STREQ(row.state_text1, "SP text one");
  EXPECT_DOUBLE_EQ(row.icms_rate, 18.0);
  EXPECT_STREQ(row.ipi_in_base, "N");
  EXPECT_STREQ(row.operation_flag, "Y");
  EXPECT_STREQ(row.reduced_base, "N");
}

// An unknown state and a blank flag are refused on the addresses; a
// fixed-asset sale takes the state's reduced-base rate.
TEST(OrderEntryLegalPaper, AddressChecksAndTheFixedAssetSaleRate) {
  const fixture::RunCompany company(legal_paper_company(), "oe-lp-checks");
  const std::string addresses = downs(state_field - 1) + "<CLEAR>XX<F9>\n<ENTER>\n" + "<CLEAR>SP<UP><CLEAR><F9>\n" +
                                "<ENTER>\n" + "Y" + downs(3) + "Y<F9>\n";
  const std::string keys =
      "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n" + addresses + "<F9>\n<F9>\n<F1>\n" + after_lines + "<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "State XX is not on file")) << run.capture;
  EXPECT_TRUE(shows(run, "Enter Y or N for ICMS on IPI")) << run.capture;
  const opheadl_rec row = stored_header_lp("000043");
  EXPECT_STREQ(row.ipi_in_base, "Y");
  EXPECT_STREQ(row.reduced_base, "Y");
  EXPECT_DOUBLE_EQ(row.icms_rate, 12.0);
}

// A customer whose ICMS operation is not on file is refused on the main
// form; nothing is written.
TEST(OrderEntryLegalPaper, ACustomerWithoutItsTaxOperationIsRefused) {
  const fixture::RunCompany company(legal_paper_company(false), "oe-lp-no-op");
  const fixture::ProgramRun run =
      order_entry(company, "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Tax operation C01 is not on file")) << run.capture;
  bool found = true;
  stored_header("000043", &found);
  EXPECT_FALSE(found);
}

// Amending order 000060 to state "RJ" values its line again at 12 % and
// totals the header's ICMS again.
TEST(OrderEntryLegalPaper, ANewStateBringsTheLinesTaxesInLine) {
  const fixture::RunCompany company(legal_paper_company(), "oe-lp-amend");
  const std::string keys =
      "000060<F9>\n<F9>\n" + downs(state_field - 1) + "<CLEAR>RJ<F9>\n<F9>\n<F1>\n" + after_lines + "<F9>\n<F1>\n";
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry \"\"", keys, now);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_DOUBLE_EQ(stored_line_lp("000060       1").icms_value, 12.0) << run.capture;
  const opheadl_rec row = stored_header_lp("000060");
  EXPECT_STREQ(row.del_state, "RJ");
  EXPECT_DOUBLE_EQ(row.icms_rate, 12.0);
  EXPECT_DOUBLE_EQ(row.icms_tax_tot, 12.0);
}

// A line without its legal-paper row stops the update there: the lines
// before it are valued again, the answer is 0.
TEST(OrderEntryLegalPaper, TheLinesUpdateStopsAtALineWithoutItsRow) {
  std::string text = legal_paper_company();
  const std::string line_lp = "  91 18.0\n";
  text.replace(text.find(line_lp), line_lp.size(),
               line_lp + "row\n  0 \"000060       2\"\n  55 \"C01\"\n  61 \"I01\"\n  71 \"1\"\n  82 \"1\"\n");
  const std::string line = "  250 100.0\n";
  std::string more_lines;
  for (int lineno = 2; lineno <= 3; ++lineno)
    more_lines += "row\n  order_no \"000060\"\n  lineno \"   " + std::to_string(lineno) +
                  "\"\n  16 \"P\"\n  warehouse \"01\"\n  product \"P1\"\n  250 50.0\n";
  text.replace(text.find(line), line.size(), line + more_lines);
  const fixture::RunCompany company(text, "oe-lp-lines");
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "000060");
  header.status[0] = '5';
  opheadl_rec header_lp = stored_header_lp("000060");
  header_lp.icms_rate = 12.0;
  EXPECT_EQ(legal_paper_lines_update(&header, &header_lp, FileHandle(opdet_file, 2), 2), 0);
  EXPECT_DOUBLE_EQ(stored_line_lp("000060       1").icms_value, 12.0);
  EXPECT_DOUBLE_EQ(stored_line_lp("000060       2").icms_value, 6.0);
  // An allocated line gives the header's row the allocated-quantity basis.
  EXPECT_EQ(header_lp.lp_flags & 7, 1);
}

// Lines that cannot be read are no order without lines: the update answers
// 0 and no line's row is valued again.
TEST(OrderEntryLegalPaper, UnreadableLinesAreNoneUpdated) {
  const fixture::RunCompany company(legal_paper_company(), "oe-lp-lines-unreadable");
  const double before = stored_line_lp("000060       1").icms_value;
  ASSERT_TRUE(fixture::damage_table(company.file("op/opdet.m")));
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "000060");
  header.status[0] = '5';
  opheadl_rec header_lp = stored_header_lp("000060");
  header_lp.icms_rate = 12.0;
  EXPECT_EQ(legal_paper_lines_update(&header, &header_lp, FileHandle(opdet_file, 2), 2), 0);
  EXPECT_DOUBLE_EQ(stored_line_lp("000060       1").icms_value, before);
}

// Other header features of the same run: the page counter of a new order,
// the customer's special price list on the details (DA0355) and, with a sales-tax code on the customer, the
// offer of the order's tax details after the lines (DA0460), left with F1.
TEST(OrderEntryHeaderFeatures, SpecialPriceListAndTaxDetailsOffer) {
  std::string text = company_text(std::string(no_orders) + "table opheada.m\ntable slcusta.m\n");
  const std::string c1 = "  alpha \"FIRST\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  435 \"SPL\"\n");
  const fixture::RunCompany company(text, "oe-header-features", {"DA0355", "DA0460"});
  set_customer_tax_code("C1", "T1");
  const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "Special SPL")) << run.capture;
  // A new order shows its one page from the start.
  EXPECT_TRUE(shows(run, "Page 1 of 1")) << run.capture;
  EXPECT_TRUE(shows(run, "F9 View tax")) << run.capture;
  bool found = false;
  stored_header("000043", &found);
  EXPECT_TRUE(found);
}

// F12 on the addresses edits the new order's header text (DA0720).
TEST(OrderEntryHeaderFeatures, F12OnTheAddressesEditsTheHeaderText) {
  const std::string rows = std::string(no_orders) + "table slctxt.m\ntable ophtxt.m\ntable opxtxt.m\ntable opihtxt.m\n";
  const fixture::RunCompany company(company_text(rows), "oe-header-f12", {"DA0720"});
  const std::string keys = "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<F12>\n<ENTER>Gate 5<F9>\n<F9>\n<F9>\n<F9>\n"
                           "<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<order_text_rec> texts = fixture::rows_of<order_text_rec>(company.file("op/ophtxt.m"));
  ASSERT_EQ(texts.size(), 1u) << run.capture;
  EXPECT_STREQ(texts[0].text, "Gate 5");
}

// F14 on the addresses opens the EC details of the new order (EC trade
// statistics in use); F1 there returns to the addresses.
TEST(OrderEntryHeaderFeatures, F14OnTheAddressesOpensTheEcDetails) {
  const std::string rows = std::string(no_orders) +
                           "system SL_INSTAL \"YES\"\nsystem ECSTATE \"GB\"\n"
                           "table slcuste.m\nrow\n  account \"C1\"\n  vat_reg \"DE123456789\"\n"
                           "  vat_reg_state \"DE\"\n  party_state \"DE\"\ntable stocke.m\ntable opheade.m\n";
  const fixture::RunCompany company(company_text(rows), "oe-header-f14");
  const std::string keys =
      "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<F14>\n<F1>\n<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(shows(run, "DE123456789")) << run.capture;
  EXPECT_TRUE(shows(run, "GETFIELD ec_transaction_head_details")) << run.capture;
  bool found = false;
  stored_header("000043", &found);
  EXPECT_TRUE(found) << run.capture;
}

// With Australian sales tax the codes take the tax registration, which the
// header's write stores for the new order.
TEST(OrderEntryHeaderFeatures, AustralianTaxRegistrationOnTheCodes) {
  const fixture::RunCompany company(company_text(std::string(no_orders) + "table ophdaus.m\ntable opdtaus.m\n"),
                                    "oe-header-aus", {"DA0418"});
  constexpr int registration_field = 18;
  const std::string keys = "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<F9>\n<F9>\n" + downs(registration_field - 1) +
                           "REG123<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<ophdaus_rec> rows = fixture::rows_of<ophdaus_rec>(company.file("op/ophdaus.m"));
  ASSERT_EQ(rows.size(), 1u) << run.capture;
  EXPECT_STREQ(rows[0].order_no, "000043    ");
  EXPECT_STREQ(rows[0].registration, "REG123");
}

// With DA0525, F1 on the offer works the order's sales tax out unseen and
// the header keeps it: 10 % of the line of 5 at 10.
TEST(OrderEntryHeaderFeatures, TaxDetailsWorkedOutAndKeptWithTheHeader) {
  const char* const rows = R"(
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
system CEMINUNIT "0"
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
table opheada.m
table opheadas.m
table slcusta.m
table cestax.m
row
  0 "T1"
  4 "Sales tax one"
  71 10.0
)";
  std::string text = priced_company_text(rows);
  const fixture::RunCompany company(text, "oe-header-tax-kept", {"DA0460", "DA0525"});
  set_customer_tax_code("C1", "T1");
  const std::string line = "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, header_keys + line + "<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ophead_rec header{};
  ophead_xstruct extension{};
  char key[121] = "000043    ";
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 0, &header, &extension, 0, 0, sizeof extension))
      << run.capture;
  EXPECT_STREQ(extension.stax_code, "T1");
  EXPECT_DOUBLE_EQ(extension.stax_amount[0], 5.0) << run.capture;
}

// A converted quotation's legal-paper row goes to the new order under its
// number (its delivery state "RJ" kept) and leaves with the quotation.
TEST(OrderEntryLegalPaper, AConvertedQuotationGivesItsRowToTheNewOrder) {
  std::string text = legal_paper_company();
  const std::pair<std::string, std::string> changes[] = {{"  747 \"Y\"\n  status \"5\"", "  747 \"Y\"\n  status \"Q\""},
                                                         {"  69 \"SP\"", "  69 \"RJ\""}};
  for (const auto& [from, to] : changes) text.replace(text.find(from), from.size(), to);
  const fixture::RunCompany company(text, "oe-lp-convert");
  const fixture::ProgramRun run = order_entry(company, "<F6>\nN<F9>\n<F4>\n000060<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).orig_order_no, "000060    ") << run.capture;
  EXPECT_STREQ(stored_header_lp("000043").del_state, "RJ");
  char key[121] = "000060    ";
  opheadl_rec row{};
  EXPECT_FALSE(FileRead(opheadl_file, 2, "D", 1, key, 0, &row, 0));
}

// An order whose customer cannot be read is not amended as if it had no
// customer (in the base currency, with an empty customer): the failure is
// told and the order number asked again.
TEST(OrderEntryAmendment, AnUnreadableCustomerIsNoMissingOne) {
  const fixture::RunCompany company(
      order_entry_company::company_text("table ophead.m\n" + order_entry_company::entered_order_row("000007") +
                                        "table opdet.m\n"),
      "oe-amend-customer-unreadable");
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m"), "WHERE k1 = CAST('C1      ' AS BLOB)"), 1);
  const fixture::ProgramRun run = order_entry_company::order_entry(company, "000007<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_TRUE(shows(run, "Unexpected status -9")) << run.capture;
  EXPECT_EQ(run.capture.find("order_header_main"), std::string::npos) << run.capture;
}

// The keys of the address part of the header details run end to end: F12
// edits the order's header text (DA0720), F14 shows its EC details.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/common/xtext/xtext_tables.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/tax/ec/ec_rows.h"
#include "tools/test_rows.h"

using namespace order_entry_company;

namespace {

// F6, the works-order flag, customer C1 and F9 on the main form.
const std::string main_keys = "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n";
// F9 on the addresses and the codes, no lines, released, F1 at the number.
const std::string after_addresses = "<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";

}  // namespace

TEST(OrderEntryHeaderKeys, F12EditsTheHeaderText) {
  const std::string rows = std::string(no_orders) + "table slctxt.m\ntable ophtxt.m\ntable opxtxt.m\ntable opihtxt.m\n";
  const fixture::RunCompany company(company_text(rows), "oe-header-f12", {"DA0720"});
  const fixture::ProgramRun run =
      order_entry(company, main_keys + "<F12>\n<ENTER>\nRing the bell<F9>\n" + after_addresses);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F12 Notes"), std::string::npos) << run.capture;
  const std::vector<order_text_rec> texts = fixture::rows_of<order_text_rec>(company.file("op/ophtxt.m"));
  ASSERT_EQ(texts.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(texts[0].order_no, 10), "    000043");
  EXPECT_STREQ(texts[0].text, "Ring the bell");
}

// F14 shows the EC details the order would take from its customer; F1
// there leaves them, and the order stores them on F9.
TEST(OrderEntryHeaderKeys, F14ShowsTheEcDetails) {
  const std::string rows = std::string(no_orders) +
                           "system SL_INSTAL \"YES\"\nsystem ECSTATE \"GB\"\n"
                           "table slcuste.m\nrow\n  account \"C1\"\n  vat_reg \"DE123456789\"\n"
                           "  vat_reg_state \"DE\"\n  party_state \"DE\"\ntable stocke.m\ntable opheade.m\n";
  const fixture::RunCompany company(company_text(rows), "oe-header-f14");
  const fixture::ProgramRun run = order_entry(company, main_keys + "<F14>\n<F1>\n" + after_addresses);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F14 EC details"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("EC trade details of the document"), std::string::npos) << run.capture;
  const std::vector<opheade_rec> ec_rows = fixture::rows_of<opheade_rec>(company.file("op/opheade.m"));
  ASSERT_EQ(ec_rows.size(), 1u) << run.capture;
  EXPECT_EQ(std::string(ec_rows[0].doc_key, 6), "000043");
  EXPECT_STREQ(ec_rows[0].client_vat_reg, "DE123456789");
}

// With our registration in our own state, F14 edits the client's VAT
// registration and F9 keeps it on the order.
TEST(OrderEntryHeaderKeys, F14EditsTheEcDetails) {
  const std::string rows = std::string(no_orders) +
                           "system SL_INSTAL \"YES\"\nsystem ECSTATE \"GB\"\nsystem VATREGGB \"GB999\"\n"
                           "table slcuste.m\nrow\n  account \"C1\"\n  vat_reg \"DE123456789\"\n"
                           "  vat_reg_state \"DE\"\n  party_state \"DE\"\ntable stocke.m\ntable opheade.m\n";
  const fixture::RunCompany company(company_text(rows), "oe-header-f14-edit");
  const fixture::ProgramRun run = order_entry(
      company, main_keys + "<F14>\n<DOWN><DOWN>DE987654321<F9>\n" + after_addresses);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opheade_rec> ec_rows = fixture::rows_of<opheade_rec>(company.file("op/opheade.m"));
  ASSERT_EQ(ec_rows.size(), 1u) << run.capture;
  EXPECT_STREQ(ec_rows[0].client_vat_reg, "DE987654321") << run.capture;
}

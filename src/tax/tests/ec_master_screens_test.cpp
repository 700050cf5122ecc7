// The EC trade details of customers, suppliers, items, warehouses,
// purchase orders and stock transfers on their screens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/tax/ec/details/ec_item_details.h"
#include "src/tax/ec/details/ec_party_details.h"
#include "src/tax/ec/details/ec_po_header_details.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/ec/details/ec_transfer_details.h"
#include "src/tax/ec/details/ec_warehouse_details.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/other_process.h"

namespace {

using ec_fixture::EcCompany;

// A customer VAT state that is the non-EC state cannot carry a number; a
// saved row can be deleted after confirmation.
TEST(EcPartyScreen, CustomerIsCheckedSavedAndDeleted) {
  EcCompany company("", "ec-customer-screen", {},
                    "US<DOWN>US1<F9>\n<ENTER>\n<ENTER>\n<F1>\n"
                    "DE<DOWN>DE123<DOWN>DE<DOWN>EXW<F9>\n"
                    "<F5>\n<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(ec_cust_supp_details("CUST01", 0, 0, ""), 0);
  EXPECT_NE(company.capture().find("A customer outside the EC has no EC VAT registration"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.count("sl/slcuste.m"), 0);
  EXPECT_EQ(ec_cust_supp_details("CUST01", 0, 0, ""), -1);
  const auto row = company.row<slcuste_rec>("sl/slcuste.m", "CUST01  ");
  EXPECT_STREQ(row.vat_reg_state, "DE");
  EXPECT_STREQ(row.vat_reg, "DE123");
  EXPECT_STREQ(row.party_state, "DE");
  EXPECT_STREQ(row.deliv_terms, "EXW");
  EXPECT_EQ(ec_cust_supp_details("CUST01", 0, 0, ""), 0);
  EXPECT_EQ(company.count("sl/slcuste.m"), 0);
}

// F5 on details another user holds deletes nothing, and says so rather
// than end the screen as if they were gone.
TEST(EcPartyScreen, ADeletionThatFailsIsTold) {
  EcCompany company(R"(
table slcuste.m
row
  account "CUST01"
  vat_reg "DE123"
  vat_reg_state "DE"
)",
                    "ec-customer-held", {}, "<F5>\n<F9>\n<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  fixture::while_row_held_elsewhere(company.file("sl/slcuste.m"), "CUST01  ",
                                    [&] { EXPECT_EQ(ec_cust_supp_details("CUST01", 0, 0, ""), 0); });
  EXPECT_NE(company.capture().find("The EC details of CUST01 were not deleted"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.count("sl/slcuste.m"), 1);
}

TEST(EcPartyScreen, SupplierHasNoRegistrationFields) {
  EcCompany company(R"(
table plsuppe.m
row
  account "S1"
  vat_reg "FR22"
  vat_reg_state "FR"
  party_state "FR"
  deliv_terms "FOB"
)",
                    "ec-supplier-screen", {}, "<F1>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(ec_cust_supp_details("S1", 1, 2, ""), -1);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("Despatch state"), std::string::npos) << screen;
  EXPECT_NE(screen.find("FOB"), std::string::npos);
  EXPECT_EQ(screen.find("FR22"), std::string::npos);
}

// A row that cannot be read is said so: not shown as empty details, nor
// written new over the stored one.
TEST(EcPartyScreen, AnUnreadableRowIsToldNotShownEmpty) {
  EcCompany company(R"(
table slcuste.m
row
  account "CUST01"
  vat_reg "DE123"
  vat_reg_state "DE"
table stkwhe.m
row
  warehouse "02"
  our_ssd_state "FR"
)",
                    "ec-unreadable-rows", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcuste.m")), 1);
  ASSERT_EQ(fixture::damage_rows(company.file("st/stkwhe.m")), 1);
  EXPECT_EQ(ec_cust_supp_details("CUST01", 0, 2, ""), 0);
  EXPECT_EQ(ec_warehouse_details("02", 0), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("The EC details of CUST01 cannot be read"), std::string::npos) << shown;
  EXPECT_NE(shown.find("The EC details of 02 cannot be read"), std::string::npos) << shown;
  EXPECT_EQ(company.count("sl/slcuste.m"), 1);
  EXPECT_EQ(company.count("st/stkwhe.m"), 1);
}

// With the weight from stock a sales item's weight is the record's and
// cannot be typed; a purchase service's is typed, and units are checked.
TEST(EcItemScreen, WeightFromStockAndNegativeUnits) {
  EcCompany company("system STECWEIGHT \"YES\"\n", "ec-item-screen", {},
                    "Y<F9>\nY<DOWN><DOWN><DOWN>-1<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(ec_item_details("01WIDGET", 4, 2.34567, 0), -1);
  const auto product = company.row<stocke_rec>("st/stocke.m", "01WIDGET              ");
  EXPECT_STREQ(product.stat_ind, "Y");
  EXPECT_DOUBLE_EQ(product.weight, 2.346);
  EXPECT_EQ(ec_item_details("PSERV", 2, 0, 0), 0);
  EXPECT_NE(company.capture().find("The supplementary units are not a valid number"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.count("po/poserve.m"), 0);
}

TEST(EcWarehouseScreen, StatesAreSavedWithAWarningWhenTheyDiffer) {
  EcCompany company("", "ec-warehouse-screen", {}, "FR<DOWN>GB<F9>\n<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(ec_warehouse_details("02", 0), -1);
  EXPECT_NE(company.capture().find("Warning: the statistical state differs from the VAT state"), std::string::npos);
  const auto row = company.row<stkwhe_rec>("st/stkwhe.m", "02");
  EXPECT_STREQ(row.our_ssd_state, "FR");
  EXPECT_STREQ(row.our_vat_state, "GB");
  EXPECT_STREQ(row.vat_state_set, "1");
}

TEST(EcPoHeaderScreen, SilentRowTakesOurStateAndShowsOurRegistration) {
  EcCompany company("system VATREGGB \"GB123\"\n", "ec-po-header", {}, "<F1>\nFR<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(ec_po_header_details("PO1", 1), -1);
  EXPECT_STREQ(company.row<poheade_rec>("po/poheade.m", "PO1       ").our_state, "GB");
  EXPECT_EQ(ec_po_header_details("PO1", 2), -1);
  EXPECT_NE(company.capture().find("GB123"), std::string::npos);
  EXPECT_EQ(ec_po_header_details("PO1", 0), 0);  // no registration in FR
  EXPECT_NE(company.capture().find("We hold no VAT registration in state FR"), std::string::npos);
}

// A new transfer line takes the product's indicator and the header's defaults.
TEST(EcTransferScreens, NewLinesTakeTheHeadersDefaults) {
  EcCompany company(R"(
table stocke.m
row
  item "01WIDGET"
  stat_ind "S"
)",
                    "ec-transfer", {}, "DAP<DOWN>21<DOWN>1<F9>\nX<F9>\n<ENTER>\nE<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ec_transfer_buffer buffer{};
  std::snprintf(buffer.line_key, sizeof buffer.line_key, "%-10.10s%c", "TR1", '0');
  ASSERT_EQ(ec_transfer_header_details(&buffer), -1);
  EXPECT_STREQ(buffer.deliv_terms, "DAP");
  EXPECT_STREQ(buffer.nat_of_tranac, "21");
  EXPECT_STREQ(buffer.mode_of_transp, "1");
  ASSERT_EQ(ec_transfer_details(&buffer, 1, 0, 0, "01WIDGET"), -1);
  const std::string first = "TR1       0" + std::string(19, ' ');
  auto row = company.row<opdete_rec>("st/stkaude.m", first);
  EXPECT_STREQ(row.stat_ind, "S");
  EXPECT_STREQ(row.deliv_terms, "DAP");
  EXPECT_STREQ(row.nat_of_tranac, "21");
  EXPECT_STREQ(row.mode_of_transp, "1");
  // The next slot is edited: a wrong indicator is refused.
  buffer.line_key[10] = '1';
  ASSERT_EQ(ec_transfer_details(&buffer, 0, 0, 0, "01WIDGET"), -1);
  EXPECT_NE(company.capture().find("The statistical indicator must be Y, N, E or S"), std::string::npos);
  EXPECT_STREQ(company.row<opdete_rec>("st/stkaude.m", "TR1       1" + std::string(19, ' ')).stat_ind, "E");
}

}  // namespace

// The EC details of document headers and lines: the defaults of new rows,
// the refill of unfilled rows, and the header and line forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/forms.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/tests/ec_fixture.h"

namespace {

using ec_fixture::EcCompany;

// A product with its EC row in warehouse 01 (statistical state UK), one
// without, a sales service and a purchase service with EC rows; customer
// CUST01 and supplier S1 with theirs.
const std::string goods = R"(
table stocke.m
row
  item "01WIDGET"
  commodity_code "84719000"
  country_of_origin "DE"
  stat_ind "S"
  process_ind "A"
  weight 1.25
  su_scalar 2.0
table stkwhe.m
row
  warehouse "01"
  our_ssd_state "UK"
table opserv.m
row
  service "SERV1"
  162 2.5
table opserve.m
row
  item "SERV1"
  commodity_code "99887766"
  country_of_origin "IT"
  our_ssd_state "DE"
  weight 0.5
  su_scalar 3.0
table poserve.m
row
  item "PSERV"
  stat_ind "Y"
  weight 1.5
  su_scalar 1.0
table slcuste.m
row
  account "CUST01"
  deliv_terms "EXW"
  nat_of_tranac "11"
  mode_of_transp "3"
table plsuppe.m
row
  account "S1"
  party_state "FR"
  deliv_terms "FOB"
table podete.m
row
  po_line "PO1          1"
  weight 7.0
  supp_units 4.0
table podet.m
row
  order_no "PO1"
  line_no "   2"
  weight 3.14159
table cevat.m
row
  0 "S"
)";

// A sales order line (kind 11) of the order ORD5, in mode 1 unless given.
int order_line(int line, const char* item, int item_kind, double unit_weight, int mode = 1) {
  char key[32];
  std::snprintf(key, sizeof key, "ORD5      %4d", line);
  return ec_detail_update(key, "CUST01", item, item_kind, nullptr, 11, mode, 2, 2, 0, unit_weight, 0, 0, "", 0, "");
}

std::string line_key(const char* order, int line) {
  char key[32];
  std::snprintf(key, sizeof key, "%-10.10s%4d%-16s", order, line, "");
  return key;
}

TEST(EcLines, NewOrderAndInvoiceLinesTakeTheirDefaults) {
  EcCompany company(goods, "ec-new-lines");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(order_line(1, "01WIDGET", 4, 9.87654), -1);
  const auto widget = company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 1));
  EXPECT_STREQ(widget.stat_ind, "S");
  EXPECT_STREQ(widget.process_ind, "A");
  EXPECT_STREQ(widget.our_ssd_state, "UK");  // the warehouse's
  EXPECT_STREQ(widget.deliv_terms, "EXW");
  EXPECT_STREQ(widget.commodity_code, "84719000");
  EXPECT_DOUBLE_EQ(widget.weight, 1.25);
  EXPECT_DOUBLE_EQ(widget.supp_units, 2.0);
  EXPECT_EQ(widget.item_filled[0], '1');

  // Without an EC row: the caller's weight to "STECKGDEC" decimals, no units.
  ASSERT_EQ(order_line(2, "01NOROW", 4, 2.34567), -1);
  const auto plain = company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 2));
  EXPECT_DOUBLE_EQ(plain.weight, 2.346);
  EXPECT_DOUBLE_EQ(plain.supp_units, 0);
  EXPECT_STREQ(plain.stat_ind, "");

  // An invoice line holds its key and indicator "Y" only.
  ASSERT_EQ(ec_detail_update("INV1         1", "CUST01", "01WIDGET", 4, nullptr, 12, 1, 2, 2, 0, 5, 0, 0, "", 0, ""),
            -1);
  const auto invoice = company.row<opdete_rec>("sl/slinvde.m", line_key("INV1", 1));
  EXPECT_STREQ(invoice.stat_ind, "Y");
  EXPECT_STREQ(invoice.commodity_code, "");
  EXPECT_EQ(invoice.item_filled[0], '\0');
  EXPECT_DOUBLE_EQ(invoice.weight, 0);
}

TEST(EcLines, WeightFromStockTakesTheCallersWeightUnrounded) {
  EcCompany company("system STECWEIGHT \"YES\"\n" + goods, "ec-weight-from-stock");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(order_line(1, "01WIDGET", 4, 9.87654), -1);
  const auto widget = company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 1));
  EXPECT_DOUBLE_EQ(widget.weight, 9.87654);
  EXPECT_DOUBLE_EQ(widget.supp_units, 2.0);

  // A purchase line: its order line's EC row, else (STECWEIGHT) the order
  // line's own weight, else the item's.
  struct Case {
    const char* line;
    const char* po_line;
    double weight, units;
  } cases[] = {{"PINV1        1", "PO1          1", 7.0, 4.0},
               {"PINV1        2", "PO1          2", 3.142, 0},
               {"PINV1        3", "", 1.5, 1.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(ec_detail_update(c.line, "S1", "PSERV", 2, nullptr, 13, 1, 2, 2, 0, 0, 0, 0, "", 0, c.po_line), -1);
    const auto row = company.row<opdete_rec>("po/poide.m", std::string(c.line) + std::string(16, ' '));
    EXPECT_DOUBLE_EQ(row.weight, c.weight) << c.line;
    EXPECT_DOUBLE_EQ(row.supp_units, c.units) << c.line;
    EXPECT_STREQ(row.client_ssd_state, "FR") << c.line;  // the supplier's
    EXPECT_STREQ(row.deliv_terms, "FOB") << c.line;
  }
}

// A stored row without its item's fields is filled in mode 1; a filled one stays.
TEST(EcLines, UnfilledRowsAreFilledOnce) {
  EcCompany company(goods + R"(
table opdete.m
row
  line_key "ORD5         1"
  stat_ind "N"
  weight 4.0
row
  line_key "ORD5         2"
  stat_ind "N"
  item_filled "1"
  commodity_code "OLD"
)",
                    "ec-refill");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(order_line(1, "01WIDGET", 4, 1), -1);
  ASSERT_EQ(order_line(2, "01WIDGET", 4, 1), -1);
  const auto refilled = company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 1));
  EXPECT_EQ(refilled.item_filled[0], '1');
  EXPECT_STREQ(refilled.commodity_code, "84719000");
  EXPECT_STREQ(refilled.our_ssd_state, "UK");
  EXPECT_STREQ(refilled.stat_ind, "N");  // the user's values stand
  EXPECT_DOUBLE_EQ(refilled.weight, 4.0);
  EXPECT_STREQ(company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 2)).commodity_code, "OLD");
}

// The line form: a wrong indicator is refused, goods for processing that do
// not exist change nothing, existing ones give their EC details on F9.
TEST(EcLineForm, EditsASalesOrderLine) {
  EcCompany company(goods, "ec-line-form", {},
                    "X<F9>\n<ENTER>\nY<UP>NOSUCH<F8>\n<ENTER>\nSERV1<F8>\n<F9>\n<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(order_line(1, "01WIDGET", 4, 1, 0), -1);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The statistical indicator must be Y, N, E or S"), std::string::npos) << screens;
  EXPECT_NE(screens.find("The goods for processing are not on file"), std::string::npos);
  EXPECT_NE(screens.find("EC trade details of SERV1"), std::string::npos);
  const auto row = company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 1));
  EXPECT_STREQ(row.stat_ind, "Y");
  EXPECT_STREQ(row.gfp_item, "SERV1");
  EXPECT_STREQ(row.commodity_code, "99887766");
  EXPECT_STREQ(row.our_ssd_state, "DE");
  EXPECT_STREQ(row.country_of_origin, "IT");
  EXPECT_DOUBLE_EQ(row.weight, 0.5);
  EXPECT_DOUBLE_EQ(row.supp_units, 3.0);
}

TEST(EcLineForm, AbandonedNewLineIsNotWrittenAndAShownLineWaitsForF1) {
  EcCompany company(goods, "ec-line-abandon", {}, "N<F1>\n<F1>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(order_line(1, "01WIDGET", 4, 1, 0), 0);
  EXPECT_EQ(company.count("op/opdete.m"), 0);
  ASSERT_EQ(order_line(1, "01WIDGET", 4, 1, 1), -1);
  EXPECT_EQ(order_line(1, "01WIDGET", 4, 1, 2), -1);
  EXPECT_NE(company.capture().find("84719000"), std::string::npos) << company.capture();
}

// A purchase line's process value in the base currency: a rate of 0 counts as 1.
TEST(EcLineForm, PurchaseLineConvertsItsProcessValue) {
  EcCompany company(goods, "ec-line-purchase", {}, "<UP><UP><UP>100<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  char vat_code[4] = "S";
  ASSERT_EQ(ec_detail_update("PINV2        1", "S1", "PSERV", 2, vat_code, 13, 0, 2, 2, 0, 0, 0, 0, "", 0, ""), -1);
  const auto row = company.row<opdete_rec>("po/poide.m", line_key("PINV2", 1));
  EXPECT_DOUBLE_EQ(row.process_value, 100);
  EXPECT_DOUBLE_EQ(row.process_value_base, 100);
  EXPECT_STREQ(row.client_ssd_state, "FR");
  EXPECT_STREQ(vat_code, "S");
}

// A sales invoice line's indicators live on the invoice screen's array.
TEST(EcLineForm, InvoiceLineIsEditedOnTheInvoiceScreen) {
  EcCompany company(goods, "ec-line-invoice", {}, "E<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  setapp("sy", "ec_trade", 0);
  ASSERT_GE(openform("ec_sl_inv_detail"), 0);
  const std::string key = "INV2" + std::string(24, ' ') + "2";  // the line in slot 2
  ASSERT_EQ(ec_detail_update(key.c_str(), "CUST01", "01WIDGET", 4, nullptr, 12, 0, 2, 2, 0, 1, 0, 0, "", 0, ""), -1);
  closform("ec_sl_inv_detail");
  EXPECT_STREQ(company.row<opdete_rec>("sl/slinvde.m", key + " ").stat_ind, "E");
}

// The product look-up of the goods for processing shows their EC columns.
TEST(EcLineForm, GoodsForProcessingLookUpShowsTheirEcDetails) {
  EcCompany company("system ST_INSTAL \"YES\"\n" + goods + R"(
table stock.m
row
  warehouse "01"
  product "WIDGET"
  alpha_code "WID"
  description "Widget"
)",
                    "ec-line-lookup", {}, "<UP><UP><F2>\n<F9>\n<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(order_line(1, "01WIDGET", 4, 1, 0), -1);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Widget"), std::string::npos) << screens;
  EXPECT_NE(screens.find("84719000"), std::string::npos);
  EXPECT_NE(screens.find("1.250"), std::string::npos);
  const auto row = company.row<opdete_rec>("op/opdete.m", line_key("ORD5", 1));
  EXPECT_STREQ(row.gfp_warehouse, "01");
  EXPECT_STREQ(row.gfp_item, "WIDGET");
}

const std::string headers = R"(
system VATREGGB "GB123"
table slcuste.m
row
  account "STAT1"
  vat_reg_state "DE"
  vat_reg "DE999"
)";

// F9 on a new order's header: our state must hold a registration (the
// non-EC state needs none); a VAT number needs its state.
TEST(EcHeadForm, ChecksOurStateAndTheCustomersRegistration) {
  EcCompany company(headers, "ec-head-checks", {},
                    "FR<F9>\n<ENTER>\nUS<DOWN><DOWN>FR123<F9>\n<ENTER>\n<F1>\nUS<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(ec_transaction_head_details("ORD6", "CUST9", "CUST9", 8, 0, 0, 0, "", 0), 0);
  EXPECT_EQ(company.count("op/opheade.m"), 0);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("We hold no VAT registration in state FR"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Give both the VAT state and the VAT registration, or neither"), std::string::npos);
  EXPECT_EQ(ec_transaction_head_details("ORD6", "CUST9", "CUST9", 8, 0, 0, 0, "", 0), -1);
  EXPECT_STREQ(company.row<opheade_rec>("op/opheade.m", "ORD6      ").our_vat_state, "US");
}

// Accepting an order whose customer has no registration offers the
// statement account's; the differing arrival state is only warned of.
TEST(EcHeadForm, OffersTheDefaultsCustomersRegistration) {
  EcCompany company(headers, "ec-head-offer", {}, "<DOWN><DOWN><DOWN>FR<F9>\n<F9>\n<ENTER>\n<F1>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(ec_transaction_head_details("ORD7", "CUST9", "STAT1", 8, 0, 0, 0, "", 0), -1);
  const auto row = company.row<opheade_rec>("op/opheade.m", "ORD7      ");
  EXPECT_STREQ(row.client_vat_state, "DE");
  EXPECT_STREQ(row.client_vat_reg, "DE999");
  EXPECT_STREQ(row.client_ssd_state, "FR");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("DE DE999"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Warning: the VAT state differs from the arrival state"), std::string::npos);
  // Shown read-only, with our registration in our state.
  EXPECT_EQ(ec_transaction_head_details("ORD7", "CUST9", "STAT1", 8, 2, 0, 0, "", 0), -1);
  EXPECT_NE(company.capture().find("GB123"), std::string::npos);
}

// With the state file, F2 on the customer's VAT state looks it up and
// fills our registration number in that state.
TEST(EcHeadForm, StateLookUpFillsTheRegistration) {
  EcCompany company(ec_fixture::state_file, "ec-head-lookup", {"DA0370"}, "<DOWN><F2>\n<DOWN><F9>\n<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(ec_transaction_head_details("ORD8", "CUST9", "CUST9", 8, 0, 0, 0, "", 0), -1);
  const auto row = company.row<opheade_rec>("op/opheade.m", "ORD8      ");
  EXPECT_STREQ(row.client_vat_state, "FR");  // the second state: CH, FR, GB
  EXPECT_STREQ(row.client_vat_reg, "FR11111111111");
  EXPECT_NE(company.capture().find("EC states"), std::string::npos) << company.capture();
}

// A header or line row that cannot be read is said so at the screen: not
// shown as new defaults, nor saved over the stored row.
TEST(EcDocumentScreens, AnUnreadableRowIsToldNotShownAsDefaults) {
  EcCompany company(goods + R"(
table opheade.m
row
  doc_key "ORD9"
  our_vat_state "GB"
  client_vat_reg "FR777"
table opdete.m
row
  line_key "ORD9         1"
  stat_ind "N"
  commodity_code "12345678"
)",
                    "ec-unreadable-document", {}, "<ENTER>\n<F9>\n<ENTER>\n<F9>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(fixture::damage_rows(company.file("op/opheade.m")), 1);
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdete.m")), 1);
  EXPECT_EQ(ec_transaction_head_details("ORD9", "CUST01", "CUST01", 8, 0, 0, 0, "", 0), 0);
  EXPECT_EQ(ec_transaction_head_details("ORD9", "CUST01", "CUST01", 8, 2, 0, 0, "", 0), 0);
  char key[32];
  std::snprintf(key, sizeof key, "ORD9      %4d", 1);
  EXPECT_EQ(ec_detail_update(key, "CUST01", "01WIDGET", 4, nullptr, 11, 0, 2, 2, 0, 1, 0, 0, "", 0, ""), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("The EC details of ORD9 cannot be read"), std::string::npos) << shown;
  EXPECT_NE(shown.find("The EC details of ORD9         1 cannot be read"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("84719000"), std::string::npos) << shown;
  EXPECT_EQ(company.count("op/opheade.m"), 1);
  EXPECT_EQ(company.count("op/opdete.m"), 1);
}

}  // namespace

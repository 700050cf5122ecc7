// The tax figures of one order line: stored or code rates, prices including
// VAT, the shared order discount and the settlement discount.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/cyclor/rows/order_line.h"
#include "src/discounts/tax/line_tax_amounts.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "platform/core/storage/dbi.h"
#include "src/tax/legal_paper/legal_paper_rows.h"
#include "tools/pricing_fixture.h"
#include "tools/run_company.h"

namespace {

struct Result {
  char vat_code[4] = {}, svat_code[4] = {};
  double vat_rate = 0, svat_rate = 0, svat = 0, goods = 0, vat = 0, net = 0, total = 0;
  double excise = 0, excise_rate = 0, assessable = 0, core = 0;
};

// The rate is stored on the line apart from its code, so a test can give the line another rate
// than the code has in the table. No VAT amount or indicator is set, which makes the value a price
// without VAT until the test says otherwise.
opdet_rec line_of(double value, const char* code, double stored_rate) {
  opdet_rec line{};
  opdet_set_key(line, "SO1", 1);
  line.line_type[0] = 'P';
  line.value = value;
  line.vat_rate = stored_rate;
  std::snprintf(line.vat_code, sizeof line.vat_code, "%-3.3s", code);
  std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "   ");
  return line;
}

// Passes no legal paper rows and fixes the rest of the long argument list, so that a test states
// just what it varies: the order's goods, the settlement switch, the split of the order discount
// and the kind.
Result taxes(ophead_rec& header, opdet_rec& line, double order_goods, int settlement_vat,
             int split, int kind = 0) {
  Result r;
  line_tax_amounts(r.vat_code, &r.vat_rate, r.svat_code, &r.svat_rate, &r.svat, &header, &line,
                   order_goods, &r.goods, &r.vat, &r.net, 2, settlement_vat, 0, split, &r.total,
                   nullptr, nullptr, 0, nullptr, &r.excise, &r.excise_rate, &r.assessable, &r.core,
                   kind);
  return r;
}

}  // namespace

TEST(LineTaxAmounts, StoredRatesForConsolidatedAndInvoicedOrders) {
  pricing_fixture::Company company("line_tax_rates");
  company.build({{"OPVATCODE", "V20"}});
  company.add_vat_code("V20", 20);
  company.add_vat_code("V05", 5);
  const struct {
    char status;
    double rate;
  } cases[] = {{'5', 5}, {'C', 12}, {'8', 12}};
  // The line carries code V05 with a stored rate of 12, while the table gives that code 5. Status
  // 5 takes the table's rate; C and 8 keep the line's own, so a later change of the table does not
  // alter their tax.
  for (const auto& c : cases) {
    ophead_rec header{};
    header.status[0] = c.status;
    opdet_rec line = line_of(100, "V05", 12);
    const Result r = taxes(header, line, 0, 0, 0);
    EXPECT_DOUBLE_EQ(r.vat_rate, c.rate) << c.status;
    EXPECT_NEAR(r.vat, c.rate, 1e-9) << c.status;
    EXPECT_NEAR(r.total, 100 + c.rate, 1e-9) << c.status;
    EXPECT_STREQ(r.vat_code, "V05");
  }
}

TEST(LineTaxAmounts, PricesIncludingVat) {
  pricing_fixture::Company company("line_tax_inclusive");
  company.build({{"OPVATCODE", "V20"}});
  company.add_vat_code("V20", 20);
  ophead_rec header{};
  opdet_rec line = line_of(100, "V20", 20);
  line.vat_amount = 20;
  // With the indicator Y the gross is the value and its VAT amount together, 100 + 20, and the VAT
  // is taken out of that gross instead of being put on top.
  line.vat_ind[0] = 'Y';
  const Result r = taxes(header, line, 0, 0, 0);
  EXPECT_NEAR(r.vat, 20, 1e-9);  // 20 / 120 of the gross 120
  EXPECT_NEAR(r.net, 100, 1e-9);
  EXPECT_NEAR(r.goods, 100, 1e-9);
  EXPECT_NEAR(r.total, 120, 1e-9);
}

TEST(LineTaxAmounts, OrderDiscountSharedOverTheLines) {
  pricing_fixture::Company company("line_tax_share");
  company.build({{"OPVATCODE", "V20"}, {"OPPOSTDISC", "YES"}});
  company.add_vat_code("V20", 20);
  company.add_customer("C1", "");
  ophead_rec header{};
  std::snprintf(header.customer, sizeof header.customer, "C1");
  header.order_discount = -10;
  opdet_rec line = line_of(20, "V20", 20);
  // The line's part of the discount goes by its share of the order's goods: 20 of 100, so 2 of the
  // 10. The tax is 20 % of the 18 left, while net stays at the full 20 and the total at 20 + 4.
  Result r = taxes(header, line, 100, 0, 1);
  EXPECT_NEAR(r.goods, 18, 1e-9);
  EXPECT_NEAR(r.vat, 3.6, 1e-9);
  EXPECT_NEAR(r.net, 20, 1e-9);
  EXPECT_NEAR(r.total, 24, 1e-9);  // fixed before the share
  // Discount after tax on invoices: the goods reported stay 20.
  r = taxes(header, line, 100, 0, 1, 4);
  EXPECT_NEAR(r.goods, 20, 1e-9);
  EXPECT_NEAR(r.vat, 3.6, 1e-9);
  // Without the split the discount is not shared.
  r = taxes(header, line, 100, 0, 0);
  EXPECT_NEAR(r.goods, 20, 1e-9);
  EXPECT_NEAR(r.vat, 4, 1e-9);
}

TEST(LineTaxAmounts, SettlementDiscountBacksVatOutOfTheDiscountedGross) {
  pricing_fixture::Company company("line_tax_settlement");
  company.build({{"OPVATCODE", "V20"}});
  company.add_vat_code("V20", 20);
  ophead_rec header{};
  header.smt_disc = 2.5;
  opdet_rec line = line_of(100, "V20", 20);
  const Result r = taxes(header, line, 0, 1, 0);
  EXPECT_NEAR(r.goods, 100, 1e-9);
  EXPECT_NEAR(r.vat, 19.5, 1e-9);  // 120 less 2.5 % is 117; 117 / 120 x 20
}

TEST(LineTaxAmounts, ConsolidatedOrdersTakeTheLinesRatesAndShareTheOrderDiscount) {
  pricing_fixture::Company company("line_tax_consolidated");
  company.build({{"OPVATCODE", "V20"}});
  company.add_vat_code("V20", 17.5);  // the table's rates are not the line's
  company.add_vat_code("V05", 10);
  company.add_customer("C1", "");
  ophead_rec header{};
  header.status[0] = 'C';
  std::snprintf(header.customer, sizeof header.customer, "C1");
  opdet_rec line = line_of(100, "V20", 20);
  line.vat_amount = 20;
  line.vat_ind[0] = 'Y';
  // At the table's 17.5 % the gross of 120 would hold a VAT of about 17.87, so a result of 20
  // shows that the line's rate was used.
  Result r = taxes(header, line, 0, 0, 0);
  EXPECT_NEAR(r.goods, 100, 1e-9);
  EXPECT_NEAR(r.vat, 20, 1e-9);
  EXPECT_NEAR(r.net, 100, 1e-9);
  EXPECT_NEAR(r.total, 120, 1e-9);

  // Supplementary VAT at the line's rate of 5 (716), on the goods left
  // after VAT: a gross of 126 holds VAT 21 and supplementary VAT 5.
  line = line_of(100, "V20", 20);
  line.vat_ind[0] = 'Y';
  // The amounts 20 and 6 serve to build the gross of 126; both taxes are then worked out afresh.
  // 126 x 20 / 120 is 21, which leaves 105, and 105 x 5 / 105 is 5, which leaves goods of 100.
  line.vat_amount = 20;
  line.svat_amount = 6;
  line.supp_vat_rate = 5;
  std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "V05");
  r = taxes(header, line, 0, 0, 0);
  EXPECT_DOUBLE_EQ(r.svat_rate, 5);
  EXPECT_NEAR(r.vat, 21, 1e-9);
  EXPECT_NEAR(r.svat, 5, 1e-9);
  EXPECT_NEAR(r.net, 100, 1e-9);
  EXPECT_NEAR(r.goods, 100, 1e-9);
  EXPECT_NEAR(r.total, 126, 1e-9);

  header.order_discount = -10;
  // A fresh line drops the indicator and the supplementary VAT set above, so this is a price
  // without VAT again; left in, they would change the figures.
  line = line_of(20, "V20", 20);
  r = taxes(header, line, 100, 0, 1);
  EXPECT_NEAR(r.goods, 18, 1e-9);
  EXPECT_NEAR(r.vat, 3.6, 1e-9);
  EXPECT_NEAR(r.total, 24, 1e-9);
}

TEST(LineTaxAmounts, AustralianTaxIsWorkedOnTheLinesTaxableValue) {
  pricing_fixture::Company company("line_tax_australian");
  company.build({{"OPVATCODE", "V20"}}, {"DA0418"},
                {"cevat", "cevatmat", "ophead", "opdet", "slcust", "oplist", "opdscnt", "stunitd", "stunitc",
                 "opdtaus"});
  company.add_vat_code("V20", 20);
  const struct {
    const char* what;
    bool inclusive;
    double taxable, vat;
  } cases[] = {
      {"prices without tax: on the taxable value", false, 80, 16},
      {"prices with tax, taxable value above the gross", true, 150, 25},   // 20 / 120 of 150
      {"prices with tax, taxable value below the gross", true, 60, 12},    // 20 % of 60
  };
  for (const auto& c : cases) {
    ophead_rec header{};
    opdet_rec line = line_of(100, "V20", 20);
    if (c.inclusive) {
      line.vat_ind[0] = 'Y';
      line.vat_amount = 20;
    }
    // The taxable value has to be set for the line before the taxes are worked out. It takes the
    // place of the line's value of 100: 20 % of 80 is 16. With tax included the gross is 120, and
    // a taxable value above it is worked differently from one below.
    aus_line_tax_amount(&line, aus_row::set, c.taxable);
    const Result r = taxes(header, line, 0, 0, 0);
    EXPECT_NEAR(r.vat, c.vat, 1e-9) << c.what;
  }
}

// A reduced ICMS base whose state has no row: the calculation goes on with
// no base, and a line valued while its document is being stored says so
// only once the document's transaction has ended.
TEST(LineTaxAmounts, AStateWithoutARateIsToldAfterTheTransaction) {
  fixture::RunCompany company("system LEGALPAPER \"INVOICE\"\ntable cestate.m\ntable slcust.m\n", "line_tax_icms",
                              {}, "<ENTER>\n");
  ophead_rec header{};
  // This company has no VAT code table set up; status C makes the calculation use the rate of 20
  // stored on the line.
  header.status[0] = 'C';
  opdet_rec line = line_of(100, "V20", 20);
  opheadl_rec lp_header{};
  lp_header.reduced_base[0] = 'Y';
  std::snprintf(lp_header.del_state, sizeof lp_header.del_state, "ZZ");
  opdetl_rec lp_line{};
  lp_line.ipi_tax_type[0] = '1';
  Result r;
  ASSERT_GE(dbi_beginx(), 0);
  // Called without the helper, which has no way to pass the legal paper rows that ask for the
  // reduced base.
  line_tax_amounts(r.vat_code, &r.vat_rate, r.svat_code, &r.svat_rate, &r.svat, &header, &line, 0, &r.goods, &r.vat,
                   &r.net, 2, 0, 0, 0, &r.total, &lp_header, &lp_line, 0, nullptr, &r.excise, &r.excise_rate,
                   &r.assessable, &r.core, 0);
  EXPECT_NEAR(r.vat, 20, 1e-9);
  EXPECT_EQ(company.capture().find("no ICMS rate"), std::string::npos) << company.capture();
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("no ICMS rate"), std::string::npos) << company.capture();
}

// Document totals of an invoice: the order discount's VAT and postings,
// split VAT, the "OPVATROUND" rounding of the VAT analysis and the letters
// VAT list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/tax/vat_analysis.h"
#include "src/invoicing/driver/invoice_totals.h"
#include "src/invoicing/run/invoice_run.h"
#include "tools/pricing_fixture.h"
#include "tools/run_company.h"

namespace {

// Runs document_totals on hand-filled runs and checks what it leaves in them: the document's
// goods, VAT and gross, the VAT analysis, the nominal entries of the sales-ledger row, and the run
// totals. The company with its VAT codes has to exist before the call, since rates and nominal
// codes are looked up there. Figures already in the run count as those of the lines, and the order
// discount is added to them as a negative amount. This helper gives a home-currency document
// without lines or discount.
std::unique_ptr<invoice_run> totals_run() {
  setapp("op", "spool_invoices", 10);
  auto run = std::make_unique<invoice_run>();
  run->instant = true;
  run->doc_dec = run->local_dec = 2;
  run->doc_rate = 1;
  std::snprintf(run->doc_fmt, sizeof run->doc_fmt, "%%20.2f");
  std::snprintf(run->doc_curr, sizeof run->doc_curr, "   ");
  std::snprintf(run->def_vat_code, sizeof run->def_vat_code, "V20");
  run->def_vat_rate = 20;
  std::snprintf(run->vat_nl_code, sizeof run->vat_nl_code, "VATOUT");
  run->nl_disc = "DISC";
  run->sett_disc = -1;
  for (auto& entry : run->vat_analysis) entry.code[0] = '}';
  std::snprintf(run->head.order_no, sizeof run->head.order_no, "SO1       ");
  std::snprintf(run->head.customer, sizeof run->head.customer, "C1      ");
  return run;
}

// The sales-ledger row entry posted to the nominal with that type, or -1.
int entry_of(const invoice_run& run, const char* nominal, char type) {
  for (int i = 0; i < 10; ++i) {
    if (std::strncmp(run.sl_inv_row.nominal_code[i], nominal, std::strlen(nominal)) == 0 &&
        run.sl_inv_row.goods_vat[i][0] == type)
      return i;
  }
  return -1;
}

}  // namespace

TEST(DriverTotals, DiscountVatOnTheSettledValueOnlyWhenSettlementCountsForVat) {
  pricing_fixture::Company company("inv_disc_vat");
  company.build();
  company.add_vat_code("V20", 20, "   ", "VATOUT");
  // With -1 the discount is taxed in full, 20% of 10 = 2.00. With 0 the 2.5% settlement discount
  // comes off first, so 20% of 9.75 = 1.95.
  for (const int vat_before_settlement : {0, -1}) {
    auto run = totals_run();
    run->smt_disc = 1;
    run->sett_disc = vat_before_settlement;
    run->head.smt_disc = 2.5;
    run->head.order_discount = -10;
    document_totals(*run);
    const double vat = vat_before_settlement ? -2.00 : -1.95;
    EXPECT_DOUBLE_EQ(run->disc_goods, -10);
    EXPECT_NEAR(run->disc_vat, vat, 1e-9);
    EXPECT_NEAR(run->inv_goods, -10, 1e-9);
    EXPECT_NEAR(run->inv_vat, vat, 1e-9);
    EXPECT_NEAR(run->inv_gross, -10 + vat, 1e-9);
    EXPECT_STREQ(run->vat_analysis[0].code, "V20");
    EXPECT_NEAR(run->vat_analysis[0].vat, vat, 1e-9);
    const int goods = entry_of(*run, "DISC", 'G');
    const int tax = entry_of(*run, "VATOUT", 'V');
    ASSERT_GE(goods, 0);
    ASSERT_GE(tax, 0);
    EXPECT_NEAR(double{run->sl_inv_row.foreign_value[goods]}, -10, 1e-9);
    EXPECT_NEAR(double{run->sl_inv_row.foreign_value[tax]}, vat, 1e-9);
    EXPECT_NEAR(run->tot_inv_amount, -10 + vat, 1e-9);
  }
}

// The goods entry for the discount is made even at zero, whereas a zero discount leaves neither a
// VAT entry nor a row in the analysis.
TEST(DriverTotals, NoDiscountNoVatEntryOrVatPosting) {
  pricing_fixture::Company company("inv_no_disc");
  company.build();
  company.add_vat_code("V20", 20, "   ", "VATOUT");
  auto run = totals_run();
  document_totals(*run);
  EXPECT_EQ(run->vat_analysis[0].code[0], '}');
  EXPECT_EQ(entry_of(*run, "VATOUT", 'V'), -1);
  const int goods = entry_of(*run, "DISC", 'G');
  ASSERT_GE(goods, 0);
  EXPECT_EQ(double{run->sl_inv_row.foreign_value[goods]}, 0);
}

// The discount is divided over the codes in the analysis, here with equal bases, so -10 becomes
// two entries of -5. Goods fall from 200 to 190 while VAT stays at 25.
TEST(DriverTotals, SplitVatSpreadsTheDiscountWithoutVat) {
  pricing_fixture::Company company("inv_split");
  company.build();
  company.add_vat_code("V20", 20, "   ", "VATOUT");
  company.add_vat_code("V05", 5, "   ", "VATLOW");
  auto run = totals_run();
  run->split_vat = 1;
  vat_analysis_add("V20", 20, 100, 20, run->vat_analysis, 100);
  vat_analysis_add("V05", 5, 100, 5, run->vat_analysis, 100);
  run->inv_goods = 200;
  run->inv_vat = 25;
  run->inv_gross = 225;
  run->head.order_discount = -10;
  document_totals(*run);
  EXPECT_NEAR(run->inv_vat, 25, 1e-9);
  EXPECT_NEAR(run->inv_goods, 190, 1e-9);
  int shares = 0;
  // All ten entries are searched because entry_of would stop at the first of the two shares.
  for (int i = 0; i < 10; ++i) {
    if (std::strncmp(run->sl_inv_row.nominal_code[i], "DISC", 4) != 0) continue;
    EXPECT_NEAR(double{run->sl_inv_row.foreign_value[i]}, -5, 1e-9);
    ++shares;
  }
  EXPECT_EQ(shares, 2);
}

// 12.01 becomes 13, where rounding to the nearest would give 12, and an exact 12.00 stays as it
// is. The document's VAT follows the rounded rows, 13 + 12 = 25. The gross is not preset here, so
// 325.05 shows that it is worked out from goods and VAT.
TEST(DriverTotals, RoundingModeRoundsEachCodesVatUp) {
  pricing_fixture::Company company("inv_vat_round");
  company.build({{"OPVATROUND", "0"}});
  company.add_vat_code("V20", 20, "   ", "VATOUT");
  company.add_vat_code("V05", 5, "   ", "VATLOW");
  auto run = totals_run();
  vat_analysis_add("V20", 20, 60.05, 12.01, run->vat_analysis, 60.05);
  vat_analysis_add("V05", 5, 240, 12.00, run->vat_analysis, 240);
  run->inv_goods = 300.05;
  run->inv_vat = 24.01;
  document_totals(*run);
  EXPECT_DOUBLE_EQ(run->vat_analysis[0].vat, 13);
  EXPECT_DOUBLE_EQ(run->vat_analysis[1].vat, 12);
  EXPECT_NEAR(run->inv_vat, 25, 1e-9);
  EXPECT_NEAR(run->inv_gross, 325.05, 1e-9);
  const int low = entry_of(*run, "VATLOW", 'V');
  ASSERT_GE(low, 0);
  EXPECT_NEAR(double{run->sl_inv_row.foreign_value[low]}, 12, 1e-9);
}

TEST(DriverTotals, LettersVatListHoldsEachCodesOwnFigures) {
  pricing_fixture::Company company("inv_letter_vat");
  company.build();
  company.add_vat_code("V20", 20, "   ", "VATOUT");
  company.add_vat_code("V05", 5, "   ", "VATLOW");
  auto run = totals_run();
  run->letters_due = true;
  run->da0370_on = true;
  vat_analysis_add("V20", 20, 100, 20, run->vat_analysis, 100);
  vat_analysis_add("V05", 5, 40, 2, run->vat_analysis, 40);
  document_totals(*run);
  ASSERT_TRUE(list_created(&run->letter_vat_list));
  EXPECT_EQ(run->letter_vat_list.record_count, 2);
  // An item is the code in 4 bytes followed by four doubles, 36 bytes in all: the base twice, then
  // the VAT twice.
  char item[36];
  char key[8] = "V05";
  // The read returns -1 when the key is found.
  ASSERT_EQ(list_read(&run->letter_vat_list, "D", 0, key, item), -1);
  double figures[4];
  // The figures start at offset 4, which need not be aligned for a double, so they are copied out
  // and not read in place.
  std::memcpy(figures, item + 4, sizeof figures);
  EXPECT_DOUBLE_EQ(figures[0], 40);
  EXPECT_DOUBLE_EQ(figures[1], 40);
  EXPECT_DOUBLE_EQ(figures[2], 2);
  EXPECT_DOUBLE_EQ(figures[3], 2);
  list_free(&run->letter_vat_list);
}

// One dollar is worth 1.5 in the home currency. Rounding that to the document's zero decimals
// would lose the half, so the run totals have to use the two local decimals.
TEST(DriverTotals, RunTotalsKeepTheLocalDecimalsOfAForeignDocument) {
  // CUST01 deals in USD at 1.5 per unit; USD documents are kept without decimals.
  fixture::RunCompany company(std::string(ledger_currency) + R"(
row
  to_currency "USD"
  description "US Dollar"
  decimals 0
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  operator "*"
  frequency "Y"
  decimals 0
table cerate.m
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  rate 1.5
table slcust.m
row
  0 "CUST01"
  234 "USD"
table cevat.m
table cevatmat.m
)",
                              "inv_local_totals");
  auto run = totals_run();
  run->instant = false;
  // The date lies in year "25", the year of the rate row. The run's doc_rate is still 1, so the
  // 1.5 has to come from the company's tables.
  std::snprintf(run->eff_date, sizeof run->eff_date, "31/03/25");
  run->doc_dec = 0;
  std::snprintf(run->doc_curr, sizeof run->doc_curr, "USD");
  std::snprintf(run->head.customer, sizeof run->head.customer, "CUST01  ");
  ASSERT_GE(AOpen(company.file("sl/slcust.m").c_str(), nullptr, 0, &run->h_slcust, 0, 0), 0);
  run->inv_goods = run->inv_gross = 1;
  document_totals(*run);
  EXPECT_NEAR(run->loc_goods, 1.5, 1e-9);
  EXPECT_NEAR(run->tot_inv_value, 1.5, 1e-9);
  EXPECT_NEAR(run->tot_inv_amount, 1.5, 1e-9);
}

// Indian legal paper: the order discount carries the excise of its matrix
// code (none when the code is flagged off discounts), and its VAT is on the
// discount with its excise.
TEST(DriverTotals, IndianDiscountCarriesItsExciseIntoVatAndTotals) {
  // The matrix key is the discount's excise code padded to ten characters, followed by the account
  // class.
  constexpr const char* india = R"(
system LEGALPAPER "INDIA"
table cevat.m
row
0 "V20"
36 20.0
68 "VATOUT"
table cevatmat.m
table slcust.m
row
customer "C1"
table ceexcod.m
row
key "E1"
excise_pct 10.0
row
key "F1"
excise_disc_flag "y"
excise_pct 12.0
table ceexmat.m
row
key "DISC      ACC1"
excise_code "E1"
row
key "DISC      FLAG"
excise_code "F1"
)";
  struct Case {
    const char* account_class;
    double excise, vat;
  };
  // For "ACC1" the excise is 10% of -100 = -10 and the VAT 20% of -110 = -22, which makes the
  // gross -132. "FLAG" finds a code at 12% that is switched off for discounts, and "NONE" finds no
  // matrix row; both end with no excise and a gross of -120.
  for (const Case& c : {Case{"ACC1", -10, -22}, Case{"FLAG", 0, -20}, Case{"NONE", 0, -20}}) {
    SCOPED_TRACE(c.account_class);
    fixture::RunCompany company(india, "inv_disc_excise");
    auto run = totals_run();
    run->indian_legal_paper = true;
    std::snprintf(run->disc_excise_code, sizeof run->disc_excise_code, "DISC");
    std::snprintf(run->head_x.excise_type, sizeof run->head_x.excise_type, "%s", c.account_class);
    run->head.order_discount = -100;
    document_totals(*run);
    EXPECT_NEAR(run->disc_excise, c.excise, 1e-9);
    EXPECT_NEAR(run->disc_vat, c.vat, 1e-9);
    EXPECT_NEAR(run->inv_excise, c.excise, 1e-9);
    EXPECT_NEAR(run->inv_vat, c.vat, 1e-9);
    EXPECT_NEAR(run->inv_gross, -100 + c.excise + c.vat, 1e-9);
    EXPECT_NEAR(run->vat_analysis[0].goods, -100 + c.excise, 1e-9);
  }
}

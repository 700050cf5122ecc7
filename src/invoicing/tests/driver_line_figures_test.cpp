// The figures of an invoice line: cost of sales, discount and quantity
// texts, and its share of the document totals and VAT analysis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/invoicing/driver/line_valuation.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/pricing/currency/currency_conversion.h"
#include "tools/pricing_fixture.h"

namespace {

// Values single invoice lines and checks the outcome: cost of sales, discount and quantity texts,
// the line's addition to the document totals, a bundle's sums over its components, and the
// integration of fixed assets. Apart from the discount text, which works on a bare line, the
// functions under test take an invoice_run, so the tests fill its fields by hand, call, and check
// the returned figure or the run itself. Company settings are built before the call that depends
// on them. This helper supplies a fresh run at rate 1 with an ordinary priced line, and each test
// changes what it needs.
std::unique_ptr<invoice_run> document_run() {
  auto run = std::make_unique<invoice_run>();
  run->doc_dec = 2;
  run->doc_rate = 1;
  run->qty_dec = 0;
  // The doubled percent sign comes out of snprintf as a single one, so the run holds the format
  // "%20.2f" and not a formatted number.
  std::snprintf(run->doc_fmt, sizeof run->doc_fmt, "%%20.2f");
  std::snprintf(run->doc_fmt_left, sizeof run->doc_fmt_left, "%%-20.2f");
  // A '}' in the first byte marks an analysis row as free; the totals test below finds it still
  // there in the first row that no code has taken.
  for (auto& entry : run->vat_analysis) entry.code[0] = '}';
  opdet_set_key(run->line, "SO1", 1);
  run->line.line_type[0] = 'P';
  std::snprintf(run->line.unit, sizeof run->line.unit, "EACH  ");
  return run;
}

// A line of 3 units at a unit cost of 4.125, with a cost factor.
void costed_line(invoice_run& run, const char* factor) {
  // 3 x 4.125 is 12.375, exact in binary and so a true half, which rounds to 12.38 at the
  // document's two decimals.
  run.line.unit_qty_despatched = 3;
  run.line.unit_cost = 4.125;
  // Blanking first keeps an earlier, longer factor from showing through when one run is costed
  // again: "/0.5" written over "*1.250000000" would otherwise read "/0.550000000". The last byte
  // is left alone.
  std::memset(run.line.line_ref, ' ', sizeof run.line.line_ref - 1);
  // The factor sits at offset 14 and is copied without its terminator, so the blanks follow it
  // directly; an empty factor copies nothing.
  std::memcpy(run.line.line_ref + 14, factor, std::strlen(factor));
}

}  // namespace

// Each condition that zeroes the cost is tried by itself. The credit flag goes back to 0 before
// the "*value" unit, and the unit back to "EACH" before mode "R", because a leftover would give 0
// for the wrong reason.
TEST(DriverLineFigures, CostRoundedOnceAndNoneForValueLinesOrRecosting) {
  pricing_fixture::Company company("inv_cost");
  company.build({{"OPCOSCRED", "YES"}});
  auto run = document_run();
  costed_line(*run, "/2");
  EXPECT_DOUBLE_EQ(line_cost_of_sales(*run), 12.38);  // no "OPCOSADJ": the factor is ignored
  run->is_credit = -1;
  EXPECT_DOUBLE_EQ(line_cost_of_sales(*run), 0);      // credit note without stock return
  run->is_credit = 0;
  std::snprintf(run->line.unit, sizeof run->line.unit, "*value");
  EXPECT_DOUBLE_EQ(line_cost_of_sales(*run), 0);
  std::snprintf(run->line.unit, sizeof run->line.unit, "EACH  ");
  std::snprintf(run->doc_mode, sizeof run->doc_mode, "R");
  EXPECT_DOUBLE_EQ(line_cost_of_sales(*run), 0);
}

// The same credit flag gives 0 in the test above. "OPCNSTOCK" makes the difference here, and the
// cost comes out positive even though the document is a credit.
TEST(DriverLineFigures, CreditNoteReturningStockCarriesItsCost) {
  pricing_fixture::Company company("inv_cost_cn");
  company.build({{"OPCOSCRED", "YES"}, {"OPCNSTOCK", "YES"}});
  auto run = document_run();
  costed_line(*run, "");
  run->is_credit = -1;
  EXPECT_DOUBLE_EQ(line_cost_of_sales(*run), 12.38);
}

// Quantity times unit cost is rounded before factor and rate apply, and the result is not rounded
// again to the document's decimals before conversion. For "*3" that means 12.38 x 3 x 2 = 74.28,
// where the unrounded 12.375 would give 74.25.
TEST(DriverLineFigures, CostFactorAdjustsBeforeConversion) {
  pricing_fixture::Company company("inv_cost_adj");
  company.build({{"OPCOSADJ", "YES"}});
  auto run = document_run();
  std::snprintf(run->doc_curr, sizeof run->doc_curr, "USD");
  run->doc_rate = 2;
  // Halving and a rate of 2 cancel out, so this case alone could not be told from an unadjusted
  // cost; the "*3" case that follows can.
  costed_line(*run, "/2");
  EXPECT_NEAR(line_cost_of_sales(*run), 12.38, 1e-9);  // halved, then at the document's rate
  costed_line(*run, "*3");
  EXPECT_NEAR(line_cost_of_sales(*run), 12.38 * 3 * 2, 1e-9);
  costed_line(*run, " 0");
  EXPECT_NEAR(line_cost_of_sales(*run), 12.38, 1e-9);  // no factor: unconverted
  // A factor is read whatever its decimals, the run's quantity decimals
  // (none here) notwithstanding; a rate is stored with nine.
  costed_line(*run, "*1.250000000");
  EXPECT_NEAR(line_cost_of_sales(*run), 12.38 * 1.25 * 2, 1e-9);
  costed_line(*run, "/0.5");
  EXPECT_NEAR(line_cost_of_sales(*run), 12.38 / 0.5 * 2, 1e-9);
}

// The adjusted cost of a home-currency document is not converted: the
// run's rate is the last foreign document's, or none at all.
TEST(DriverLineFigures, AdjustedCostOfAHomeDocumentIsNotConverted) {
  pricing_fixture::Company company("inv_cost_home");
  company.build({{"OPCOSADJ", "YES"}});
  // Neither rate may reach the result of 6.19: applying 0 would give 0, and applying 2 would give
  // 12.38.
  for (const double rate : {0.0, 2.0}) {
    SCOPED_TRACE(rate);
    auto run = document_run();
    std::snprintf(run->doc_curr, sizeof run->doc_curr, "   ");
    run->doc_rate = rate;
    costed_line(*run, "/2");
    EXPECT_NEAR(line_cost_of_sales(*run), 12.38 / 2, 1e-9);
  }
}

// Under conversion records the adjusted cost comes into the document's
// currency back through the document's conversion (here a third into the
// home currency), whatever the run's rate says.
TEST(DriverLineFigures, AdjustedCostUnderConversionRecordsGoesThroughTheConversion) {
  pricing_fixture::Company company("inv_cost_conv");
  company.build({{"OPCOSADJ", "YES"}}, {"DA0659"});
  auto run = document_run();
  std::snprintf(run->doc_curr, sizeof run->doc_curr, "USD");
  run->doc_rate = 0;
  currency_conversion& conversion = run->doc_conversion;
  std::strcpy(conversion.target_currency, "GBP");
  std::strcpy(conversion.source_currency, "USD");
  conversion.target_decimals = conversion.source_decimals = 2;
  // Dollars are divided by 3 to reach pounds, so the way back multiplies: 12.38 / 2 = 6.19, times
  // 3 is 18.57. With doc_rate at 0, a figure taken from the run's rate would be 0 instead.
  conversion.exchange_rate1 = 3;
  std::strcpy(conversion.operator1, "/");
  costed_line(*run, "/2");
  EXPECT_NEAR(line_cost_of_sales(*run), 12.38 / 2 * 3, 0.005);
}

// A negative percentage on the line is printed without its sign and wins over the prices: -5 gives
// "5.00" although 10 against 9 is 10%. With the 'Y' flag the percentage comes from the prices, (10
// - 8) / 10 = 20.00. A positive percentage prints nothing, and a net price of zero prints words.
TEST(DriverLineFigures, DiscountPercentageTexts) {
  setapp("op", "spool_invoices", 10);
  const struct {
    double list, net, pct;
    char flag;
    const char* text;
  } cases[] = {
      {10, 9, -5, ' ', "5.00"},
      {10, 0, 0, ' ', "Free of charge"},
      {10, 8, 0, 'Y', "20.00"},
      {10, 10, 0, ' ', ""},
      {10, 9, 10, ' ', ""},
  };
  for (const auto& c : cases) {
    opdet_rec line{};
    line.list_price = c.list;
    line.net_price = c.net;
    line.discount = c.pct;
    line.abs_discount[0] = c.flag;
    char text[32] = "";
    line_discount_pct_text(line, text, sizeof text);
    EXPECT_EQ(trimmed_left(trimmed_right(text)), c.text) << c.list << " " << c.net << " " << c.pct;
  }
}

// The back order is ordered less despatched, held at zero: 5 - 7 would be -2 but prints "0". The
// "_tr" texts are in the unit of sale and the "_st" texts in stock units.
TEST(DriverLineFigures, QuantityTextsNeverShowNegativeBackOrders) {
  pricing_fixture::Company company("inv_qty");
  company.build();
  auto run = document_run();
  run->line.qty_ordered = 5;
  run->line.qty_despatched = 7;
  run->line.conv_factor = 1;
  line_qty_texts(*run, "EACH  ");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.back_tr)), "0");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.qty_delv_tr)), "7");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.original_tr)), "");
  // stock-unit texts only without unit conversion
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.qty_delv_st)), "");

  // The texts are emptied so that nothing from the first call can satisfy the checks on the
  // second.
  run->ln_text = {};
  run->line.conv_factor = 12;  // sold in boxes of 12: both units print
  // The two sets of quantities agree at 12 to the box: 2 boxes ordered are 24 units and 1
  // despatched is 12, which leaves 1 box or 12 units on back order.
  run->line.unit_qty_ordered = 2;
  run->line.unit_qty_despatched = 1;
  run->line.qty_ordered = 24;
  run->line.qty_despatched = 12;
  run->line.tax_amount = 24;       // original quantity
  run->line.unit_tax_amount = 2;
  line_qty_texts(*run, "EACH  ");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.back_st)), "12");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.back_tr)), "1");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.original_tr)), "2");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.original_st)), "24");
}

TEST(DriverLineFigures, DocumentTotalsAndVatAnalysisOfLines) {
  pricing_fixture::Company company("inv_line_totals");
  company.build();
  auto run = document_run();
  // Rewrites every line figure that the checks depend on, then adds the line to the totals. The
  // run is shared between calls, so the totals and the VAT analysis build up from one call to the
  // next.
  auto value = [&](char type, const char* marker, double goods, double vat, const char* code, const char* code2,
                   double vat2) {
    run->line.line_type[0] = type;
    std::snprintf(run->line.bundle_link, sizeof run->line.bundle_link, "%s", marker);
    run->line.weight = 1.5;
    run->line.qty_despatched = 2;
    run->ln_value = run->ln_goods = goods;
    run->ln_vat = vat;
    run->ln_vat2 = vat2;
    run->ln_gross = goods + vat + vat2;
    run->ln_cost = 1;
    std::snprintf(run->ln_vat_code, sizeof run->ln_vat_code, "%s", code);
    std::snprintf(run->ln_vat2_code, sizeof run->ln_vat2_code, "%s", code2);
    line_document_totals(*run);
  };
  value('P', "", 100, 20, "V20", "   ", 0);
  // A second code opens a row of its own, while three blanks, as in the other calls, open none.
  // Both VAT amounts count: 20 + 2.5 + 1 = 23.5.
  value('P', "", 50, 2.5, "V05", "S01", 1);
  value('P', "B", 30, 6, "V20", "   ", 0);  // a bundle component counts nothing
  value('b', "", 30, 6, "V20", "   ", 0);
  EXPECT_DOUBLE_EQ(run->inv_goods, 150);
  EXPECT_DOUBLE_EQ(run->inv_vat, 23.5);
  EXPECT_DOUBLE_EQ(run->inv_gross, 173.5);
  EXPECT_DOUBLE_EQ(run->inv_cost, 2);
  // Weight is per unit, so the two counted lines give 2 x 1.5 x 2 = 6; the bundle and its
  // component add neither weight nor cost.
  EXPECT_DOUBLE_EQ(run->total_weight, 6);
  EXPECT_STREQ(run->vat_analysis[0].code, "V20");
  EXPECT_DOUBLE_EQ(run->vat_analysis[0].goods, 100);
  EXPECT_DOUBLE_EQ(run->vat_analysis[0].other, 100);
  EXPECT_STREQ(run->vat_analysis[1].code, "V05");
  EXPECT_DOUBLE_EQ(run->vat_analysis[1].other, 0);  // the base goes with the second code
  EXPECT_STREQ(run->vat_analysis[2].code, "S01");
  EXPECT_DOUBLE_EQ(run->vat_analysis[2].vat, 1);
  EXPECT_DOUBLE_EQ(run->vat_analysis[2].other, 50);
  EXPECT_EQ(run->vat_analysis[3].code[0], '}');
}

// The bundle line has no value of its own and takes its figures from the lines marked "B" that
// follow it in the file, so the order in which the rows are added matters.
TEST(DriverLineFigures, BundleSumsItsComponentsAndEmptiesItsVatCode) {
  setapp("op", "spool_invoices", 10);
  pricing_fixture::Company company("inv_bundle");
  company.build();
  company.add_vat_code("V20", 20);
  company.add_vat_code("V05", 5);
  auto line = [](int number, char type, const char* marker, const char* code, double value) {
    opdet_rec row{};
    opdet_set_key(row, "SO1", number);
    row.line_type[0] = type;
    std::snprintf(row.bundle_link, sizeof row.bundle_link, "%s", marker);
    std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
    std::snprintf(row.supp_vat_code, sizeof row.supp_vat_code, "   ");
    row.value = value;
    row.qty_despatched = 1;
    row.weight = 2;
    return row;
  };
  const opdet_rec bundle = line(1, 'b', "", "V20", 0);
  company.add_line(bundle);
  opdet_rec first = line(2, 'P', "B", "V20", 100);
  first.list_price = 110;
  first.net_price = 100;
  opdet_rec second = line(4, 'P', "B", "V05", 100);
  second.qty_despatched = 2;  // two of these in each bundle
  second.list_price = 60;
  second.net_price = 50;
  company.add_line(first);
  // This line carries the marker and a weight of 2 but is not priced, and it stays out of the
  // sums: the expected weight is 1 x 2 + 2 x 2 = 6.
  company.add_line(line(3, 'C', "B", "   ", 0));
  company.add_line(second);
  // Its value of 50 would lift the net to 250 if the sums ran past the end of the bundle.
  company.add_line(line(5, 'P', "", "V20", 50));  // the next priced line ends the bundle
  auto run = document_run();
  ASSERT_GE(AOpen(company.path_of("opdet").c_str(), nullptr, 2, &run->h_opdet, 0, 0), 0);
  run->line = bundle;
  run->cur_rec_dec = 1;
  bundle_line_totals(*run);
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.dprice_nett_tr)), "200.00");  // 100 + 2 x 50
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.dprice_gross_tr)), "225.00");  // 120 + 2 x 52.50
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.list_nett_tr)), "230.00");
  // The discount is the components' list value less their net value: 110 + 2 x 60 = 230, less 200.
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.discamt)), "30.00");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.value_nett)), "200.00");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.vatamt)), "25.00");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.value_gross)), "225.00");
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.weight)), "6.00000");
  // The components are taxed at 20% and 5%, so no single rate can be printed for the bundle, and
  // its own "V20" is emptied below.
  EXPECT_EQ(trimmed_left(trimmed_right(run->ln_text.vatpc)), "Multiple");
  EXPECT_EQ(run->line.vat_code[0], '\0');
  opdet_rec next{};
  char key[121] = {};
  ASSERT_GE(ARead(run->h_opdet, 2, key, 1, 0, &next, sizeof next), 0);  // positioned back on the bundle line
  EXPECT_EQ(std::string(next.lineno, 4), "   2");
}

// A bundle component posts nothing of its own, but the fixed assets it
// carries are integrated as an ordinary line's are; a line of an order
// already invoiced (status "8") is not.
TEST(DriverLineFigures, ABundleComponentsFixedAssetsAreIntegrated) {
  setapp("op", "spool_invoices", 10);
  pricing_fixture::Company company("inv_bundle_assets");
  company.build({{"OPFAINT", "YES"}}, {"DA0476"});
  struct Case {
    char status;
    int integrated;
  };
  // A new run for each status starts the count from zero. Both calls return 0, so leaving out the
  // assets at status '8' is not reported as a failure.
  for (const Case c : {Case{'7', 1}, Case{'8', 0}}) {
    SCOPED_TRACE(c.status);
    auto run = document_run();
    run->head.status[0] = c.status;
    std::snprintf(run->line.bundle_link, sizeof run->line.bundle_link, "B");
    std::snprintf(run->line_x.templates_attached, sizeof run->line_x.templates_attached, "Y");
    double lp_total = 0;
    EXPECT_EQ(value_invoice_line(*run, &lp_total), 0);
    EXPECT_EQ(run->fa_report_count, c.integrated);
  }
}

// Values of delivery-schedule lines: VAT and supplementary VAT as for order
// lines but never rounded to the smallest currency unit, the VAT-only tax
// total, and the excise of a line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "src/common/lines/schedule_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/tax/excise/excise.h"
#include "tools/pricing_fixture.h"

namespace {

// Builds schedule lines with chosen VAT codes and checks how an amount is split into net value,
// VAT and supplementary VAT, and how excise is worked out. The VAT calculation writes its results
// into the line, while the tax total returns the VAT part alone. The codes must be added to the
// company before a line is calculated, because the rates are looked up there.
sodet_rec schedule_line(const char* vat_code, const char* supp_code, char inclusive) {
  sodet_rec line{};
  set_opdet_key(line.key, "SO1", 1);
  std::snprintf(line.vat_code, sizeof line.vat_code, "%-3.3s", vat_code);
  std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "%-3.3s", supp_code);
  line.vat_ind[0] = inclusive;
  return line;
}

// V and W together make 20 percent, the same as S alone, so a supplementary case can share its net
// value with a plain one and differ just in the split.
void vat_codes(pricing_fixture::Company& company) {
  company.add_vat_code("S", 20);
  company.add_vat_code("V", 17.5);
  company.add_vat_code("W", 2.5);
}

TEST(ScheduleLineVat, AsOrderLinesWithoutSmallestUnit) {
  pricing_fixture::Company company("so_line_vat");
  // The smallest unit is set to 0.05 on purpose: applied here, it would turn 10.03 into 10.05.
  // OPVATCODE names the default whose rate stands in for the unknown code Q.
  company.build({{"CEMINUNIT", "0.05"}, {"OPVATCODE", "S"}});
  vat_codes(company);
  const struct {
    const char *code, *supp;
    char inclusive;
    double value, net, vat, svat;
  } cases[] = {
      {"S", "", 'Y', 120.00, 100.00, 20.00, 0},
      {"S", "", ' ', 100.00, 100.00, 20.00, 0},
      {"V", "W", 'Y', 120.00, 100.00, 17.50, 2.50},
      {"S", "", 'Y', 60.18, 50.15, 10.03, 0},   // 10.03 stays: no smallest unit
      {"Q", "", ' ', 100.00, 100.00, 20.00, 0},  // unknown code: the default's rate
  };
  // With 'Y' the value includes tax: 120.00 / 1.20 = 100.00, and 60.18 / 1.20 = 50.15 with 10.03
  // VAT. With a blank the value is already net. For V with W, the 20.00 of tax splits into 17.50
  // and 2.50.
  for (const auto& c : cases) {
    sodet_rec line = schedule_line(c.code, c.supp, c.inclusive);
    EXPECT_EQ(so_line_vat_calc(c.value, &line, 2, nullptr, nullptr, nullptr), 0);
    EXPECT_NEAR(line.value, c.net, 1e-9) << c.code << c.value;
    EXPECT_NEAR(line.vat_amount, c.vat, 1e-9) << c.code << c.value;
    EXPECT_NEAR(line.svat_amount, c.svat, 1e-9) << c.code << c.value;
  }
}

TEST(ScheduleLineVat, SalesTaxLibraryLeavesTheLineAlone) {
  pricing_fixture::Company company("so_line_da0263");
  company.build({}, {"DA0263"});
  vat_codes(company);
  sodet_rec line = schedule_line("S", "", 'Y');
  // The three amounts differ from each other and from any calculated result, so an overwritten
  // field would show.
  line.value = 7;
  line.vat_amount = 3;
  line.svat_amount = 1;
  EXPECT_NE(so_line_vat_calc(120.00, &line, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(line.value, 7);
  // The total comes from the VAT already stored in the line, 3, and does not add the supplementary
  // 1.
  EXPECT_DOUBLE_EQ(so_line_tax_total(120.00, &line, 2, nullptr), 3);  // VAT only
}

TEST(ScheduleLineTaxTotal, VatOnly) {
  pricing_fixture::Company company("so_tax_total");
  company.build({{"CEMINUNIT", "0.05"}});
  vat_codes(company);
  sodet_rec line = schedule_line("S", "", 'Y');
  EXPECT_DOUBLE_EQ(so_line_tax_total(120, &line, 2, nullptr), 20.00);
  EXPECT_DOUBLE_EQ(so_line_tax_total(60.18, &line, 2, nullptr), 10.03);
  line.vat_ind[0] = ' ';
  EXPECT_DOUBLE_EQ(so_line_tax_total(100, &line, 2, nullptr), 20.00);
  line = schedule_line("V", "W", 'Y');
  // The rates are put into the line by hand here, as no VAT calculation has run on it first.
  line.vat_rate = 17.5;
  line.supp_vat_rate = 2.5;
  EXPECT_DOUBLE_EQ(so_line_tax_total(120, &line, 2, nullptr), 17.50);
  // The call also changes the line: its value becomes the net amount, 120 / 1.20.
  EXPECT_DOUBLE_EQ(line.value, 100.00);
}

TEST(ScheduleLineExcise, ExemptIncludedAndAdded) {
  pricing_fixture::Company company("so_excise");
  company.build();
  // The dictionary outlives a single company, so the table is registered only when it is not there
  // yet.
  if (!dictionary::registered_file(ceexcod_file))
    dictionary::register_table({ceexcod_file, "ceexcod", "ceexcod.m", "CEFILESDD", "Excise codes",
                                'S', int(sizeof(ceexcod_rec)),
                                {{"excise_code", 1, 0, 3}},
                                {{"ceexcod_key", {"excise_code"}, true}},
                                {}});
  ASSERT_GE(dictionary::create_table("ceexcod", company.path_of("ceexcod").c_str()), 0);
  ceexcod_rec code{};
  std::snprintf(code.excise_code, sizeof code.excise_code, "E1 ");
  code.excise_pct = 10;
  pricing_fixture::write_row(company.path_of("ceexcod"), &code, sizeof code);
  const struct {
    const char *exempt, *included;
    double base, amount;
  } cases[] = {{"Y", "N", 100, 0}, {"N", "Y", 110, 10}, {"N", "N", 100, 10}, {"n", "y", 55, 5}};
  // At 10 percent, an included excise is taken out of the value, 110 * 10 / 110 = 10, and an added
  // one is worked out on it, 100 * 10 / 100 = 10. Exemption gives 0. The last case shows that
  // small letters count too: 55 * 10 / 110 = 5.
  for (const auto& c : cases) {
    sodet_rec line = schedule_line("S", "", ' ');
    line.value = c.base;
    sodet_xstruct excise{};
    std::snprintf(excise.excise_code, sizeof excise.excise_code, "E1 ");
    std::snprintf(excise.excise_exempt, sizeof excise.excise_exempt, "%s", c.exempt);
    std::snprintf(excise.excise_inclusive, sizeof excise.excise_inclusive, "%s", c.included);
    EXPECT_DOUBLE_EQ(so_line_excise(&line, &excise, 2), c.amount) << c.exempt << c.included;
    EXPECT_DOUBLE_EQ(excise.excise_amount, c.amount);
    // The rate and the assessed value are filled in even for the exempt line, and the assessed
    // value stays the full line value when excise is included.
    EXPECT_DOUBLE_EQ(excise.excise_rate, 10);
    EXPECT_DOUBLE_EQ(excise.assessed_value, c.base);
  }
}

}  // namespace

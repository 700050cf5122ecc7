// Order tax totals: one line's rounded amounts into the totals, the VAT of
// the order discount and its rate.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/run_company.h"

namespace {

// Two known codes at 20 and 5 per cent, and an empty cevatmat table. The text must end with a line
// break because some tests append their system settings directly to it.
constexpr std::string_view kVatCodes = R"(
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
row
  vat_code "V05"
  vat_rate 5.0
table cevatmat.m
)";

// Builds a line that carries its own rate under a code missing from kVatCodes, so a rate such as
// 17.5, which no table row has, can be tested. Only the first character of type is used.
opdet_rec taxed_line(double value, double rate, const char* type = "P") {
  opdet_rec line{};
  opdet_set_key(line, "000101", 1);
  line.line_type[0] = type[0];
  line.value = value;
  line.vat_rate = rate;
  std::snprintf(line.vat_code, sizeof line.vat_code, "V99");  // unknown: stored rates rule
  std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "   ");
  return line;
}

// Starts at zero and is passed by pointer, so successive lines accumulate in the same object.
struct Totals {
  double net = 0, gross = 0, vat = 0, vat2 = 0, lp = 0, excise = 0;
};

// The line is taken by value, so whatever the routine does to it stays here; the header is a
// reference because the caller checks its status afterwards.
void add(ophead_rec& header, opdet_rec line, Totals& t, double goods_total = 0) {
  oi_add_line_tax(&header, &line, goods_total, &t.net, &t.gross, &t.vat, &t.vat2, 2, nullptr,
                  nullptr, &t.lp, nullptr, &t.excise, 0x12);
}

}  // namespace

// Rounding is done per line before adding: VAT is 20 + 1.75 = 21.75, and gross is 110.01 + 21.75 =
// 131.76. Adding unrounded VAT would give 21.75175.
TEST(OrderTax, LinesAddTheirRoundedAmountsWithTheStoredRates) {
  fixture::RunCompany company(kVatCodes, "tax-lines");
  ophead_rec header{};
  header.status[0] = '5';
  Totals t;
  add(header, taxed_line(100, 20), t);
  add(header, taxed_line(10.01, 17.5), t);  // VAT 1.75175 rounds to 1.75
  EXPECT_EQ(header.status[0], '5');  // the stored status is back
  EXPECT_NEAR(t.net, 110.01, 1e-9);
  EXPECT_NEAR(t.vat, 21.75, 1e-9);
  EXPECT_NEAR(t.gross, 131.76, 1e-9);
  EXPECT_DOUBLE_EQ(t.vat2, 0);
}

// A component is recognised in two ways, by line type "b" or by its bundle link on an ordinary "P"
// line; either alone must keep it out of the totals.
TEST(OrderTax, BundleComponentsAddNothing) {
  fixture::RunCompany company(kVatCodes, "tax-bundle");
  ophead_rec header{};
  header.status[0] = '5';
  Totals t;
  add(header, taxed_line(50, 20, "b"), t);
  opdet_rec marked = taxed_line(50, 20);
  std::snprintf(marked.bundle_link, sizeof marked.bundle_link, "B   1");
  add(header, marked, t);
  EXPECT_DOUBLE_EQ(t.net, 0);
  EXPECT_DOUBLE_EQ(t.gross, 0);
  EXPECT_DOUBLE_EQ(t.vat, 0);
}

// With the indicator set, the value of 100 still counts as net and the stored VAT of 20 goes on
// top, giving 120.
TEST(OrderTax, PricesIncludingVat) {
  fixture::RunCompany company(kVatCodes, "tax-inclusive");
  ophead_rec header{};
  opdet_rec line = taxed_line(100, 20);
  line.vat_amount = 20;
  line.vat_ind[0] = 'Y';
  Totals t;
  add(header, line, t);
  EXPECT_NEAR(t.net, 100, 1e-9);
  EXPECT_NEAR(t.vat, 20, 1e-9);
  EXPECT_NEAR(t.gross, 120, 1e-9);
}

// With no discount the call still returns 1 and rounds the gross from 120.004 to 120.00, but
// leaves the VAT unrounded at 20.004.
TEST(OrderTax, DiscountVatReroundsTheGrossEvenWithoutADiscount) {
  fixture::RunCompany company(kVatCodes, "tax-no-discount");
  ophead_rec header{};
  double gross = 120.004, vat = 20.004;
  EXPECT_EQ(oi_discount_vat(&header, &gross, &vat, 2, nullptr), 1);
  EXPECT_NEAR(gross, 120.00, 1e-9);
  EXPECT_NEAR(vat, 20.004, 1e-9);
}

// The discount of -10 at 20 per cent carries VAT of -2, which comes off both totals: 20 becomes 18
// and 110 becomes 108.
TEST(OrderTax, DiscountVatAtTheRateOfTheDiscountCode) {
  fixture::RunCompany company(std::string(kVatCodes) + "system OPDISCVAT \"V20\"\n", "tax-discount");
  ophead_rec header{};
  header.order_discount = -10;
  double gross = 110, vat = 20;  // goods 100 less the discount, VAT of the goods
  EXPECT_EQ(oi_discount_vat(&header, &gross, &vat, 2, nullptr), 1);
  EXPECT_NEAR(vat, 18, 1e-9);
  EXPECT_NEAR(gross, 108, 1e-9);
}

// Here the return value is 0 and even the rounding of the gross is skipped, so the comparison is
// exact: 110.004 stays 110.004.
TEST(OrderTax, SplitVatLeavesTheTotalsAlone) {
  fixture::RunCompany company(std::string(kVatCodes) +
                             "system OPDISCVAT \"V20\"\nsystem OPSPLITVAT \"YES\"\n",
                         "tax-split");
  ophead_rec header{};
  header.order_discount = -10;
  double gross = 110.004, vat = 20.004;
  EXPECT_EQ(oi_discount_vat(&header, &gross, &vat, 2, nullptr), 0);
  EXPECT_DOUBLE_EQ(gross, 110.004);
  EXPECT_DOUBLE_EQ(vat, 20.004);
}

// The three calls depend on their order, since a found rate is remembered between them. V05 has
// the narrative "005V05" and gives 5; V20 has a VAT row but no narrative, so the second call still
// returns 5.
TEST(OrderTax, DiscountVatRate) {
  fixture::RunCompany company(std::string(kVatCodes) + R"(
system OPDISCVAT "V05"
table cenatype.m
row
  type "005"
  validation "v"
table cenacode.m
row
  narr_key "005V05"
)",
                         "tax-discount-rate");
  EXPECT_DOUBLE_EQ(oi_discount_vat_rate("STD"), 5);
  // A code that is not a valid narrative keeps the last rate found.
  ASSERT_EQ(SysKeySet("OPDISCVAT", "V20"), -1);
  EXPECT_DOUBLE_EQ(oi_discount_vat_rate("STD"), 5);
  // A blank key gives 0.
  ASSERT_EQ(SysKeySet("OPDISCVAT", ""), -1);
  EXPECT_DOUBLE_EQ(oi_discount_vat_rate("STD"), 0);
}

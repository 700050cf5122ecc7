// Line value and tax: the rounded value is stored, then the VAT or the
// sales-tax library's route runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/rows/order_line.h"
#include "src/pricing/vat/line_value_tax.h"
#include "tools/pricing_fixture.h"

namespace {

// The value of a line is worked out from quantity and price, stored rounded, and then taxed by VAT
// or by the sales-tax library, depending on the features the company is built with. The helper
// prepares a line with its key, type and VAT fields, and each test passes it to line_value_tax,
// which returns 1 on success and 0 when the tax fails. Tests that expect a failure start a
// scripted screen first, because its message waits for a key.
opdet_rec line_value_tax_priced_line(const char* vat_code) {
  opdet_rec line{};
  opdet_set_key(line, "SO1", 1);
  line.line_type[0] = 'P';
  std::snprintf(line.vat_code, sizeof line.vat_code, "%-3.3s", vat_code);
  std::memcpy(line.supp_vat_code, "   ", 4);
  line.vat_ind[0] = 'Y';
  return line;
}

TEST(LineValueTax, VatRoute) {
  pricing_fixture::Company company("value_vat");
  company.build({{"CEMINUNIT", "0.05"}});
  company.add_vat_code("S", 20);
  company.add_customer("C1", "");
  company.add_order("SO1", "C1");
  opdet_rec line = line_value_tax_priced_line("S");
  EXPECT_EQ(line_value_tax(&line.value, 2, 60.013, &line, 2, nullptr, nullptr, nullptr), 1);
  // 2 * 60.013 = 120.026 goes to 120.05 in steps of the 0.05 set as CEMINUNIT. The tax at 20% is
  // contained in that amount: 120.05 / 6 = 20.008, stored as 20.00, which leaves 100.05 as the
  // value.
  EXPECT_DOUBLE_EQ(line.vat_amount, 20.00);  // on the rounded 120.05
  EXPECT_DOUBLE_EQ(line.value, 100.05);
  line = line_value_tax_priced_line("S");
  // A quantity of 0 still succeeds and still stores the rate of the code, though value and tax are
  // 0.
  EXPECT_EQ(line_value_tax(&line.value, 0, 60, &line, 2, nullptr, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(line.value, 0);
  EXPECT_DOUBLE_EQ(line.vat_amount, 0);
  EXPECT_DOUBLE_EQ(line.vat_rate, 20);
}

TEST(LineValueTax, SalesTaxLibraryRouteReportsFailure) {
  pricing_fixture::Company company("value_salestax");
  company.build({}, {"DA0263", "DA0418"});
  company.add_vat_code("S", 20);
  salestax::clear_rates();
  salestax::set_rate("T", 10);
  opdet_rec line = line_value_tax_priced_line("T");
  EXPECT_EQ(line_value_tax(&line.value, 2, 50, &line, 2, nullptr, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(line.value, 100);
  EXPECT_DOUBLE_EQ(line.vat_amount, 10);  // the library's tax, not VAT's

  // S has a VAT rate of 20 in this company, yet the failure does not fall back to it: the tax
  // stays 0.
  line = line_value_tax_priced_line("S");  // no rate in the library: it fails
  const std::string script = company.path_of("cevat") + ".keys";
  const std::string capture = company.path_of("cevat") + ".capture";
  std::ofstream(script) << "<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({script, capture}, error)) << error;
  EXPECT_EQ(line_value_tax(&line.value, 2, 50.004, &line, 2, nullptr, nullptr, nullptr), 0);
  // 2 * 50.004 = 100.008, rounded to 100.01 before the tax is tried.
  EXPECT_DOUBLE_EQ(line.value, 100.01);  // stored rounded all the same
  EXPECT_DOUBLE_EQ(line.vat_amount, 0);
  std::stringstream shown;
  shown << std::ifstream(capture).rdbuf();
  EXPECT_NE(shown.str().find("The sales tax of the line could not be worked out"), std::string::npos)
      << shown.str();
}

// Met inside the caller's document, the failure waits for its end: no key
// is waited for while the document's rows are held.
TEST(LineValueTax, ASalesTaxFailureInsideADocumentIsToldOnceItEnds) {
  pricing_fixture::Company company("value_salestax_told_after");
  company.build({}, {"DA0263"});
  // The rates are set without naming a company, so any set earlier in the same process are
  // cleared; a rate for S would make the call below succeed.
  salestax::clear_rates();
  const std::string script = company.path_of("cevat") + ".keys";
  const std::string capture = company.path_of("cevat") + ".capture";
  std::ofstream(script) << "<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({script, capture}, error)) << error;
  // The capture file is opened afresh at each call, so the same question can be asked before and
  // after the document ends.
  const auto shown = [&] {
    std::stringstream text;
    text << std::ifstream(capture).rdbuf();
    return text.str().find("The sales tax of the line could not be worked out") != std::string::npos;
  };
  opdet_rec line = line_value_tax_priced_line("S");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(line_value_tax(&line.value, 2, 50, &line, 2, nullptr, nullptr, nullptr), 0);
  EXPECT_FALSE(shown());
  // Aborting counts as the end of the document too: the message held back since dbi_beginx appears
  // now and takes the scripted ENTER.
  dbi_abortx();
  EXPECT_TRUE(shown());
}

}  // namespace

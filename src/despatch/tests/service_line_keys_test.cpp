// Service lines added during a despatch, end to end through the program: the
// geocode of a general address (F12), the line's EC trade details (F14), the
// Indian excise and use codes checked on F9, and a line taxed by the
// sales-tax engine from the company's rates.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/common/tables/general_address_table.h"
#include "src/cyclor/rows/order_line.h"
#include "src/tax/ec/ec_rows.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/despatch/tests/service_line_company.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;
using namespace service_line_fixture;

std::string resources() { return "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'"; }

// A general address with its geocode extension.
void write_general_address(const char* code, const char* name, const char* geocode, const char* in_city) {
  ceaddr_rec row{};
  ceaddr_xstruct extension{};
  std::snprintf(row.code, sizeof row.code, "%-10.10s", code);
  std::snprintf(row.name, sizeof row.name, "%s", name);
  std::snprintf(extension.geo_code, sizeof extension.geo_code, "%s", geocode);
  std::snprintf(extension.in_city_ind, sizeof extension.in_city_ind, "%s", in_city);
  FXSelect(ceaddr_file, ceaddru_file);
  ASSERT_TRUE(FileWritex(ceaddr_file, 2, -1, &row, &extension, 0, 0, sizeof extension));
  FileCloseAll();
}

// F12 on the details takes the geocode and in-city indicator of the general
// address chosen in the look-up.
TEST(ServiceLineKeys, F12TakesTheGeocodeOfAGeneralAddress) {
  DespatchCompany company(sales_tax_fixture() + "table ceaddr.m\n", "desp_service_f12", {"DA0263", "DA0432"});
  write_sales_tax_rows();
  write_general_address("G1", "Branch office", "GEO77", "Y");
  // Details: quantity 2, taxability TX1, then F12 on the order type and F9
  // in the look-up for G1; F9 takes the details.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2\n<ENTER>\n<ENTER>\n<ENTER>\nTX1\n<ENTER>\n<ENTER>\n<ENTER>\n"
      "<ENTER>\n<F12>\n<F9>\n<F9>\n<F9>\n<F1>\n",
      resources());
  char user[41] = {};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdetus.m"), "0000000100   2", user, sizeof user))
      << run.output << run.capture;
  EXPECT_EQ(field_text(user + 16, 11), "GEO77") << run.capture;
  EXPECT_EQ(user[39], 'Y');
  const std::size_t lookup = run.capture.find("Branch office");
  EXPECT_NE(lookup, std::string::npos) << run.capture;
}

// F14 on the details edits the line's EC trade details, kept under the key
// the line is then written with.
TEST(ServiceLineKeys, F14KeepsTheLinesEcDetails) {
  const std::string text =
      std::string(order_with_one_line) + "system SL_INSTAL \"YES\"\ntable slcuste.m\ntable stocke.m\ntable opdete.m\n";
  DespatchCompany company(text, "desp_service_f14");
  // F14 on the quantity; on the EC form: statistics "Y", process indicator
  // and our state left, commodity code C12345, F9; then F9 on the details
  // and on both price entries.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F14>\nY\n<ENTER>\n<ENTER>\nC12345<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n",
      resources());
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
  EXPECT_DOUBLE_EQ(lines[1].qty_ordered, 2);
  opdete_rec ec{};
  char key[31];
  std::snprintf(key, sizeof key, "%-30s", "0000000100   2");
  ASSERT_TRUE(fixture::read_row(company.file("op/opdete.m"), key, &ec, sizeof ec)) << run.capture;
  EXPECT_EQ(field_text(ec.stat_ind, 1), "Y");
  EXPECT_EQ(field_text(ec.commodity_code, 12), "C12345");
}

// F1 on the details drops the EC details kept for the line; abandoned,
// nothing of the line is written.
TEST(ServiceLineKeys, F1DropsTheEcDetailsAgain) {
  const std::string text =
      std::string(order_with_one_line) + "system SL_INSTAL \"YES\"\ntable slcuste.m\ntable stocke.m\ntable opdete.m\n";
  DespatchCompany company(text, "desp_service_f14_back");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F14>\nY\n<ENTER>\n<ENTER>\nC12345<F9>\n<F1>\n<F1>\n<F1>\n",
      resources());
  EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 1u) << run.output << run.capture;
  EXPECT_TRUE(fixture::rows_of<opdete_rec>(company.file("op/opdete.m")).empty()) << run.capture;
}

// With Indian legal paper the excise and use codes typed must be on file;
// the line takes the excise code's rate and its exempt flag in upper case.
TEST(ServiceLineKeys, IndianExciseAndUseCodesCheckedOnF9) {
  const std::string text = std::string(order_with_one_line) + R"(
system LEGALPAPER "INDIA"
system OPVATAMEND "YES"
table opdett.m
table opheadt.m
table oplistt.m
table opservt.m
table slcustt.m
table stockt.m
table ceexmat.m
table ceexcod.m
row
key "E1"
description "Ten per cent"
excise_disc_flag "y"
excise_pct 10.0
table ceusecod.m
row
key "U1"
description "Use one"
)";
  DespatchCompany company(text, "desp_service_india");
  // Details: quantity 2, the rest left to excise ZZ and use U9: ZZ is
  // refused, then E1 with U9, U9 refused, then U1.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n"
      "<ENTER>\nZZ\nU9<F9>\n<ENTER>\n<CLEAR>E1<F9>\n<ENTER>\n<CLEAR>U1<F9>\n<F9>\n<F9>\n<F1>\n",
      resources());
  EXPECT_NE(run.capture.find("Excise code ZZ  does not exist"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Use code U9         does not exist"), std::string::npos) << run.capture;
  char excise[63] = {};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdett.m"), "0000000100   2", excise, sizeof excise))
      << run.output << run.capture;
  EXPECT_EQ(field_text(excise + 16, 10), "U1");
  EXPECT_EQ(field_text(excise + 27, 3), "E1");
  double rate = 0;
  std::memcpy(&rate, excise + 47, sizeof rate);
  EXPECT_DOUBLE_EQ(rate, 10);
  EXPECT_EQ(excise[33], 'Y');
}

// With sales tax the engine taxes the priced line at the rate the company's
// rate table gives its VAT code; without the table the line's tax cannot be
// worked out and the operator is told.
TEST(ServiceLineKeys, SalesTaxFromTheCompanysRates) {
  const std::string keys =
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2\n<ENTER>\n<ENTER>\n<ENTER>\nTX1\n<ENTER>\n<ENTER>\n<ENTER>\n"
      "<ENTER>\n<F9>\n<F9>\n<F9>\n<F1>\n";
  {
    DespatchCompany company(sales_tax_fixture() + "table taxrate.m\nrow\n  vat_code \"V20\"\n  rate 8.25\n",
                            "desp_service_sales_tax_rate", {"DA0263"});
    write_sales_tax_rows();
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:despatch_confirm", keys, resources());
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
    EXPECT_EQ(run.capture.find("could not be worked out"), std::string::npos) << run.capture;
    EXPECT_DOUBLE_EQ(lines[1].value, 100);
    EXPECT_DOUBLE_EQ(lines[1].vat_rate, 8.25);
    EXPECT_DOUBLE_EQ(lines[1].vat_amount, 8.25);
  }
  DespatchCompany company(sales_tax_fixture(), "desp_service_sales_tax_none", {"DA0263"});
  write_sales_tax_rows();
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:despatch_confirm", keys, resources());
  EXPECT_NE(run.capture.find("The sales tax of the line could not be worked out"), std::string::npos)
      << run.capture;
}

}  // namespace

// The inter-company companies, machines and status texts.
#include <gtest/gtest.h>

#include "platform/core/run/appstate.h"
#include "src/nominal/intercompany/intercompany_companies.h"
#include "tools/run_company.h"

namespace {

// Sets up a temporary company with two inter-company companies and one machine, then asks the
// lookups about codes on file, codes without a row and, in the second test, tables the company
// does not keep.
TEST(InterCompany, CompaniesMachinesAndStatusTexts) {
  fixture::RunCompany company(R"(
system IEFILESDD "ie/"
table iecodet.m
row
 company_code "AAA"
 pseudo_co_ind "y"
row
 company_code "BBB"
 pseudo_co "AAA"
table iemcdet.m
row
 machine_code "M1"
)",
                              "intercompany");
  EXPECT_EQ(ie_company_is_pseudo(1, "AAA"), 1);
  EXPECT_EQ(ie_company_is_pseudo(1, "BBB"), 0);
  EXPECT_EQ(ie_company_is_pseudo(1, "ZZZ"), 0);
  char pseudo[4] = "?";
  // BBB names AAA as its pseudo company, so the result is -1 and AAA replaces the "?" in the
  // buffer. ZZZ has no row and gives 0.
  EXPECT_EQ(ie_company_pseudo("BBB", pseudo, 1), -1);
  EXPECT_STREQ(pseudo, "AAA");
  EXPECT_EQ(ie_company_pseudo("ZZZ", pseudo, 1), 0);
  EXPECT_EQ(ie_company_exists(1, "BBB"), 1);
  EXPECT_EQ(ie_company_exists(1, "ZZZ"), 0);
  EXPECT_EQ(ie_machine_exists(1, "M1"), 1);
  EXPECT_EQ(ie_machine_exists(1, "M2"), 0);
  EXPECT_STREQ(ie_status_text('S'), "Source journal");
  EXPECT_STREQ(getprog(), "order_entry");  // the application name is restored
}

// A company that keeps neither table has no inter-company companies nor
// machines.
TEST(InterCompany, WithoutTheTablesThereAreNoCompaniesNorMachines) {
  fixture::RunCompany company("system IEFILESDD \"ie/\"\n", "intercompany_none");
  EXPECT_EQ(ie_company_exists(1, "AAA"), 0);
  EXPECT_EQ(ie_machine_exists(1, "M1"), 0);
}

}  // namespace

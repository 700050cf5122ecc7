// The trial kitting enquiry on its own end to end: the real suite program on
// a company made for the test, an assembly entered, the setup window filled
// and checked, and the components' figures shown.
#include <gtest/gtest.h>

#include <string>

#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// ASSY takes 2 of PART: 10 on hand, 4 allocated, 1 awaiting inspection.
constexpr const char* kit_program_company = R"(
system ST_INSTAL "YES"
system BMFILESDD "bm/"
system BMSHORT "S"
table bmassh.m
row
  assembly_key "01ASSY"
  description "The assembly"
  phantom "N"
  qty_decimals "0"
table bmassd.m
row
  assembly_key "01ASSY                0010999999"
  component "01PART"
  unit "EACH"
  component_type "P"
  description "The part"
  qty_decimals "0"
  qty_per_bundle 2.0
table stock.m
row
  warehouse "01"
  product "ASSY"
  description "The assembly"
  unit "EACH"
row
  warehouse "01"
  product "PART"
  description "The part"
  unit "EACH"
  528 "n"
  qty_in_stock 10.0
  allocated_qty 4.0
  inspection_qty 1.0
)";

fixture::ProgramRun kit_program_run(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "bm:trial_kit_enquiry", keys,
                            "CYCLOR_NOW='2025-01-31 09:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

// Quantity 5 excluding the uninspected: 10 required, 5 free, 5 short; the
// free 5 make 2 assemblies.
TEST(TrialKitProgram, SetupWindowThenTheComponentFigures) {
  const fixture::RunCompany company(kit_program_company, "trial_kit_program");
  const fixture::ProgramRun run =
      kit_program_run(company, "01<ENTER>\nASSY<F9>\n5<ENTER>\n<ENTER>\nn<ENTER>\nn<ENTER>\ny<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("01>PART           10         10         4          5          5"), std::string::npos)
      << run.capture;
  EXPECT_NE(run.capture.find("Most that can be made now       2"), std::string::npos) << run.capture;
}

// F8 on a component shows its stock roll (the offline roll under
// "MRVERSION" "2") and F1 there comes back to the component list.
TEST(TrialKitProgram, F8ShowsTheComponentsStockRollAndComesBack) {
  const fixture::RunCompany company(
      std::string(kit_program_company) + "system MR_INSTAL \"YES\"\nsystem MRVERSION \"2\"\nsystem MRFILESDD \"mr/\"\n",
      "trial_kit_program_roll");
  const fixture::ProgramRun run = kit_program_run(
      company, "01<ENTER>\nASSY<F9>\n5<ENTER>\n<ENTER>\nn<ENTER>\nn<ENTER>\ny<F9>\n<F8>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t roll = run.capture.find("Stock roll of 01PART                   Opening 10 ");
  ASSERT_NE(roll, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("01>PART           10         10         4          5          5", roll),
            std::string::npos)
      << run.capture.substr(roll);
}

// Each check of the setup window refuses its entry with its message and
// keeps the operator in the window; F1 leaves it and the assembly entry
// comes back.
TEST(TrialKitProgram, SetupWindowRefusesBadEntries) {
  const fixture::RunCompany company(kit_program_company, "trial_kit_program_checks");
  const fixture::ProgramRun run = kit_program_run(
      company,
      "01<ENTER>\nASSY<F9>\n0<F9>\n<ENTER>\n5<ENTER>\n30/01/25<F9>\n<ENTER>\n31/01/25<ENTER>\nx<F8>\n<ENTER>\n"
      "n<ENTER>\nx<F8>\n<ENTER>\nn<ENTER>\nx<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  for (const char* said : {"The quantity must be a number above 0", "The run date may not be before today",
                           "Shortages only must be y or n", "Leave out bulk issues must be y or n",
                           "Exclude uninspected must be y or n"})
    EXPECT_NE(run.capture.find(said), std::string::npos) << said << run.capture;
  EXPECT_EQ(run.capture.find("Most that can be made now"), std::string::npos) << run.capture;
}

// An assembly without a BOM is said and the entry asks again.
TEST(TrialKitProgram, AnUnknownAssemblyIsSaid) {
  const fixture::RunCompany company(kit_program_company, "trial_kit_program_unknown");
  const fixture::ProgramRun run = kit_program_run(company, "01<ENTER>\nNONE<F9>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Assembly 01NONE has no bill of materials"), std::string::npos) << run.capture;
}

}  // namespace

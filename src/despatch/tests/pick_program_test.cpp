// The picking-list program run from a keystroke script: its set-up on a
// company made for the test, with the test start of the row sequence.
#include <gtest/gtest.h>

#include <string>

#include "src/despatch/tests/picking_run_company.h"

namespace {

using picking_fixture::PickingRunCompany;

TEST(PickProgram, SetUpShowsTheMainFormAndTheTestStart) {
  const PickingRunCompany company("", "pick_program_start");
  const fixture::ProgramRun run = company.run("<ENTER>\n<F1>\n", "PKTEST=B123");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("6.123.1.6"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Create, Delete or Reprint"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("PK TEST MODE"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("11123"), std::string::npos) << run.capture;
}

TEST(PickProgram, WithoutTheTestHookTheMenuIsTheFirstWait) {
  const PickingRunCompany company("", "pick_program_plain");
  const fixture::ProgramRun run = company.run("<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("PK TEST MODE"), std::string::npos) << run.capture;
}

}  // namespace

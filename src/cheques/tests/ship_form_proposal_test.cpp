// The ship form proposed for a department's next ship-note run.
#include "src/cheques/ship_form_proposal.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

TEST(ShipFormProposal, TheFormAfterTheCounterOrPlainPaper) {
  fixture::RunCompany company(R"(
system LASTSHFM01 "0000000119"
system LASTSHFM02 ""
system LASTSHFM03 "9999999999"
system LASTSHFM04 "-5"
)",
                              "ship_form_proposal", {}, "<ENTER>\n");
  setapp("op", "op_pick_list", 10);
  const struct {
    const char* department;
    int result;
    double number;
  } cases[] = {{"01", -1, 120}, {"02", -1, -1}, {"03", -1, 0}, {"04", -1, 0}, {"09", 0, 55}};
  for (const auto& c : cases) {
    double number = 55;
    EXPECT_EQ(ship_form_proposal(c.department, &number), c.result) << c.department;
    EXPECT_EQ(number, c.number) << c.department;
  }
  EXPECT_NE(company.capture().find("LASTSHFM09"), std::string::npos) << company.capture();
}

// A counter row that cannot be read is not taken for a missing series.
TEST(ShipFormProposal, AnUnreadableCounterEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        fixture::RunCompany company("system LASTSHFM01 \"0000000119\"\n", "ship_form_unreadable", {}, "<ENTER>\n");
        setapp("op", "op_pick_list", 10);
        // Key 1 of the row: "LASTSHFM01" filled with NULs to 12 bytes.
        if (fixture::damage_rows(company.file("sysdir.m"), "WHERE k1 = x'4C4153545348464D30310000'") != 1) std::exit(2);
        double number = 0;
        ship_form_proposal("01", &number);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "sysdir.m cannot be read");
}

// The usage history of despatched contract lines: the covered installed
// component of a model and serial number, and the rows written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/contracts/tables/contract_rows.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/confirmation/lines/despatch_usage_history.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// Serial S1 is installed twice, as model M1 in system 1 (covered by contract
// K1 for C1, group G1) and as model M2 in system 2 (not covered).
constexpr const char* installed = R"(
system RBFILESDD "rb/"
table rbutype.m
row
usage_type "COPIES"
record_against "O"
metered "N"
row
usage_type "METER"
record_against "O"
metered "Y"
row
usage_type "PARTS"
record_against "C"
metered "N"
table rbincom.m
row
system_number "0000000001"
component_number "00001"
model_number "M1"
serial_number "S1"
row
system_number "0000000002"
component_number "00001"
model_number "M2"
serial_number "S1"
table rbcoveq.m
row
contract_number "K1"
customer "C1"
coverage_group "G1"
system_number "0000000001"
table rbuhist.m
)";

// A serial number alone does not settle the component, since S1 is installed in two systems. With
// M1 it leads to system 1, which K1 covers; with M2 it leads to system 2, which has no coverage
// row, so the result is 0. S9 is not installed at all.
TEST(DespatchUsageHistory, CoveredComponentOfModelAndSerial) {
  DespatchCompany company(installed, "desp_usage_find");
  const struct {
    const char* serial;
    const char* model;
    int found;
  } cases[] = {{"S1", "M1", 1}, {"S1", "M2", 0}, {"S9", "M1", 0}};
  for (const auto& c : cases) {
    // Each buffer takes ten characters and a terminator. The component number comes back padded
    // with blanks to the full ten.
    char system[11] = "", component[11] = "";
    EXPECT_EQ(component_system_find(c.serial, c.model, system, component, "K1", "C1", "G1"), c.found)
        << c.serial << c.model;
    if (c.found) {
      EXPECT_STREQ(system, "0000000001");
      EXPECT_STREQ(component, "00001     ");
    }
  }
}

// Sets fields in a run that is already started and leaves the rest alone, so a test can call it
// again on the same run to change the usage type.
void despatch_line(despatch_run& run, const char* usage_type) {
  std::memcpy(run.header.order_no, "0000000100", 10);
  std::strcpy(run.header.customer, "C1");
  std::strcpy(run.header.date_despatched, "02/01/25");
  // Fourteen characters: the ten of the order number, then the line number right-aligned in four.
  std::memcpy(run.line.order_no, "0000000100   1", 14);
  run.line.line_type[0] = 'P';
  std::snprintf(run.line.product, sizeof run.line.product, "%-20.20s", "P1");
  run.line.qty_despatched = 2;
  run.line.cost = 5;
  std::strcpy(run.line_ext.contract_number, "K1");
  std::strcpy(run.line_ext.coverage_group, "G1");
  std::strcpy(run.line_ext.model_number, "M1");
  std::strcpy(run.line_ext.serial_number, "S1");
  std::strcpy(run.line_ext.usage_type, usage_type);
}

std::vector<std::string> usage_keys(const DespatchCompany& company) {
  std::vector<std::string> keys;
  // The key's first 69 characters are contract 15, customer 8, coverage group 10, system 10,
  // component 10 and usage type 15, with the row's number at the 69th.
  for (const rbuhist_rec& row : fixture::rows_of<rbuhist_rec>(company.file("rb/rbuhist.m")))
    keys.push_back(std::string(row.key, 69));
  return keys;
}

// Four despatches leave three rows. The second COPIES despatch is numbered 2 and does not replace
// the first.
TEST(DespatchUsageHistory, RowsOfEachDespatch) {
  DespatchCompany company(installed, "desp_usage_write");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "N", "0000000100", "").has_value());
  despatch_line(run, "COPIES");
  usage_history_write(run, 0);
  usage_history_write(run, 0);
  // METER is set up as metered, and its despatch leaves no row.
  despatch_line(run, "METER");
  usage_history_write(run, 0);
  despatch_line(run, "PARTS");
  usage_history_write(run, 0);
  const std::string covered = "K1             C1      G1        0000000001";
  const std::string component = "00001     ";
  // The rows come back in key order, not in the order written. PARTS is recorded against "C", so
  // its contract, customer and group are 33 blanks, which sort ahead of "K1" although it was
  // written last.
  const std::vector<std::string> expected = {
      std::string(33, ' ') + "0000000001" + component + "PARTS          1",
      covered + component + "COPIES         1",
      covered + component + "COPIES         2",
  };
  EXPECT_EQ(usage_keys(company), expected);
  const std::vector<rbuhist_rec> rows = fixture::rows_of<rbuhist_rec>(company.file("rb/rbuhist.m"));
  ASSERT_EQ(rows.size(), 3u);
  // Row 1 is the first COPIES despatch, and its reading is the quantity despatched.
  EXPECT_DOUBLE_EQ(rows[1].reading_value, 2);
  EXPECT_STREQ(rows[1].order_no, "0000000100");
  // The line's cost: 2 despatched at 5 each.
  EXPECT_DOUBLE_EQ(rows[1].reserved_232, 10);
}

TEST(DespatchUsageHistory, UncoveredComponentWritesNothing) {
  DespatchCompany company(installed, "desp_usage_uncovered", {}, "<ENTER>\n");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "N", "0000000100", "").has_value());
  despatch_line(run, "COPIES");
  // Has to follow despatch_line, which sets the model to M1. M2 with serial S1 is installed, but
  // its system is not covered.
  std::strcpy(run.line_ext.model_number, "M2");
  usage_history_write(run, -1);
  EXPECT_TRUE(usage_keys(company).empty());
  // The operator is told which model and serial number were not covered; the scripted ENTER is
  // there to answer that message.
  EXPECT_NE(company.capture().find("model M2 and serial S1"), std::string::npos) << company.capture();
}

}  // namespace

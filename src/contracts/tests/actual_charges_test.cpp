// Readers of actual and proposed charges and the charge enquiry window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/datafile/access/row_locks.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

constexpr const char* charge_rows = R"(
system RBFILESDD "rb/"
system RBTIMEDEC "3"
system STQTYDEC "2"
system STVALDEC "2"
system RBPERCDEC "2"
system LOCALDEC "2"
table rbcontu.m
row
  contract_number "C1"
  customer "U1"
row
  contract_number "C1"
  customer "U2"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  usage_type "HOURS"
row
  coverage_contract "C1"
  coverage_group "G2"
  charge_number "CH2"
table rbutype.m
row
  usage_type "HOURS"
  decimal_places "1"
table rbacchg.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "    1"
  coverage_contract "C1"
  price_per 2.5
  actual_quantity 1.0
row
  contract_number "C1"
  customer "U1"
  coverage_group "G2"
  charge_number "CH2"
  system_number "S1"
  actual_number "    2"
  coverage_contract "C1"
  price_per 2.5
  actual_quantity 1.5
  date_reversed 40000
row
  contract_number "C1"
  customer "U2"
  coverage_group "G1"
  charge_number "CH1"
  system_number "S1"
  equip_component "E1"
  actual_number "    3"
  price_category "PC1"
  rev_actual_number "1"
row
  contract_number "C2"
  customer "U1"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "    4"
table rbihist.m
)";

// The actual numbers SReadNextActualCharge gives for the filters.
std::vector<std::string> numbers(const char* customer, const char* group, const char* category, const char* system,
                                 const char* equipment, int include_reversed, int no_system) {
  std::vector<std::string> found;
  rbacchg_rec row{};
  int first = 1;
  while (SReadNextActualCharge(1, "C1", customer, group, "", category, system, equipment, "", rbacchg_file,
                               include_reversed, no_system, &row, &first))
    found.push_back(std::string(row.key + 73, 5));
  return found;
}

using Numbers = std::vector<std::string>;

// The charge rows followed by more tables.
std::string with_rows(const char* more) {
  std::string text = charge_rows;
  text.append(more);
  return text;
}

}  // namespace

TEST(ActualCharges, FilteredReadersFollowTheKeyAndTheFilters) {
  fixture::RunCompany company(charge_rows, "actual_charges_readers");
  company.script("<ENTER>\n");
  EXPECT_EQ(numbers("", "", "", "", "", 1, 0), (Numbers{"    1", "    2", "    3"}));
  EXPECT_EQ(numbers("", "", "", "", "", 0, 0), (Numbers{"    1"}));  // both kinds of reversal are skipped
  EXPECT_EQ(numbers("", "G1", "", "", "", 1, 0), (Numbers{"    1", "    3"}));  // the group under each user
  EXPECT_EQ(numbers("U1", "G2", "", "", "", 1, 0), (Numbers{"    2"}));
  EXPECT_EQ(numbers("", "", "PC1", "", "", 1, 0), (Numbers{"    3"}));
  EXPECT_EQ(numbers("", "", "", "", "", 1, 1), (Numbers{"    1"}));  // no system
  EXPECT_EQ(numbers("", "", "", "S1", "E1", 1, 0), (Numbers{"    3"}));
  EXPECT_EQ(HowManyActualCharges("N", "C1", "", "", "", "", "", "", "", rbacchg_file, 1, 0), 1);
  EXPECT_EQ(HowManyActualCharges("X", "C1", "", "", "", "", "", "", "", rbacchg_file, 1, 0), 3);
  EXPECT_TRUE(ActualChargesExist("C2", "", "", "", "", "", "", 0, 0));
  EXPECT_FALSE(ActualChargesExist("C3", "", "", "", "", "", "", 1, 0));
  // A system with the no-system flag is a caller's mistake: nothing counts.
  EXPECT_EQ(HowManyActualCharges("X", "C1", "", "", "", "", "S1", "", "", rbacchg_file, 1, 1), 0);
  EXPECT_NE(company.capture().find("HowManyActualCharges - parameters mismatch!"), std::string::npos);

  rbacchg_rec row{};
  int first = 1;
  std::vector<std::string> backwards;
  while (ActualChargeReadPrev(1, "C1", "U1", "", "", "", "", "", &row, &first, rbacchg_file))
    backwards.push_back(std::string(row.key + 73, 5));
  EXPECT_EQ(backwards, (Numbers{"    2", "    1"}));
  first = 1;
  std::vector<std::string> forwards;
  while (ActualChargeReadNext(1, "C1", "U1", "G1", "", "", "", "", &row, &first, rbacchg_file))
    forwards.push_back(std::string(row.key + 73, 5));
  EXPECT_EQ(forwards, (Numbers{"    1"}));
}

// A group asked for without a customer is read under each authorised user
// in turn. A user whose rows are reached by reading past the one before
// (here U1 has none, and U2's rows of an earlier group come first) still
// has its rows of the group read: otherwise the group's charges would pass
// for none, and the group could be removed from the contract.
TEST(ActualCharges, AGroupWithoutACustomerReadsTheRowsOfEveryUser) {
  fixture::RunCompany company(R"(
system RBFILESDD "rb/"
table rbcontu.m
row
  contract_number "C1"
  customer "U1"
row
  contract_number "C1"
  customer "U2"
row
  contract_number "C1"
  customer "U4"
table rbacchg.m
row
  contract_number "C1"
  customer "U2"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "    1"
row
  contract_number "C1"
  customer "U2"
  coverage_group "G2"
  charge_number "CH2"
  actual_number "    2"
row
  contract_number "C1"
  customer "U3"
  coverage_group "G2"
  charge_number "CH2"
  actual_number "    3"
row
  contract_number "C1"
  customer "U4"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "    4"
row
  contract_number "C1"
  customer "U4"
  coverage_group "G3"
  charge_number "CH3"
  actual_number "    5"
)",
                              "actual_charges_group_users");
  // U3 is no authorised user of the contract: its row is not the group's.
  EXPECT_EQ(numbers("", "G2", "", "", "", 1, 0), (Numbers{"    2"}));
  EXPECT_EQ(numbers("", "G1", "", "", "", 1, 0), (Numbers{"    1", "    4"}));
  EXPECT_EQ(numbers("", "G3", "", "", "", 1, 0), (Numbers{"    5"}));
  EXPECT_TRUE(ActualChargesExist("C1", "", "G2", "", "", "", "", 1, 0));
}

TEST(ActualCharges, QuantitiesOfExactlyOnePrintWithoutDecimals) {
  fixture::RunCompany company(charge_rows, "actual_charges_quantities");
  EXPECT_EQ(std::string(ChargeQuantityText(1.0, 3, 10)), "         1");
  EXPECT_EQ(std::string(ChargeQuantityText(1.5, 3, 10)), "     1.500");
  rbacchg_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-15s%-8s%-10s%-10s", "C1", "U1", "G1", "CH1");
  std::snprintf(row.coverage_contract, sizeof row.coverage_contract, "C1");
  EXPECT_EQ(ChargeQuantityDecimals(row), 1);  // the charge's usage type
  std::snprintf(row.key, sizeof row.key, "%-15s%-8s%-10s%-10s", "C1", "U1", "G2", "CH2");
  EXPECT_EQ(ChargeQuantityDecimals(row), 3);  // no usage type: RBTIMEDEC
  std::snprintf(row.key, sizeof row.key, "%-15s%-8s%-10s%-10s", "C1", "U1", "G9", "CH9");
  EXPECT_EQ(ChargeQuantityDecimals(row), 0);  // no such charge
}

TEST(ActualCharges, EnquiryWithoutProposedChargesShowsActualOnesAtOnce) {
  fixture::RunCompany company(with_rows("table rbprchg.m\n"), "actual_charges_enquiry");
  ScopedApp app("rb", "contract_entry");
  company.script("<DOWN>\n<F9>\n");
  rbacchg_rec chosen{};
  EXPECT_EQ(charge_enquiry_browse(0, 0, &chosen, "", "C", "", "C1", "U1", "", "", "", "", ""), 1);
  EXPECT_EQ(std::string(chosen.key + 73, 5), "    2");
  const std::string capture = company.capture();
  EXPECT_EQ(capture.find("Proposed charges"), std::string::npos) << capture;  // not asked
  EXPECT_NE(capture.find("Actual charges for contract C1, customer U1 "), std::string::npos) << capture;
  EXPECT_NE(capture.find("1.50"), std::string::npos) << capture;  // 1.5 with three decimals, cut by the window
}

TEST(ActualCharges, ProposedChargesAreOfferedAndDetailShowsTheRow) {
  fixture::RunCompany company(with_rows(R"(
table rbprchg.m
row
  contract_number "C1"
  customer "U1"
  coverage_group "G1"
  charge_number "CH1"
  actual_number "    9"
  coverage_contract "C1"
  real_quantity 2.5
table slcust.m
row
  customer "U1"
  name "User One Ltd"
)"), "actual_charges_detail");
  ScopedApp app("rb", "contract_entry");
  // Choose proposed charges, see the detail of the row, leave it and the window.
  company.script("<DOWN>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(charge_enquiry_browse(1, 0, nullptr, "", "C", "", "C1", "", "", "", "", "", ""), 0);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Proposed charges for contract C1"), std::string::npos) << capture;
  EXPECT_NE(capture.find("User One Ltd"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Proposed charge "), std::string::npos) << capture;
  EXPECT_NE(capture.find("2.5\n"), std::string::npos) << capture;  // the usage type's one decimal
}

// The charge of a section enquiry decides whether the rows of equipment are
// left out: a charge table that fails is not taken for no charge, the run
// stops naming it.
TEST(ActualCharges, AChargeTableThatFailsStopsTheEnquiry) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fixture::RunCompany company(with_rows(R"(table rbprchg.m
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
  coverage_contract "C1"
)"),
                              "actual_charges_failed_charge");
  ScopedApp app("rb", "contract_entry");
  // The table opens, then its rows go from under it.
  rbcharg_rec charge{};
  FileGetRow(rbcharg_file, 1, "C1", &charge, nullptr, 0, 0);
  EXPECT_TRUE(fixture::damage_table(company.file("rb/rbcharg.m")));
  company.script("<F1>\n<F1>\n");
  EXPECT_EXIT(charge_enquiry_browse(0, 0, nullptr, "A", "C", "", "C1", "", "G1", "CH1", "", "", ""),
              ::testing::ExitedWithCode(1), "rbcharg.m");
  GTEST_FLAG_SET(death_test_style, style);
}

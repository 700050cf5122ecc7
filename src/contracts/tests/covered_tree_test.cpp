// The sections tree of the contract header program reaching the installed
// base: attaching and covering a system, maintaining a component.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/equipment/attach_system.h"
#include "src/contracts/header/header_program.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/contracts/tests/installed_test_rows.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

using namespace installed_test;

namespace {

// Contract C1 of CUST01 with group G1 and its section; system S1 with
// component 00001 of model M1, whose usage type U1 is metered by contract.
std::string tree_company(const std::string& covered_rows) {
  return std::string(R"(
system RBFILESDD "rb/"
system FAFILESDD "fa/"
system RBNOLETTER "NONE"
system RBPERCDEC "2"
system RBTIMEDEC "2"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
table rbconth.m
row
  contract_number "C1"
  customer "CUST01"
  contract_status "A"
  effective_from )") + std::to_string(datchk("01/01/20")) + R"(
table rbcontu.m
row
  contract_number "C1"
  customer "CUST01"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
table rbcovgp.m
table rbconts.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
table rbinsys.m
row
  system_number "S1"
  description "First system"
  system_status "A"
  location "CUST01"
  owner "CUST01"
table rbincom.m
row
  system_number "S1"
  component_number "00001"
  model_number "M1"
  serial_number "SN1"
  component_status "A"
table rbcomph.m
row
  system_number "S1"
  component_number "00001"
  effective_date ")" + day_digits("01/02/20") + R"("
  history_sequence "     1"
  model_serial "M1        SN1"
  component_status "A"
table rbmod.m
row
  model_number "M1"
table rbmodsr.m
table rbausm.m
row
  model_number "M1"
  usage_type "U1"
table rbutype.m
row
  usage_type "U1"
  decimal_places "0"
  record_against "O"
  metered "Y"
table rbuhist.m
table rbacchg.m
table famastc.m
)" + covered_rows;
}

void covered_tree_run_contract_entry() {
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "C1");
  RBContractMaintLock('I', &context, -1);
  contract_header_entry(&context, "");
  RBContractMaintLock('U', &context, -1);
}

}  // namespace

TEST(CoveredTree, F4OnASectionAttachesAndCoversASystemWithItsFirstReading) {
  fixture::RunCompany company(tree_company("table rbcoveq.m\n"), "tree_attach_system");
  // Sections tree; the section's system cell (third); F4: system S1, F9;
  // F8 on the system line: cover from 01/03/20, reading 100; F1 leaves the
  // system, F1 the next attach, then both trees.
  company.script("<F2>\n<DOWN><DOWN><F4>\nS1<F9>\n<F8>\n01/03/20<F9>\n100\n<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  covered_tree_run_contract_entry();
  const auto covered = rows_of<rbcoveq_rec>(rbcoveq_file);
  ASSERT_EQ(covered.size(), 1u) << company.capture();
  EXPECT_EQ(std::string(covered[0].key, 53), std::string(CoveredEquipmentKey("C1", "CUST01", "G1", "S1", "")));
  const auto usage = rows_of<rbuhist_rec>(rbuhist_file);
  ASSERT_EQ(usage.size(), 1u) << company.capture();
  EXPECT_EQ(std::string(usage[0].key, 69), std::string(UsageKey("C1", "CUST01", "G1", "S1", "00001", "U1", 1)));
  EXPECT_EQ(double{usage[0].reading_value}, 100);
  EXPECT_EQ(int{usage[0].effective_date}, datchk("01/03/20"));
}

// A coverage-group table that cannot be read does not make the row's group
// a shared one: the run stops on the chosen row.
TEST(CoveredTree, TheTreeStopsWhenTheGroupOfARowCannotBeRead) {
  // The table is set up again in the child: a forked one would share its handle.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  fixture::RunCompany company(tree_company("table rbcoveq.m\n"), "tree_group_damaged");
  // The table opens, then its rows go from under it.
  rbcovgp_rec group{};
  FileGetRow(rbcovgp_file, 1, CoverageGroupKey("C1", "G1"), &group, nullptr, 0, 0);
  EXPECT_TRUE(fixture::damage_table(company.file("rb/rbcovgp.m")));
  // Sections tree; F9 on the user, then leave whatever comes up.
  company.script("<F2>\n<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EXIT(covered_tree_run_contract_entry(), ::testing::ExitedWithCode(1), "rbcovgp.m");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(CoveredTree, F9OnAComponentMaintainsItWithHistory) {
  const std::string covered = "table rbcoveq.m\nrow\n  contract_number \"C1\"\n  customer \"CUST01\"\n"
                              "  coverage_group \"G1\"\n  system_number \"S1\"\n";
  fixture::RunCompany company(tree_company(covered), "tree_component");
  // Sections tree: CUST01, G1, the section's system cell, S1, then component
  // 00001; its serial becomes SN2 from 01/03/20.
  company.script("<F2>\n<DOWN><DOWN><DOWN><DOWN><F9>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<CLEAR>SN2<F9>\n"
                 "<CLEAR>01/03/20<F9>\n<F1>\n<F1>\n");
  covered_tree_run_contract_entry();
  const auto history = rows_of<rbcomph_rec>(rbcomph_file);
  ASSERT_EQ(history.size(), 2u) << company.capture();
  EXPECT_EQ(int{history[0].effective_to}, datchk("01/03/20"));
  EXPECT_EQ(std::string(history[1].model_serial, 30), pad("M1", 10) + pad("SN2", 20));
}

// In enquiry F9 on the covered-system display shows the system over the
// system-number form, which goes with it: the display comes back without it.
TEST(CoveredTree, F9InEnquiryShowsTheSystemAndComesBack) {
  fixture::RunCompany company(tree_company("table rbcoveq.m\n"), "tree_system_enquiry");
  ScopedApp app("rb", "contract_enquiry");
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "C1");
  std::snprintf(context.customer, sizeof context.customer, "CUST01");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "G1");
  std::snprintf(context.system, sizeof context.system, "S1");
  context.enquiry = 1;
  RBContractMaintLock('I', &context, -1);
  // F9 on the system line, F1 out of the system, F1 out of the display.
  company.script("<F9>\n<F1>\n<F1>\n");
  covered_system_explode(&context);
  RBContractMaintLock('U', &context, -1);
  const std::string capture = company.capture();
  const std::size_t shown = capture.find("--- wait 2");
  const std::size_t back = capture.find("--- wait 3");
  ASSERT_NE(back, std::string::npos) << capture;
  EXPECT_NE(capture.substr(shown, back - shown).find("Description  First system"), std::string::npos) << capture;
  EXPECT_NE(capture.substr(back).find("System     Component"), std::string::npos) << capture;
  EXPECT_EQ(capture.substr(back).find("System number"), std::string::npos) << capture;
}

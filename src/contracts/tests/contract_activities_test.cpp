// Activities of a coverage group added, refused on a read-only group and
// deleted with their log entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/keys.h"
#include "src/contracts/activities/activity_entry.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"

namespace {

// Group G1 of contract C1 with activity ACT2; the activity narrative ACT1
// and the usage type HOURS.
constexpr const char* activities_company = R"(
system RBFILESDD "rb/"
system RBTIMEDEC "2"
table cenatype.m
row
  type "040"
  validation "v"
  code_format "U20"
table cenacode.m
row
  narr_key "040ACT1"
  description "Inspection visit"
table rbutype.m
row
  usage_type "HOURS"
  decimal_places "2"
table rbact.m
row
  coverage_contract "C1"
  coverage_group "G1"
  activity_number "ACT2"
  description "Repair"
)";

// The contract and the owner of the group are both C1, which makes G1 a private group of the
// contract being maintained. The argument decides whether the group may be changed.
contract_maint_ctx group_context(int read_only) {
  contract_maint_ctx context;
  ContractContextClear(&context);
  std::snprintf(context.contract, sizeof context.contract, "%s", "C1");
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  context.group_read_only = read_only;
  return context;
}

// Tells whether the activity is stored under C1 and G1. The row may be used only after a true
// result, so callers that need its fields assert the result first.
bool read_activity(const char* number, rbact_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", ActivityKey("C1", "G1", number));
  return FileRead(rbact_file, 1, "D", 1, key, 0, row, 0) != 0;
}

// Reads the whole log at the time of the call, so it must be called after the action that writes
// to it. A log that cannot be opened gives an empty text, and the searches in it then fail.
std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

}  // namespace

// The description is never typed: the script passes over it with <ENTER>, so the text in the
// stored row must have come from the narrative 040ACT1.
TEST(ContractActivities, ANewActivityTakesItsNarrativeDescription) {
  fixture::RunCompany company(activities_company, "contract_activities_add");
  // ACT1; its description kept, usage type HOURS, quantity 2.5.
  company.script("ACT1<F9>\n<ENTER>\nHOURS\n2.5<F9>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = group_context(0);
  // A completed entry returns f4, whereas the read-only group below gives abandon.
  EXPECT_EQ(activity_entry(&context), fkey::f4);
  rbact_rec row{};
  ASSERT_TRUE(read_activity("ACT1", &row)) << company.capture();
  // "Inspection visit" has 16 characters; blanks that may follow are left out of the comparison.
  EXPECT_EQ(std::string(row.description).substr(0, 16), "Inspection visit");
  EXPECT_EQ(std::string(row.usage_type), "HOURS") << company.capture();
  // The typed quantity has to arrive with its decimal place; HOURS and RBTIMEDEC both give two
  // places.
  EXPECT_DOUBLE_EQ(row.quantity, 2.5);
}

TEST(ContractActivities, AReadOnlyGroupTakesNoActivity) {
  fixture::RunCompany company(activities_company, "contract_activities_read_only");
  // A single <ENTER> is enough, as the refusal comes before any field is asked for.
  company.script("<ENTER>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = group_context(1);
  EXPECT_EQ(activity_entry(&context), fkey::abandon);
  EXPECT_NE(company.capture().find("Activities cannot be added"), std::string::npos) << company.capture();
}

TEST(ContractActivities, AnActivityDeletedIsLogged) {
  fixture::RunCompany company(activities_company, "contract_activities_delete");
  company.script("<F9>\n");
  ScopedApp app("rb", "coverage_group_entry");
  contract_maint_ctx context = group_context(0);
  // group_context leaves the activity as cleared, so the one to delete is named here. ACT2 is the
  // only activity row of the fixture.
  std::snprintf(context.activity, sizeof context.activity, "%s", "ACT2");
  // The one <F9> in the script confirms the deletion, and 1 reports that it was done.
  EXPECT_EQ(activity_delete_confirm("", &context), 1) << company.capture();
  rbact_rec row{};
  // The result alone is not trusted: the row must be gone from the table, and the log must name
  // both the action and the activity.
  EXPECT_FALSE(read_activity("ACT2", &row));
  const std::string log = system_log();
  EXPECT_NE(log.find("Activity deleted"), std::string::npos) << log;
  EXPECT_NE(log.find("ACT2"), std::string::npos) << log;
}

// The extra rows switch on OP_INSTAL and add two services, with no setting or table for stock. The
// list of kinds must then offer Services and leave out Products.
TEST(ContractActivities, WithOrdersButNoStockTheServicesAreOffered) {
  std::string rows = activities_company;
  rows += R"(
system OP_INSTAL "YES"
table opserv.m
row
  service "FIT"
  22 "Fitting"
row
  service "INSTALL"
  22 "Installation"
)";
  fixture::RunCompany company(rows, "contract_activities_services");
  // The second kind (services), then the second service.
  company.script("<DOWN>\n<F9>\n<DOWN>\n<F9>\n");
  ScopedApp app("rb", "coverage_group_entry");
  // Room for 20 characters and the closing null.
  char number[21] = "";
  EXPECT_EQ(activity_number_browse(number), fkey::accept);
  // INSTALL is the second service row, reached by the second <DOWN>. The comparison stops after
  // its 7 characters, so padding does not matter.
  EXPECT_EQ(std::string(number).substr(0, 7), "INSTALL") << company.capture();
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Services"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("Products"), std::string::npos) << screens;
}

// The deletion check of resource-ledger codes: the tables searched for each
// kind, in order, and the system key that switches it on.
#include <gtest/gtest.h>

#include <string>

#include "tools/run_company.h"
#include "src/pricing/nominal/resource_code_deletion.h"

namespace {

const char* const resource_ledger = R"(
system RLFILESDD "rl/"
table rlth.m
row
timesheet "TS1"
status "H"
code_kind3 "RES1"
row
timesheet "TS2"
status "C"
code_kind6 "RATE9"
table rltd.m
row
detail_key "TS1       00001"
code_kind8 "UNIT1"
table rlig.m
row
group "G1"
46 "2"
52 "3"
56 "2"
table rlid.m
row
detail_key "G1  3RES7"
row
detail_key "G1  2ANY                 RATE2"
table rlrs.m
row
resource "R1"
code_kind5 "GRP5"
code_kind3b "RES1"
table rlrt.m
row
type "T1"
code_kind6 "RATE6"
code_kind3 "RES3"
table rlrr.m
row
rule_key "INT1                                                  RATE66"
code_kind8 "UNIT8"
row
rule_key "INT2                                                  RES9"
)";
const char* const checked = "system RLCHECKDEL \"YES\"\n";

TEST(ResourceCodeDeletion, EachKindIsLookedForInItsTables) {
  const struct {
    const char* code;
    int kind;
    int in_use;
    const char* table;  // the name shown with "code_exists"
  } cases[] = {
      {"RES1", 3, 1, "Timesheet headers"},   // also in rlrs.m: the timesheets come first
      {"UNIT1", 8, 1, "Timesheet details"},
      {"RATE9", 6, 0, nullptr},              // only on a timesheet of another status
      {"RES7", 3, 1, "Integration details"},
      {"RATE2", 6, 1, "Integration details"},  // a repeated level holds it as second code
      {"GRP5", 5, 1, "Resources"},
      {"RATE6", 6, 1, "Resource types"},
      {"RES3", 5, 0, nullptr},               // resource types are not searched for kind 5
      {"RATE66", 6, 1, "Rate rules"},
      {"UNIT8", 8, 1, "Rate rules"},
      {"RES9", 3, 0, nullptr},               // rate rules only for kinds 6 and 8
      {"RES9", 6, 1, "Rate rules"},
  };
  std::string keys;
  for (const auto& c : cases)
    if (c.in_use) keys += "<ENTER>\n";
  fixture::RunCompany company(std::string(resource_ledger) + checked, "rl_code_deletion", {}, keys);
  std::size_t seen = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(rl_code_deletion_allowed(c.code, c.kind), c.in_use ? 0 : 1) << c.code;
    const std::string all = company.capture();
    const std::string shown = all.substr(seen);
    seen = all.size();
    if (c.table) {
      EXPECT_NE(shown.find(std::string("The code is in use in ") + c.table), std::string::npos) << c.code << shown;
    }
  }
}

TEST(ResourceCodeDeletion, AFindInTheTimesheetsEndsTheSearch) {
  fixture::RunCompany company(std::string(resource_ledger) + checked, "rl_code_in_use", {}, "<ENTER>\n");
  EXPECT_EQ(rl_code_in_use("RES1", 3), 1);  // the resources, which use it too, are not read
  const std::string shown = company.capture();
  const std::size_t first = shown.find("The code is in use in Timesheet headers");
  ASSERT_NE(first, std::string::npos) << shown;
  EXPECT_EQ(shown.find("The code is in use", first + 1), std::string::npos) << shown;
}

TEST(ResourceCodeDeletion, WithoutTheSystemKeyEveryCodeMayGo) {
  fixture::RunCompany company(std::string(resource_ledger) + "system RLCHECKDEL \"NO\"\n", "rl_code_unchecked");
  EXPECT_EQ(rl_code_deletion_allowed("RES1", 3), 1);
}

}  // namespace

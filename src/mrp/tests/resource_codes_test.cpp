// The nominal code of a resource posting: the first integration code that
// gives a valid code, the "RLPOSTMISS" policy for codes missing from the
// ledger, mapping lines, partial codes, the project link and the warning
// level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/resources/resource_codes.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Fixed codes: FX valid, MS1 and MS2 missing from the ledger, PT partial.
// MP maps line 1 by the resource code, line 2 by the expense row's kind.
// The projects of the posting check with PP, a 'P' project (its status at
// the project type's place) that lists no resource.
std::string mapping_projects() {
  std::string text = project_fixture::posting_fixture;
  const std::string table = "table prpj.m\n";
  text.insert(text.find(table) + table.size(), "row\ncode \"PP\"\nstatus \"P\"\n");
  return text;
}

const std::string mapping_fixture = mapping_projects() + R"(
system RLFILESDD "rl/"
system RLPOSTMISS "SKIP"
table rlig.m
row
group "FX"
76 "500-10-0001"
row
group "MS1"
76 "900-00-0001"
row
group "MS2"
76 "900-00-0002"
row
group "PT"
76 "500-10"
row
group "MP"
46 "1"
58 "2"
76 "XXX--------"
93 "----XX-XXXX"
table rlid.m
row
detail_key "MP  1RP"
46 "500"
row
detail_key "MP  2"
46 "10-0001"
table rlrs.m
row
resource "R1"
231 "FX"
256 "3"
row
resource "R3"
241 "FX"
256 "2"
row
resource "RM"
231 "MS1"
236 "MS2"
row
resource "RB"
row
resource "RX"
231 "XX"
row
resource "RT"
231 "PT"
236 "FX"
row
resource "RP"
231 "MP"
)";

// Answers for the pop-ups of the messages.
std::string enter_keys(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "<ENTER>\n";
  return keys;
}

struct Mapped {
  int result;
  std::string code;
};

Mapped mapped(const char* resource, const char* project = "P2") {
  char code[32] = "unchanged";
  const int result = rl_nl_code(resource, project, "E1-01", code, 1);
  return {result, code};
}

}  // namespace

TEST(ResourceCodes, TheFirstValidIntegrationCodeWins) {
  fixture::RunCompany company(mapping_fixture, "resource_codes", {}, enter_keys(12));
  const struct {
    const char* resource;
    const char* project;
    int result;
    const char* code;
  } cases[] = {
      {"R1", "P2", 1, "500-10-0001"},  // level 3: no warning for the first code
      {"R3", "P2", 3, "500-10-0001"},  // level 2: a warning
      {"RP", "P2", 1, "500-10-0001"},  // built by two mapping lines
      {"RT", "P2", -6, "500-10          "},      // a partial code stops the search
      {"RB", "P2", -5, "unchanged"},
      {"RX", "P2", -4, "unchanged"},
      {"R9", "P2", -1, "unchanged"},
      {"R1", "PQ", -2, "unchanged"},
      {"R1", "PP", -3, "unchanged"},  // a 'P' project not linked to the resource
  };
  for (const auto& c : cases) {
    const Mapped got = mapped(c.resource, c.project);
    EXPECT_EQ(got.result, c.result) << c.resource << " " << c.project;
    EXPECT_EQ(got.code, c.code) << c.resource << " " << c.project;
  }
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Warning level 2: the nominal code came from integration code 3"), std::string::npos);
  EXPECT_EQ(screens.find("Warning level 3"), std::string::npos);
  EXPECT_NE(screens.find("Nominal code 500-10 is not a complete code"), std::string::npos);
  EXPECT_NE(screens.find("Project PP is not linked to resource R1"), std::string::npos);
  EXPECT_NE(screens.find("Integration code XX is not on file"), std::string::npos);
}

TEST(ResourceCodes, CodesMissingFromTheLedgerFollowThePolicy) {
  fixture::RunCompany company(mapping_fixture, "resource_codes_missing", {}, enter_keys(12));
  const struct {
    const char* policy;
    int result;
    const char* code;
  } cases[] = {
      {"SKIP", -9, "900-00-0002"},   // every code missing: the last one
      {"ERROR", -9, "900-00-0001"},  // the first missing code stops
      {"OTHER", 0, ""},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SysKeyPut("RLPOSTMISS", c.policy), -1);
    const Mapped got = mapped("RM");
    EXPECT_EQ(got.result, c.result) << c.policy;
    EXPECT_EQ(got.code, c.code) << c.policy;
  }
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("No integration code of the resource gives a nominal code"), std::string::npos);
  EXPECT_NE(screens.find("Nominal code 900-00-0001 is not in the nominal ledger"), std::string::npos);
}

// A table that fails to read ends the run naming it: its row is not taken
// as absent, which would skip to the next integration code (a different
// nominal code), or call an integration code or mapping line missing.
TEST(ResourceCodes, AFailedTableStopsTheMappingInsteadOfSkippingACode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    int file;
    const char* table;
    const char* resource;
  } cases[] = {
      {244, "nlmast.m", "R1"},  // under SKIP it was taken as missing: -9
      {404, "rlig.m", "R1"},
      {405, "rlid.m", "RP"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          fixture::RunCompany company(mapping_fixture, "resource_codes_failed", {}, enter_keys(12));
          const std::string path = std::string(FilePrefix(c.file)) + FileName(c.file);
          if (fixture::damage_rows(path) < 1) std::exit(2);
          mapped(c.resource);
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), std::string("Table ") + c.table + " cannot be read")
        << c.table;
  }
}

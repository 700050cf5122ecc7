// Look-ups of coverage groups, of their distinct codes and of the contracts
// that use a group code.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/contracts/browses/coverage_browses.h"
#include "tools/run_company.h"

namespace {

// Runs three coverage browses against a small company built from the table text below, with the
// key presses scripted in advance, and checks the returned codes and the captured screens. G1
// exists as a shared group with a blank contract and as a private group of C1 to C5, which
// supplies the duplicate codes; G3 has a private row but no shared one. Each test builds its
// company first, then opens the application scope and sets the script before it calls a browse.
constexpr const char* coverage_rows = R"(
system RBFILESDD "rb/"
system WORKDD "work/"
table rbcovgp.m
row
  coverage_contract ""
  coverage_group "G1"
  description "Shared first group"
  currency "GBP"
row
  coverage_contract ""
  coverage_group "G2"
  description "Shared euro group"
  currency "EUR"
row
  coverage_contract "C1"
  coverage_group "G1"
  description "Private of C1"
  currency "GBP"
row
  coverage_contract "C2"
  coverage_group "G1"
  description "Private of C2"
  currency "GBP"
row
  coverage_contract "C3"
  coverage_group "G1"
  description "Private of C3"
  currency "GBP"
row
  coverage_contract "C4"
  coverage_group "G1"
  description "Private of C4"
  currency "GBP"
row
  coverage_contract "C5"
  coverage_group "G1"
  description "Private of C5"
  currency "GBP"
row
  coverage_contract "C5"
  coverage_group "G3"
  description "Private third group"
  currency ""
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
  coverage_contract "C1"
row
  contract_number "C2"
  coverage_group "G1"
  coverage_contract ""
row
  contract_number "C3"
  coverage_group "G2"
  coverage_contract ""
table rbconth.m
row
  contract_number "C2"
  customer "CUST01"
  contract_status "S"
table slcust.m
row
  customer "CUST01"
  name "Pound Customer"
  currency "GBP"
)";

// The work tables left in the company's work directory.
int work_tables_left(const fixture::RunCompany& company) {
  // Files count when their name contains rbv anywhere. The directory iterator throws if the
  // directory is missing, so a test has to create work before calling this.
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(company.file("work")))
    if (entry.path().filename().string().find("rbv") != std::string::npos) ++left;
  return left;
}

}  // namespace

TEST(CoverageBrowses, CodeBrowseListsEachCodeOnceWithTheSharedDescription) {
  fixture::RunCompany company(coverage_rows, "coverage_codes");
  std::filesystem::create_directories(company.file("work"));
  ScopedApp app("rb", "contract_entry");
  // One script serves both calls: its first line answers the first browse with F9, its second
  // leaves the next browse with F1.
  company.script("<F9>\n<F1>\n");
  char group[11] = "G1";
  EXPECT_TRUE(coverage_code_browse(group));
  // The chosen code comes back padded with blanks to ten characters, which with the terminator
  // fills the buffer. After F1 the caller's unpadded text is untouched.
  EXPECT_STREQ(group, "G1        ");
  EXPECT_EQ(work_tables_left(company), 0);
  char none[11] = "G1";
  EXPECT_FALSE(coverage_code_browse(none));  // left with F1: the table goes too
  EXPECT_STREQ(none, "G1");
  EXPECT_EQ(work_tables_left(company), 0);
  const std::string capture = company.capture();
  // Cutting at the second wait keeps the second browse's screen out of the checks below.
  const std::string window = capture.substr(0, capture.find("--- wait 2"));
  EXPECT_NE(window.find("Shared first group"), std::string::npos) << window;
  EXPECT_EQ(window.find("Private of C"), std::string::npos) << window;
  // G3 has no shared row to describe it, so the description of C5's private row is expected
  // instead.
  EXPECT_NE(window.find("Private third group"), std::string::npos) << window;
}

TEST(CoverageBrowses, SharedOnlyAndCurrencyFilterHideGroups) {
  struct Case {
    const char* currency;
    int shared_only;
    std::vector<std::string> shown, hidden;
  };
  // The first case drops the rows that carry a contract. The second drops the EUR row and also G3,
  // whose blank currency does not count as a match for GBP.
  const Case cases[] = {
      {"", 1, {"Shared first group", "Shared euro group"}, {"Private of C1", "Private third group"}},
      {"GBP", 0, {"Shared first group", "Private of C1"}, {"Shared euro group", "Private third group"}},
  };
  for (const Case& c : cases) {
    fixture::RunCompany company(coverage_rows, "coverage_groups");
    ScopedApp app("rb", "contract_entry");
    company.script("<F1>\n");
    char group[11] = "";
    char contract_out[16] = "";
    EXPECT_FALSE(coverage_group_browse(group, "", contract_out, c.currency, c.shared_only, 0, 0));
    const std::string capture = company.capture();
    for (const std::string& text : c.shown) EXPECT_NE(capture.find(text), std::string::npos) << text << capture;
    for (const std::string& text : c.hidden) EXPECT_EQ(capture.find(text), std::string::npos) << text;
  }
}

TEST(CoverageBrowses, SearchRepositionsAndF9ReturnsGroupAndContract) {
  fixture::RunCompany company(coverage_rows, "coverage_search");
  ScopedApp app("rb", "contract_entry");
  // The first F9 ends the search entry of G3 and C5, the second accepts the row found there.
  company.script("<F2>\nG3<ENTER>C5<F9>\n<F9>\n");
  char group[11] = "";
  char contract_out[16] = "";
  EXPECT_TRUE(coverage_group_browse(group, "", contract_out, "", 0, 0, 0));
  EXPECT_STREQ(group, "G3        ");
  EXPECT_STREQ(contract_out, "C5             ");
}

TEST(CoverageBrowses, GroupContractsShowStatusNameAndLinkedDescription) {
  fixture::RunCompany company(coverage_rows, "coverage_contracts");
  ScopedApp app("rb", "contract_entry");
  company.script("<F9>\n");
  char contract[16] = "C2";
  // The contract argument is both the starting point and the result: C2 goes in unpadded and
  // returns padded to fifteen characters.
  EXPECT_TRUE(group_contracts_browse(contract, "G1", "G1", 0));
  EXPECT_STREQ(contract, "C2             ");
  const std::string capture = company.capture();
  EXPECT_EQ(capture.find("C1 "), std::string::npos) << capture;  // before the given contract
  EXPECT_EQ(capture.find("C3 "), std::string::npos) << capture;  // another group
  // The name is reached through C2's header row, which names CUST01, and that customer's row.
  EXPECT_NE(capture.find("Pound Customer"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Shared first"), std::string::npos) << capture;  // C2 links the shared G1
}

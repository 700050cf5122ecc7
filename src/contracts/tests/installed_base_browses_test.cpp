// Look-ups of installed systems, of components by serial and of covered
// systems with the contracts that cover them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/contracts/installed/installed_base_browses.h"
#include "tools/run_company.h"

namespace {

// Drives three look-ups with scripted keys over one small company, and checks the values they hand
// back against the text of the captured screens. The covered rows give S1 three rows under C1 (two
// groups, and both whole-system and component rows), one row under C2, and S2 one row under C1, so
// repeats and real pairs can be told apart. Component SN9 belongs to S9, which has no row in
// rbinsys.m. Line counts go through lines_with, which looks at the last screen.
constexpr const char* browse_company = R"(
system RBFILESDD "rb/"
table slcust.m
row
  customer "CUST01"
  name "First Customer"
row
  customer "CUST02"
  name "Second Customer"
table rbconth.m
row
  contract_number "C1"
  contract_status "A"
row
  contract_number "C2"
  contract_status "S"
table rbinsys.m
row
  system_number "S1"
  description "First system"
  location "CUST01"
table rbincom.m
row
  system_number "S1"
  component_number "00001"
  model_number "M1"
  serial_number "SN1"
row
  system_number "S9"
  component_number "00001"
  model_number "M1"
  serial_number "SN9"
table rbcoveq.m
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "S1"
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "S1"
  component_number "00001"
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G2"
  system_number "S1"
  component_number "00002"
row
  contract_number "C2"
  customer "CUST02"
  coverage_group "G1"
  system_number "S1"
row
  contract_number "C1"
  customer "CUST01"
  coverage_group "G1"
  system_number "S2"
)";

// The lines of the last captured screen that hold the text.
int lines_with(const std::string& capture, const std::string& text) {
  // The capture must hold at least one "--- wait" mark: without it rfind gives npos and substr
  // throws.
  const std::string last = capture.substr(capture.rfind("--- wait"));
  int count = 0;
  // Counts occurrences rather than lines, so a text standing twice on one line would count as two.
  for (std::size_t at = last.find(text); at != std::string::npos; at = last.find(text, at + 1)) ++count;
  return count;
}

}  // namespace

TEST(InstalledBaseBrowses, CoveredSystemsShowEachContractOnce) {
  fixture::RunCompany company(browse_company, "equipment_system_browse", std::vector<std::string>{}, "<F9>\n");
  ScopedApp app("rb", "contract_entry");
  char contract[16] = "";
  ASSERT_EQ(equipment_system_browse(contract, "S1", "S2", 0), 1);
  // The number comes back blank-filled to 15 characters, which with the terminator fills the
  // 16-byte buffer.
  EXPECT_STREQ(contract, "C1             ");
  const std::string capture = company.capture();
  // Three covered rows of S1 under C1 fold into this one line, while C2 on the same system keeps
  // its own.
  EXPECT_EQ(lines_with(capture, "S1         C1"), 1) << capture;
  EXPECT_EQ(lines_with(capture, "S1         C2"), 1) << capture;
  EXPECT_EQ(lines_with(capture, "S2         C1"), 1) << capture;
  EXPECT_NE(capture.find("Second Customer"), std::string::npos) << capture;
}

TEST(InstalledBaseBrowses, ComponentsBySerialGiveTheirSystem) {
  fixture::RunCompany company(browse_company, "installed_component_browse", std::vector<std::string>{},
                              "<DOWN><F9>\n");
  ScopedApp app("rb", "contract_entry");
  char system[11] = "", serial[21] = "";
  // <DOWN> moves from SN1 to SN9, whose system is returned from the component row although
  // rbinsys.m has no S9.
  ASSERT_EQ(installed_component_browse(system, serial, "CUST01", 0), 1);
  EXPECT_STREQ(system, "S9        ");
  EXPECT_STREQ(serial, "SN9                 ");
  const std::string capture = company.capture();
  EXPECT_EQ(lines_with(capture, "SN1                  M1         S1"), 1) << capture;
}

TEST(InstalledBaseBrowses, SystemsGiveTheChosenNumber) {
  fixture::RunCompany company(browse_company, "installed_system_browse", std::vector<std::string>{}, "<F9>\n");
  ScopedApp app("rb", "contract_entry");
  char system[11] = "";
  ASSERT_EQ(installed_system_browse(system, 0), 1);
  EXPECT_STREQ(system, "S1        ");
  EXPECT_NE(company.capture().find("First Customer"), std::string::npos);
}

// The vote-ledger code of a nominal code through the mapping plan, its
// default, and the last answer kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "src/nominal/vote_code_map.h"
#include "tools/run_company.h"

namespace {

constexpr const char* vote_code_map_company = R"(
system GCFILESDD "gc/"
system VLMAPPLAN "PL1"
system VLMAPCODE "MC1"
system VLMAPCOMP "CO1"
table gclist.m
row
  plan "PL1"
  map_code "MC1"
  company "CO1"
  account "4000-100"
  vote_code "V100"
row
  plan "PL2"
  map_code "MC1"
  company "CO1"
  account "5000"
  vote_code "VOTHER"
table gcmaph.m
row
  code "MC1"
  default_code "VDEF"
)";

TEST(VoteCodeMap, MappedDefaultAndKept) {
  fixture::RunCompany company(vote_code_map_company, "vote_code_map");
  EXPECT_STREQ(vl_map_code("4000-100"), "V100");
  EXPECT_STREQ(vl_map_code("5000"), "VDEF");  // another plan's row does not count
  // The last answer is kept: the tables are not read again for the same code.
  std::filesystem::remove(company.file("gc/gcmaph.m"));
  EXPECT_STREQ(vl_map_code("5000"), "VDEF");
  EXPECT_STREQ(vl_map_code("6000"), "");  // neither a row nor a default
}

// A mapping list that cannot be read (its file damaged) is no code without
// a mapping row: the default would post the line to another vote code. The
// table is named, and the failed answer is not kept.
TEST(VoteCodeMap, AnUnreadableMappingListGivesNoCode) {
  fixture::RunCompany company(vote_code_map_company, "vote_code_map_damaged");
  const std::string list = company.file("gc/gclist.m");
  std::filesystem::copy_file(list, list + ".kept");
  std::ofstream(list) << std::string(4096, 'x');
  EXPECT_STREQ(vl_map_code("4000-100"), "");
  EXPECT_NE(fixture::system_log_text().find("The rows could not be read: gclist.m"), std::string::npos)
      << fixture::system_log_text();
  std::filesystem::copy_file(list + ".kept", list, std::filesystem::copy_options::overwrite_existing);
  EXPECT_STREQ(vl_map_code("4000-100"), "V100");
}

}  // namespace

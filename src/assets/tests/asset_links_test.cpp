// Removing the link of an asset to an installed component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/asset_links.h"
#include "src/datafile/access/row_access.h"
#include "tools/run_company.h"

namespace {

// Two assets, A1 and A2, are linked to separate components of the same system S1, so deleting by
// asset must not reach the other row of that system.
constexpr const char* links = R"(
system FAFILESDD "fa/"
table famastc.m
row
  base_key "A1"
  system_number "S1"
  component_number "00001"
row
  base_key "A2"
  system_number "S1"
  component_number "00002"
)";

// Mode "F" starts at the first row and "N" goes on until FileRead answers false, so an emptied
// table gives an empty vector.
std::vector<std::string> linked_assets() {
  std::vector<std::string> keys;
  famastc_rec row{};
  char key[121] = "";
  for (const char* mode = "F"; FileRead(famastc_file, 1, mode, 1, key, 0, &row, 0); mode = "N")
    keys.emplace_back(row.asset_no, 2);
  return keys;
}

}  // namespace

TEST(AssetLinks, DeletingOneLinkLeavesTheOthers) {
  fixture::RunCompany company(links, "asset_link_delete");
  asset_link_delete("A1");
  EXPECT_EQ(linked_assets(), std::vector<std::string>{"A2"});
  asset_link_delete("A9");
  // Read before linked_assets() runs again, whose own reads could set the error code anew.
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_EQ(linked_assets(), std::vector<std::string>{"A2"});
}

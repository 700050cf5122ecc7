// Branch control of warehouses: the user's branches and the all-branches
// row, the branch of a warehouse, a product's warehouses and the lines of an
// order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/values/strings.h"
#include "src/stock/warehouse_branches.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Warehouses 01 and 02 are in branch N1, 03 in S1, 09 has no branch. User
// CLERK may use N1; user BOSS every branch.
std::string branch_company(const char* extra = "") {
  std::string text = R"(
table stkwbr.m
row
branch "N1"
warehouse "01"
row
branch "N1"
warehouse "02"
row
branch "S1"
warehouse "03"
table stkubr.m
row
user "CLERK"
branch "N1"
row
user "BOSS"
branch ")";
  text += HighChar(2);
  text += R"("
table stock.m
row
warehouse "01"
product "PLAIN"
row
warehouse "01"
product "SUPPLIED"
58 "03"
row
warehouse "01"
product "ALTERNATE"
92 "02"
116 "03"
table opdet.m
row
0 "ORD1         1"
16 "C"
18 "03"
row
0 "ORD1         2"
16 "S"
18 "03"
row
0 "ORD2         1"
18 "01"
row
0 "ORD2         2"
18 "03"
)";
  return text + extra;
}

struct User {
  explicit User(const char* name) { setenv("CYCLOR_USER", name, 1); }
  ~User() { unsetenv("CYCLOR_USER"); }
};

TEST(WarehouseBranches, UsersBranchesAndTheAllBranchesRow) {
  User clerk("CLERK");
  fixture::RunCompany company(branch_company(), "branches_clerk");
  EXPECT_EQ(UserWarehouseAllowed("01"), 1);
  EXPECT_EQ(UserWarehouseAllowed("03"), 0);
  EXPECT_EQ(UserWarehouseAllowed("09"), 0);
  EXPECT_EQ(WarehouseAllowed("02"), 1);
  EXPECT_EQ(UserBranchAllowed("N1"), 1);
  EXPECT_EQ(UserBranchAllowed("S1"), 0);
  EXPECT_STREQ(WarehouseBranch("03"), "S1");
  EXPECT_STREQ(WarehouseBranch("09"), "  ");
}

TEST(WarehouseBranches, AllBranchesRowAllowsAWarehouseWithoutBranch) {
  User boss("BOSS");
  fixture::RunCompany company(branch_company(), "branches_boss");
  EXPECT_EQ(UserWarehouseAllowed("09"), 1);
  EXPECT_EQ(UserBranchAllowed("S1"), 1);
  EXPECT_EQ(OrderHasRestrictedLine("ORD2", "OP"), -1);
}

TEST(WarehouseBranches, ProductWarehousesAndOrderLines) {
  User clerk("CLERK");
  fixture::RunCompany company(branch_company(), "branches_product", {}, "<ENTER>\n<ENTER>\n");
  EXPECT_EQ(ProductWarehousesAllowed("01PLAIN", 1), -1);
  EXPECT_EQ(ProductWarehousesAllowed("01NOSUCH", 1), -1);
  EXPECT_EQ(ProductWarehousesAllowed("01SUPPLIED", 1), 0);
  EXPECT_EQ(ProductWarehousesAllowed("01ALTERNATE", 1), 0);
  EXPECT_EQ(ProductWarehousesAllowed("01ALTERNATE", 0), 0);
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("The supplying warehouse is in branch S1"), std::string::npos);
  EXPECT_NE(screens.find("An alternative warehouse is in branch S1"), std::string::npos);

  EXPECT_EQ(OrderHasRestrictedLine("ORD1", "OP"), -1);  // comment and service lines only
  EXPECT_EQ(OrderHasRestrictedLine("ORD2", "OP"), 0);
  EXPECT_EQ(OrderHasRestrictedLine("ORD2", "XX"), -1);
}

// A stock table that fails is not a product missing: its warehouses are
// not taken for allowed ones.
TEST(WarehouseBranches, AProductThatCannotBeReadIsNotAllowed) {
  User clerk("CLERK");
  fixture::RunCompany company(branch_company(), "branches_product_failed");
  ASSERT_TRUE(fixture::damage_table(company.file("st/stock.m")));
  EXPECT_EQ(ProductWarehousesAllowed("01PLAIN", 0), 0);
}

}  // namespace

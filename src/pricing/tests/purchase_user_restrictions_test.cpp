// The locations and product groups a purchasing user may use: a user
// without a row is never restricted, only "y" switches a check on, and the
// user's own rows decide. The checks (pouserchk.m) are kept under DA0432.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/run_company.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "tools/test_rows.h"

namespace {

const char* const lists = R"(
system POFILESDD "po/"
table pouser.m
table pouserchk.m
table pouserloc.m
row
user_location "TESTER  L1"
row
user_location "OTHER   L2"
table pouserpg.m
row
user_group "TESTER  FIX"
row
user_group "OTHER   SEAL"
)";

// Gives user TESTER a row with the two checks.
void user_row(char location_check, char group_check) {
  pouser_rec user{};
  std::snprintf(user.user_id, sizeof user.user_id, "%-8.8s", "TESTER");
  pouser_xstruct checks{};
  checks.location_check[0] = location_check;
  checks.prod_grp_check[0] = group_check;
  FXSelect(pouser_file, pouserchk_file);
  ASSERT_EQ(FileWritex(pouser_file, 2, -1, &user, &checks, 0, unsigned(pouser_size), unsigned(pouser_xstruct_size)),
            1);
}

}  // namespace

TEST(PurchaseUserRestrictions, LocationsAndGroupsOfTheUser) {
  setenv("CYCLOR_USER", "TESTER", 1);
  const struct {
    const char* tag;
    bool with_row;
    char location_check, group_check;
    int l1, l2;                  // po_user_location_ok of L1 and L2
    int fix, seal, none;         // po_user_group_ok of FIX, SEAL, three blanks
  } cases[] = {
      {"no_row", false, 0, 0, -1, -1, 1, 1, 1},
      {"upper_case", true, 'Y', 'Y', -1, -1, 1, 1, 1},
      {"checked", true, 'y', 'y', -1, 0, 1, 0, 1},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company(lists, std::string("po_user_") + c.tag, {"DA0432"});
    if (c.with_row) user_row(c.location_check, c.group_check);
    EXPECT_EQ(po_user_location_ok("L1"), c.l1) << c.tag;
    EXPECT_EQ(po_user_location_ok("L2"), c.l2) << c.tag;  // another user's location
    EXPECT_EQ(po_user_group_ok("SEAL", "FIX", ""), c.fix) << c.tag;
    EXPECT_EQ(po_user_group_ok("SEAL", "", ""), c.seal) << c.tag;
    EXPECT_EQ(po_user_group_ok("", "", ""), c.none) << c.tag;
  }
  unsetenv("CYCLOR_USER");
}

TEST(PurchaseUserRestrictions, AGroupCheckWithoutGroupsRefusesEveryGroup) {
  setenv("CYCLOR_USER", "TESTER", 1);
  fixture::RunCompany company("system POFILESDD \"po/\"\ntable pouser.m\ntable pouserchk.m\ntable pouserpg.m\n",
                         "po_user_no_groups", {"DA0432"});
  user_row('n', 'y');
  EXPECT_EQ(po_user_group_ok("FIX", "", ""), 0);
  EXPECT_EQ(po_user_group_ok("", "", ""), 1);
  unsetenv("CYCLOR_USER");
}

// Users whose row cannot be read are not taken for users without one: no
// location and no group of products is allowed them.
TEST(PurchaseUserRestrictions, AnUnreadableUserTableAllowsNothing) {
  setenv("CYCLOR_USER", "TESTER", 1);
  fixture::RunCompany company(lists, "po_user_unreadable", {"DA0432"});
  ASSERT_TRUE(fixture::damage_table(company.file("po/pouser.m")));
  EXPECT_EQ(po_user_location_ok("L1"), 0);
  EXPECT_EQ(po_user_group_ok("FIX", "", ""), 0);
  EXPECT_EQ(po_user_group_ok("", "", ""), 1);  // no group given: nothing to check
  unsetenv("CYCLOR_USER");
}

// The stock and warehouse look-ups: a choice copies the row, leaving keeps
// the caller's row, and under branch control only the user's warehouses
// (of the branch asked for) are listed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "src/stock/browses/alternative_product_choose.h"
#include "src/stock/browses/product_browse.h"
#include "src/stock/browses/warehouse_browse.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/common/browses/branch_filter.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/stock/warehouse_branches.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Runs the stock, warehouse and alternative-product look-ups on small companies with scripted
// keys, then checks the result, the row handed back and the captured screen. The user comes from
// the environment and the branch filter is a switch kept between calls, so both are set before a
// look-up reads them. Where unreadable rows are tested, the files are damaged after the company is
// built and before the look-up, which must then tell a failed read apart from a missing row.
const char* const stock_rows = R"(
system STINSPECT "N"
system STQTYDEC "2"
table stock.m
row
warehouse "W1"
product "BOLT"
alpha_code "ZBOLT"
description "Steel bolt"
long_description "Steel bolt, zinc plated, M8"
qty_in_stock 10.0
allocated_qty 4.0
row
warehouse "W2"
product "NUT"
alpha_code "ANUT"
description "Brass nut"
long_description "Brass nut, hexagonal, M8"
qty_in_stock 3.0
)";

using StockLookup = int (*)(const char* start, stock_rec* row);

// Fixes the third argument so that this look-up fits the two-argument StockLookup type used by the
// case table.
int by_alpha_long(const char* start, stock_rec* row) { return product_alpha_long_browse(start, row, 0); }

TEST(StockLookups, ChoiceCopiesTheRowAndLeavingKeepsIt) {
  // Alpha order turns the list round, as ANUT sorts before ZBOLT: there the first row is NUT and
  // one step down is BOLT. The 6.00 shown by key is the free stock of BOLT, 10.0 in stock less 4.0
  // allocated.
  const struct {
    const char* name;
    StockLookup lookup;
    const char* keys;
    int result;
    const char* product;  // of the row afterwards
    std::vector<const char*> shown;
  } cases[] = {
      {"by_key", product_browse, "<DOWN>\n<F9>\n", -1, "NUT", {"Steel bolt", "6.00", "ZBOLT"}},
      {"by_alpha", product_alpha_browse, "<F9>\n", -1, "NUT", {"Brass nut"}},
      {"long", product_long_browse, "<F9>\n", -1, "BOLT", {"zinc plated"}},
      {"alpha_long", by_alpha_long, "<DOWN>\n<F9>\n", -1, "BOLT", {"hexagonal"}},
      {"left", product_browse, "<F1>\n", 0, "KEPT", {"Brass nut"}},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company(stock_rows, std::string("stock_lookup_") + c.name, {}, c.keys);
    stock_rec row{};
    // KEPT marks the caller's row, so the case left with F1 can show that nothing was copied over
    // it.
    std::snprintf(row.product, sizeof row.product, "KEPT");
    EXPECT_EQ(c.lookup("", &row), c.result) << c.name;
    EXPECT_EQ(std::string(row.product).substr(0, std::strlen(c.product)), c.product) << c.name;
    const std::string shown = company.capture();
    for (const char* text : c.shown) EXPECT_NE(shown.find(text), std::string::npos) << c.name << ": " << text;
  }
}

TEST(StockLookups, ProductsOnlyListsEachProductOnce) {
  // The added row carries on the stock table that stock_rows ends with, so BOLT now exists in both
  // W1 and W3.
  fixture::RunCompany company(std::string(stock_rows) + R"(
row
warehouse "W3"
product "BOLT"
description "Steel bolt"
)",
                         "products_only", {}, "<DOWN>\n<F9>\n");
  char product[21] = "";
  EXPECT_EQ(products_only_browse(product, 0), -1);
  EXPECT_STREQ(product, "NUT                 ");
  const std::string shown = company.capture();
  // Later screens repeat the rows, so the text is cut at the second wait. Equal first and last
  // positions then mean that the product is listed once.
  const std::string first_page = shown.substr(0, shown.find("wait 2"));
  EXPECT_EQ(first_page.find("Steel bolt"), first_page.rfind("Steel bolt"));
  EXPECT_NE(first_page.find("Brass nut"), std::string::npos);
}

// With product groups checked, user TESTER may use groups FIX and SEAL:
// rows of other groups are hidden, rows without groups shown.
TEST(StockLookups, ProductGroupsOfTheUserOnly) {
  // The user is set before the company is built and the look-up runs, since the group check
  // depends on who is working.
  setenv("CYCLOR_USER", "TESTER", 1);
  fixture::RunCompany company(std::string(stock_rows) + R"(
system POFILESDD "po/"
row
warehouse "W1"
product "GASKET"
description "Rubber gasket"
analysis_b "SEAL"
row
warehouse "W1"
product "PIPE"
description "Copper pipe"
analysis_a "PLUMB"
row
warehouse "W1"
product "SCREW"
description "Wood screw"
analysis_a "FIX"
table pouser.m
table pouserchk.m
table pouserpg.m
row
user_group "TESTER  FIX"
row
user_group "TESTER  SEAL"
)",
                         "stock_groups", {"DA0432"}, "<F1>\n");
  pouser_rec user{};
  // The user is padded to 8 characters to match the front of the user_group keys above, where the
  // group follows the user.
  std::snprintf(user.user_id, sizeof user.user_id, "%-8.8s", "TESTER");
  pouser_xstruct checks{};
  checks.prod_grp_check[0] = 'y';
  // This ties the pouserchk extension to pouser, so it has to come before the FileWritex call that
  // stores the user and the checks together.
  FXSelect(pouser_file, pouserchk_file);
  ASSERT_EQ(FileWritex(pouser_file, 2, -1, &user, &checks, 0, unsigned(pouser_size), unsigned(pouser_xstruct_size)),
            1);
  stock_rec row{};
  EXPECT_EQ(product_browse("", &row), 0);
  const std::string shown = company.capture();
  // GASKET is let through by analysis_b and SCREW by analysis_a, so a group in either field is
  // enough. Steel bolt has neither and stays visible.
  for (const char* text : {"Steel bolt", "Rubber gasket", "Wood screw"})
    EXPECT_NE(shown.find(text), std::string::npos) << text;
  EXPECT_EQ(shown.find("Copper pipe"), std::string::npos);
}

// User TESTER works in branches B1 and B2; W1 and W3 are in B1, W2 in B2,
// W4 in B3.
const char* const branch_rows = R"(
table stkwh.m
row
warehouse "W1"
4 "North depot"
row
warehouse "W2"
4 "South depot"
row
warehouse "W3"
4 "East depot"
row
warehouse "W4"
4 "West depot"
table stkwbr.m
row
branch "B1"
warehouse "W1"
row
branch "B2"
warehouse "W2"
row
branch "B1"
warehouse "W3"
row
branch "B3"
warehouse "W4"
table stkubr.m
row
user "TESTER"
branch "B1"
row
user "TESTER"
branch "B2"
)";

// Holds what is left of a look-up once its company is gone: the return value, the warehouse code
// in the row and the screen text.
struct WarehouseListing {
  int result;
  std::string chosen, shown;
};

// Runs one warehouse look-up under branch control. A null branch takes the look-up over all
// branches of the user, any other value the one limited to that branch. The rows are damaged after
// the company has written them, and the expected count of 2 matches the two stkubr rows.
WarehouseListing list_warehouses(const std::string& tag, const char* user, const char* branch, const char* keys,
                                 bool branches_damaged = false) {
  setenv("CYCLOR_USER", user, 1);
  fixture::RunCompany company(branch_rows, tag, {"DA0744"}, keys);
  if (branches_damaged &&
      fixture::damage_rows(std::string(FilePrefix(stkubr_file)) + FileName(stkubr_file)) != 2)
    ADD_FAILURE() << "stkubr.m rows not damaged";
  branch_filter_flag(1);
  stkwh_rec row{};
  WarehouseListing out;
  const int handle = FileHandle(stkwh_file, 1);
  out.result = branch ? warehouse_branch_browse(handle, "", &row, branch) : warehouse_browse(handle, "", &row);
  // The filter is switched off again because it is a setting outside the company and would
  // otherwise still be on for later look-ups.
  branch_filter_flag(0);
  // The length is bounded at 2 because the code may fill its field without a terminator.
  out.chosen = std::string(row.warehouse, strnlen(row.warehouse, 2));
  out.shown = company.capture();
  return out;
}

TEST(WarehouseLookup, BranchControlListsTheUsersWarehouses) {
  // Over all branches TESTER sees W1, W2 and W3, so one step down is W2. With B1 alone the list is
  // W1 and W3, and the same keys reach W3. W4 belongs to B3 and stays hidden in both.
  const struct {
    const char* name;
    const char* branch;  // null: no restriction
    const char* keys;
    const char* chosen;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {"any_branch", nullptr, "<DOWN>\n<F9>\n", "W2", {"North depot", "South depot", "East depot", "B2"}, {"West"}},
      {"branch_b1", "B1", "<DOWN>\n<F9>\n", "W3", {"North depot", "East depot"}, {"South", "West"}},
  };
  for (const auto& c : cases) {
    const WarehouseListing listing = list_warehouses(std::string("wh_") + c.name, "TESTER", c.branch, c.keys);
    EXPECT_EQ(listing.result, -1) << c.name;
    EXPECT_EQ(listing.chosen, c.chosen) << c.name;
    for (const char* text : c.shown) EXPECT_NE(listing.shown.find(text), std::string::npos) << c.name << ": " << text;
    for (const char* text : c.hidden) EXPECT_EQ(listing.shown.find(text), std::string::npos) << c.name << ": " << text;
  }
}

TEST(WarehouseLookup, UserWithoutBranchesIsToldAndNothingIsListed) {
  // NOBODY has no stkubr row. The ENTER answers the message, as no list opens.
  const WarehouseListing listing = list_warehouses("wh_no_branches", "NOBODY", "B1", "<ENTER>\n");
  EXPECT_EQ(listing.result, 0);
  // Besides the 0 result, the shared key code is left at 1 for callers that look at it.
  EXPECT_EQ(*Getgotkey(), 1);
  EXPECT_NE(listing.shown.find("User NOBODY has no branches"), std::string::npos);
  EXPECT_EQ(listing.shown.find("North depot"), std::string::npos);
}

// Branch rows that cannot be read are said so, not taken for none.
TEST(WarehouseLookup, UnreadableBranchesAreNotToldAsNone) {
  // TESTER does have branches, so calling this user branchless would be wrong. The look-up has to
  // report the failed read and still list nothing.
  const WarehouseListing listing = list_warehouses("wh_branches_damaged", "TESTER", "B1", "<ENTER>\n", true);
  EXPECT_EQ(listing.result, 0);
  EXPECT_NE(listing.shown.find("The rows could not be read"), std::string::npos);
  EXPECT_EQ(listing.shown.find("has no branches"), std::string::npos);
  EXPECT_EQ(listing.shown.find("North depot"), std::string::npos);
}

}  // namespace

// Three alternatives, the second not on file: three options, the chosen one's
// number, 0 when left.
TEST(AlternativeProducts, OneOptionPerAlternative) {
  const char* const rows = R"(
system STINSPECT "N"
system STQTYDEC "2"
table stock.m
row
warehouse "W1"
product "BOLT"
92 "W1NUT                  "
116 "W1GONE                 "
140 "W2NUT                  "
row
warehouse "W1"
product "NUT"
description "Brass nut"
qty_in_stock 5.0
row
warehouse "W2"
product "NUT"
description "Brass nut"
qty_in_stock 8.0
allocated_qty 1.0
)";
  // The missing W1GONE keeps its place as option 2, so two steps down from the first option give
  // W2NUT as number 3.
  for (const auto& [keys, chosen] : {std::pair{"<DOWN><DOWN><ENTER>\n", 3}, {"<F1>\n", 0}}) {
    fixture::RunCompany company(rows, std::string("alternatives_") + std::to_string(chosen), {}, keys);
    stock_rec row{};
    char key[121];
    // The key is the warehouse followed directly by the product, padded to 20 characters.
    std::snprintf(key, sizeof key, "W1%-20s", "BOLT");
    ASSERT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &row, 0), 1);
    EXPECT_EQ(alternative_product_choose(&row), chosen);
    const std::string shown = company.capture();
    EXPECT_NE(shown.find("W1GONE"), std::string::npos);
    EXPECT_NE(shown.find("(not on file)"), std::string::npos);
    // The free stock of NUT in W2 is 8.0 less 1.0 allocated.
    EXPECT_NE(shown.find("7.00"), std::string::npos);
  }
  fixture::RunCompany company(rows, "alternatives_none", {}, "<ENTER>\n");
  // An empty row names no alternatives, so there is a message to answer and the result is 0, the
  // same as when the choice is left.
  stock_rec none{};
  EXPECT_EQ(alternative_product_choose(&none), 0);
  EXPECT_NE(company.capture().find("Nothing to show"), std::string::npos);
}

// Alternatives whose rows cannot be read are not shown as not on file.
TEST(AlternativeProducts, UnreadableRowsAreNotShownAsNotOnFile) {
  const char* const rows = R"(
system STQTYDEC "2"
table stock.m
row
warehouse "W1"
product "BOLT"
92 "W1NUT                  "
row
warehouse "W1"
product "NUT"
description "Brass nut"
)";
  fixture::RunCompany company(rows, "alternatives_damaged", {}, "<F1>\n");
  stock_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "W1%-20s", "BOLT");
  ASSERT_EQ(FileRead(stock_file, 1, "D", 1, key, 0, &row, 0), 1);
  // The damage comes after BOLT has been read into row, or the read above would fail as well. Both
  // stock rows are hit, so the look-up of NUT meets a row that exists but cannot be read.
  ASSERT_EQ(fixture::damage_rows(std::string(FilePrefix(stock_file)) + FileName(stock_file)), 2);
  EXPECT_EQ(alternative_product_choose(&row), 0);
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("(cannot be read)"), std::string::npos);
  EXPECT_EQ(shown.find("(not on file)"), std::string::npos);
}

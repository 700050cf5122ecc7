// The coverage-group tree of a contract on an explosion page: rows, bands,
// paging and the page of a remembered record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tree/coverage_display.h"
#include "tools/run_company.h"

namespace {

// Builds small contracts as table rows and checks how their groups, charges, categories and bands
// are laid out on a page. A test opens the form, names the contract in a context and asks for the
// first page with "I"; "P" then turns pages by the key last pressed, and "S" finds the page of the
// remembered keys. The selection list carries the page, the cells and their selectable marks from
// one call to the next, so the order of the calls matters.
constexpr const char* form = "explode_contract_cgs";

// C1 links its private G1 (two charges; CH1 with one category of three
// bands) and the shared G2 (one charge).
std::string tree_rows(int extra_charges) {
  std::string text = R"(
system RBFILESDD "rb/"
system STVALDEC "2"
table rbcontc.m
row
  contract_number "C1"
  coverage_group "G1"
  coverage_contract "C1             "
row
  contract_number "C1"
  coverage_group "G2"
  coverage_contract ""
table rbcovgp.m
row
  coverage_contract "C1"
  coverage_group "G1"
  description "Private group"
row
  coverage_contract ""
  coverage_group "G2"
  description "Shared group"
table rbcharg.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  description "First charge"
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH2"
  description "Second charge"
row
  coverage_contract ""
  coverage_group "G2"
  charge_number "CH3"
  description "Shared charge"
)";
  // The extra charges belong to the shared G2 and sort after CH3, so they lengthen the tree at its
  // end and leave the first five rows as they are.
  for (int n = 0; n < extra_charges; ++n) {
    char charge[8];
    // Two digits keep the charges in numeric order and within the buffer. From 100 on the numbers
    // would start again at CX00 and repeat keys.
    std::snprintf(charge, sizeof charge, "CX%02d", n % 100);
    text += "row\n  coverage_contract \"\"\n  coverage_group \"G2\"\n  charge_number \"";
    text += charge;
    text += "\"\n";
  }
  text += R"(
table rbprcat.m
row
  coverage_contract "C1"
  coverage_group "G1"
  charge_number "CH1"
  price_category "PC1"
  effective_from "045000"
  description "Banded category"
table rbprban.m
)";
  // Band numbers are set to the right in three places, so that they also sort by number as text.
  for (const char* band : {"  1", "  2", "  3"}) {
    text += "row\n  coverage_contract \"C1\"\n  coverage_group \"G1\"\n  charge_number \"CH1\"\n";
    text += "  price_category \"PC1\"\n  effective_from \"045000\"\n  price_band \"";
    text += band;
    text += "\"\n  minimum_quantity 10\n  price 2.5\n";
  }
  return text;
}

contract_maint_ctx context_of(const char* contract) {
  // Everything but the contract starts empty; a display that needs a group or charge must have it
  // filled in by the test.
  contract_maint_ctx context{};
  std::snprintf(context.contract, sizeof context.contract, "%s", contract);
  return context;
}

// Copying the cell into a string makes the comparisons go by its text, padding included, and not
// by its address.
std::string cell(const SelectionList& list, int row, int column) { return list.cells[row][column]; }

}  // namespace

TEST(ContractTree, BandsShareTheCategoryRowAndAreNeverSelectable) {
  fixture::RunCompany company(tree_rows(0), "contract_tree_rows");
  ScopedApp app("rb", "contract_entry");
  openform(form);
  contract_maint_ctx context = context_of("C1");
  SelectionList list;
  // Five rows: three for the bands of PC1, one for CH2 and one for G2 with CH3. The first band
  // shares the row of its group, charge and category.
  EXPECT_EQ(ExplodeContractCoverageGroups(form, &context, &list, "I"), 5);
  // This is the room on the page, not the number of rows filled.
  EXPECT_EQ(list.rows, 12);
  // G1/CH1/PC1 with its first band, two more band rows, CH2, G2/CH3.
  EXPECT_EQ(cell(list, 0, 0), "G1        ");
  // The cell joins the category, filled to ten characters, with its six-digit start date.
  EXPECT_EQ(cell(list, 0, 2), "PC1       045000");
  EXPECT_EQ(cell(list, 0, 3), "  1");
  // The category can be chosen, while the band beside it is shown only.
  EXPECT_EQ(list.present[0][2], 1);
  EXPECT_EQ(list.present[0][3], 0);
  EXPECT_EQ(cell(list, 1, 3), "  2");
  EXPECT_EQ(cell(list, 2, 2), "PC1       045000");  // the band rows keep their parents
  for (int band_row : {1, 2})
    for (int column = 0; column < 4; ++column) EXPECT_EQ(list.present[band_row][column], 0) << band_row;
  EXPECT_EQ(cell(list, 3, 1), "CH2       ");
  // CH2 is still under G1, whose cell can be chosen on the group's first row and not again here.
  EXPECT_EQ(list.present[3][0], 0);
  EXPECT_EQ(cell(list, 4, 0), "G2        ");
  // The owner tells a private group from a shared one: the padded contract for G1, an empty text
  // for G2.
  EXPECT_STREQ(list.row_owner[0], "C1             ");
  EXPECT_STREQ(list.row_owner[4], "");  // a shared group
  EXPECT_EQ(list.more_to_come, 0);
  closform(form);
}

TEST(ContractTree, EmptyContractOffersOneEmptyCell) {
  fixture::RunCompany company(tree_rows(0), "contract_tree_empty");
  ScopedApp app("rb", "contract_entry");
  openform(form);
  contract_maint_ctx context = context_of("C9");
  SelectionList list;
  EXPECT_EQ(ExplodeContractCoverageGroups(form, &context, &list, "I"), 0);
  // With no rows at all, one empty cell is still marked as selectable, which leaves the cursor a
  // place to stand.
  EXPECT_EQ(list.present[0][0], 1);
  EXPECT_EQ(cell(list, 0, 0), "");
  closform(form);
}

TEST(ContractTree, PagesForwardBackAndToARememberedCharge) {
  // Twenty extra charges make 25 rows. At 12 a page, the first ends with CX06, the second holds
  // CX07 to CX18 and the third only CX19.
  fixture::RunCompany company(tree_rows(20), "contract_tree_pages");
  ScopedApp app("rb", "contract_entry");
  openform(form);
  contract_maint_ctx context = context_of("C1");
  SelectionList list;
  ExplodeContractCoverageGroups(form, &context, &list, "I");  // 5 rows of G1 and CH3, then CX00..
  EXPECT_EQ(list.more_to_come, 1);
  *Getgotkey() = fkey::f6;
  // The result counts the rows of the page shown, here a full one, not those of the whole tree.
  EXPECT_EQ(ExplodeContractCoverageGroups(form, &context, &list, "P"), 12);
  EXPECT_EQ(list.page, 2);
  EXPECT_EQ(cell(list, 0, 1), "CX07      ");
  *Getgotkey() = fkey::f7;  // page 2 goes back through F3 to page 1
  ExplodeContractCoverageGroups(form, &context, &list, "P");
  EXPECT_EQ(list.page, 1);
  EXPECT_EQ(cell(list, 0, 0), "G1        ");
  // A remembered charge of the shared group: the page that holds it, the
  // cursor on it.
  *Getgotkey() = 0;
  // One start key is given for each column, padded as in the cells: the group first, then the
  // charge. The key pressed is cleared beforehand so that the last F7 does not linger.
  std::snprintf(list.start_keys[0], sizeof list.start_keys[0], "%s", "G2        ");
  std::snprintf(list.start_keys[1], sizeof list.start_keys[1], "%s", "CX15      ");
  ExplodeContractCoverageGroups(form, &context, &list, "S");
  EXPECT_EQ(list.page, 2);
  // Page 2 begins with CX07 on row 0, so CX15 is on row 8. Column 1 is that of the charges.
  EXPECT_EQ(list.current_row, 8);
  EXPECT_EQ(list.current_column, 1);
  EXPECT_EQ(cell(list, list.current_row, 1), "CX15      ");
  closform(form);
}

TEST(ContractTree, GroupDisplaysListChargesActivitiesAndAllowedCategories) {
  std::string rows = tree_rows(0);
  rows += "table rbact.m\nrow\n  coverage_contract \"C1\"\n  coverage_group \"G1\"\n  activity_number \"ACT1\"\n";
  rows += "  description \"Visit\"\ntable rballpc.m\n";
  fixture::RunCompany company(rows, "contract_tree_group");
  ScopedApp app("rb", "contract_entry");
  contract_maint_ctx context = context_of("C1");
  // These displays start from one group and not from the whole contract, so both parts of the
  // group's key are needed.
  std::snprintf(context.coverage_contract, sizeof context.coverage_contract, "%s", "C1");
  std::snprintf(context.coverage_group, sizeof context.coverage_group, "%s", "G1");
  // One list serves all four displays, so each "I" call has to replace what the one before left in
  // it.
  SelectionList list;
  openform("explode_charges");
  EXPECT_EQ(ExplodeCoverageGroupCharges("explode_charges", &context, &list, "I"), 4);  // CH1 with 3 bands, CH2
  EXPECT_EQ(list.rows, 8);
  // Without the group column everything moves one to the left: charges are in column 0 and
  // categories in column 1.
  EXPECT_EQ(cell(list, 0, 1), "PC1       045000");
  EXPECT_EQ(cell(list, 3, 0), "CH2       ");
  closform("explode_charges");
  openform("explode_activities");
  EXPECT_EQ(ExplodeActivities("explode_activities", &context, &list, "I"), 1);
  EXPECT_EQ(cell(list, 0, 0), "ACT1                ");
  closform("explode_activities");
  // No allowed category: no field at all (the caller handles the empty list).
  openform("explode_allowed_pcs");
  // The table of allowed categories exists but has no rows. Unlike the empty contract tree, this
  // display marks no cell as selectable.
  EXPECT_EQ(ExplodeAllowedPriceCategories("explode_allowed_pcs", &context, &list, "I"), 0);
  EXPECT_EQ(list.present[0][0], 0);
  closform("explode_allowed_pcs");
  // The charge is filled in only now, because the next display lists the categories of a single
  // charge.
  std::snprintf(context.charge, sizeof context.charge, "%s", "CH1");
  openform("explode_price_cats");
  // PC1 takes three rows for its three bands, and only the first can be chosen.
  EXPECT_EQ(ExplodeChargePriceCategories("explode_price_cats", &context, &list, "I"), 3);
  EXPECT_EQ(list.present[0][0], 1);
  EXPECT_EQ(list.present[1][0], 0);
  closform("explode_price_cats");
}

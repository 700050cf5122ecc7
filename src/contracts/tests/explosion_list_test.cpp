// The explosion page: its columns, cell keys, menu, paging anchors and the
// search for a remembered record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/selection_list.h"
#include "tools/run_company.h"

namespace {
constexpr const char* form = "explode_contract_cgs";

void set_cell(SelectionList* list, int row, int column, const char* text, int present = 1) {
  std::snprintf(list->cells[row][column], sizeof list->cells[row][column], "%s", text);
  list->present[row][column] = present;
}

void three_columns(SelectionList* list, const char* prefix) {
  SelectionListSetup(form, list, 3, 105, prefix, 0, 0);
  AddSelRec(list, 0, "coverage_group", "S10", 107);
  AddSelRec(list, 1, "charge_number", "S10", 110);
  AddSelRec(list, 2, "price_category", "S10", 111);
}
}  // namespace

TEST(ExplosionList, ColumnsTakeTheFormsRowsAndEndTheRunWhenWrong) {
  fixture::RunCompany company("", "explosion_columns");
  ScopedApp app("rb", "contract_entry");
  openform(form);
  SelectionList list;
  three_columns(&list, "C1");
  EXPECT_EQ(list.rows, 12);  // the array size of column 0's field
  EXPECT_STREQ(list.column_field[1], "charge_number");
  EXPECT_EQ(list.column_file[2], 111);
  EXPECT_EQ(list.column_file[3], -1);
  // A later column whose field is not an array of the page's rows.
  EXPECT_EXIT(
      {
        company.script("<ENTER>\n");
        AddSelRec(&list, 1, "page_number", "S5", 110);
      },
      ::testing::ExitedWithCode(0), "");
  // One column more than declared.
  EXPECT_EXIT(
      {
        company.script("<ENTER>\n");
        AddSelRec(&list, 3, "price", "S10", 112);
      },
      ::testing::ExitedWithCode(0), "");
  closform(form);
}

TEST(ExplosionList, CellKeysFollowTheRowOwnerAndTheSystemColumns) {
  SelectionList list;
  SelectionListSetup(form, &list, 3, 105, "C1             ", 0, 0);
  list.column_file[0] = 107;
  list.column_file[1] = 110;
  list.column_file[2] = 111;
  set_cell(&list, 0, 0, "G1        ");
  set_cell(&list, 0, 1, "CH1       ");
  std::snprintf(list.row_owner[0], sizeof list.row_owner[0], "%s", "C1             ");
  EXPECT_EQ(ExplosionCellKey(list, 0, 1), "C1             G1        CH1       ");
  // A shared group's charge has a blank contract part.
  set_cell(&list, 1, 0, "G2        ");
  set_cell(&list, 1, 1, "CH2       ");
  EXPECT_EQ(ExplosionCellKey(list, 1, 1), "               G2        CH2       ");
  EXPECT_EQ(ExplosionCellKey(list, 1, 0), "C1             G2        ");  // the group keeps the contract
  // In the sections display a system's key starts at its own column.
  SelectionList sections;
  SelectionListSetup(form, &sections, 4, 116, "C1             ", 0, 0);
  sections.column_file[2] = 113;
  sections.column_file[3] = 114;
  set_cell(&sections, 0, 0, "CUST01  ");
  set_cell(&sections, 0, 1, "G1        ");
  set_cell(&sections, 0, 2, "SYS1      ");
  set_cell(&sections, 0, 3, "COMP1     ");
  EXPECT_EQ(ExplosionCellKey(sections, 0, 3), "SYS1      COMP1     ");
}

TEST(ExplosionList, AnchorsCursorAndTheCellOfAMenuField) {
  SelectionList list;
  SelectionListSetup(form, &list, 3, 105, "C1", 0, 0);
  *Getgotkey() = 6;
  EXPECT_EQ(ExplosionAnchorRow(list), -1);  // an empty page restarts at page 1
  EXPECT_EQ(*Getgotkey(), 3);
  set_cell(&list, 0, 0, "G1");
  set_cell(&list, 0, 1, "CH1");
  set_cell(&list, 1, 1, "CH2");
  set_cell(&list, 2, 0, "G1", 0);  // a band row: filled, never present
  set_cell(&list, 2, 2, "PB", 0);
  set_cell(&list, 3, 0, "G2");
  EXPECT_EQ(ExplosionAnchorRow(list), 3);
  ExplosionCurrentCell(&list, 3);  // fields: (0,0) (0,1) (1,1) (3,0)
  EXPECT_EQ(list.current_row, 1);
  EXPECT_EQ(list.current_column, 1);
  list.current_row = 3;
  list.current_column = 0;
  ExplosionCursorToMenu(&list);
  EXPECT_EQ(list.menu_position, 4);
  ExplosionSaveTop(&list);
  EXPECT_STREQ(list.start_keys[1], "CH1");
}

TEST(ExplosionList, SearchFindsTheFirstRecordAtOrAfterTheKeyAndGivesUp) {
  fixture::RunCompany company("", "explosion_search", {}, "<ENTER>\n");
  ExplosionSearchClear();
  ExplosionSearch& search = ExplosionSearchState();
  search.key = "C1G1CH5";
  EXPECT_FALSE(ExplosionSearchCompare("C1G1CH2"));
  EXPECT_TRUE(ExplosionSearchCompare("C1G1CH7"));  // the next one after the key
  EXPECT_EQ(search.found, 1);
  // A pass without a find: nothing read restarts; else one more pass from
  // the last key read, then "Search will loop".
  ExplosionSearchClear();
  *Getgotkey() = 0;
  EXPECT_EQ(SearchLoopCheck(1), 0);
  EXPECT_EQ(*Getgotkey(), 3);
  ExplosionSearchClear();
  search.key = "C9";
  EXPECT_FALSE(ExplosionSearchCompare("C1G1"));
  *Getgotkey() = 0;
  EXPECT_EQ(SearchLoopCheck(1), 1);
  EXPECT_EQ(search.key, "C1G1");
  EXPECT_FALSE(ExplosionSearchCompare("C0"));
  EXPECT_EQ(SearchLoopCheck(2), 0);
  EXPECT_EQ(*Getgotkey(), 3);
  EXPECT_NE(company.capture().find("Search will loop, F3 assumed"), std::string::npos);
}

TEST(ExplosionList, MenuRecordsTheChosenCellButNotOnPaging) {
  struct Case {
    const char* keys;
    int got_key, row, column, menu_position;
  };
  const Case cases[] = {
      {"<DOWN><DOWN><F9>\n", 9, 1, 1, 3},  // the third present cell
      {"<DOWN><F6>\n", 6, 0, 0, 0},        // paging records nothing
      {"<DOWN><F4>\n", 4, 0, 1, 2},        // F4 outside enquiry goes back to the caller
  };
  for (const Case& c : cases) {
    fixture::RunCompany company("", "explosion_menu", {}, c.keys);
    ScopedApp app("rb", "contract_entry");
    openform(form);
    SelectionList list;
    three_columns(&list, "C1");
    set_cell(&list, 0, 0, "G1");
    set_cell(&list, 0, 1, "CH1");
    set_cell(&list, 1, 1, "CH2");
    ExplosionMenu(&list);
    EXPECT_EQ(*Getgotkey(), c.got_key) << c.keys;
    EXPECT_EQ(list.current_row, c.row) << c.keys;
    EXPECT_EQ(list.current_column, c.column) << c.keys;
    EXPECT_EQ(list.menu_position, c.menu_position) << c.keys;
    closform(form);
  }
}

// The actual-charges key is offered, by its caption, only when the context
// allows actual charges.
TEST(ExplosionList, MenuOffersActualChargesWhenAllowed) {
  for (const int allowed : {0, 1}) {
    fixture::RunCompany company("", "explosion_menu_actuals", {}, "<F9>\n");
    ScopedApp app("rb", "contract_entry");
    openform(form);
    SelectionList list;
    three_columns(&list, "C1");
    list.actuals_allowed = allowed;
    set_cell(&list, 0, 0, "G1");
    ExplosionMenu(&list);
    const std::string capture = company.capture();
    EXPECT_EQ(capture.find("F12 Actual charges") != std::string::npos, allowed == 1) << capture;
    EXPECT_EQ(capture.find("f_show_actuals"), std::string::npos) << capture;
    closform(form);
  }
}

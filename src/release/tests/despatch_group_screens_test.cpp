// The despatch-group screens: entries typed or tagged on the entry screen,
// refused, added and deleted from the browse.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/datafile/access/file_open.h"
#include "src/release/despatch_groups/despatch_group_browse.h"
#include "src/release/despatch_groups/despatch_group_tables.h"
#include "src/release/tests/despatch_group_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

using namespace despatch_fixture;

TEST(DespatchGroupScreens, EntriesAddedOnTheEntryScreenAndDeletedFromTheBrowse) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_screens",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  add_entry(entry("000001", "ORD5", "", 'O'));
  // F4: the entry screen; ORD7 as a whole order with F9; two F6 move to
  // lines, where line 4 of ORD4 is refused (a bundle component); F1 leaves.
  // F5 deletes the first entry (ORD5) and F9 chooses the one left.
  company.script("<F4>\nORD7<F9>\n<F6>\n<F6>\nORD4<ENTER>4<F9>\n<ENTER>\n<F1>\n<F5>\n<F9>\n<F9>\n");
  despatch_group_view view;
  view.opdespd = FileHandle(opdespd_file, update);
  std::snprintf(view.despatch_no, sizeof view.despatch_no, "000001");
  view.edit = -1;
  EXPECT_EQ(despatch_group_browse(&view), 1);
  EXPECT_EQ(despatch_group_lines(&view), -1);
  EXPECT_EQ(std::string(view.row.order_no, 10), "ORD7      ");
  EXPECT_DOUBLE_EQ(view.row.value, 100.0);
  EXPECT_DOUBLE_EQ(view.row.second_amount, 60.0);
  EXPECT_DOUBLE_EQ(view.row.weight, 2.5);
  const std::string screens = company.capture();
  EXPECT_TRUE(holds(screens, "Line 4 is a bundle component"));
  EXPECT_TRUE(holds(screens, "ORD7                  O A     100.00      2.500"));
  opdespd_rec gone{};
  char key[121] = "000001    ORD5                O";
  EXPECT_EQ(opdespd_read(despatch_read::exact, 1, view.opdespd, key, &gone), 0);
}

TEST(DespatchGroupScreens, TaggedOrdersOfTheLookUpFillTheRows) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"), "despatch_lookup",
                              {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  add_entry(entry("000001", "ORD6", "", 'O'));
  // F4, F2: the orders; F5 tags ORD4 and ORD5 and F9 copies them into the
  // rows; F9 on the screen refuses ORD5 (on a picking list) and F1 leaves
  // with nothing added. Again with ORD4 alone, which F9 adds.
  company.script(
      "<F4>\n<F2>\n<F5>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<ENTER>\n<F1>\n"
      "<F4>\n<F2>\n<F5>\n<F9>\n<F9>\n<F1>\n<F1>\n");
  despatch_group_view view;
  view.opdespd = FileHandle(opdespd_file, update);
  std::snprintf(view.despatch_no, sizeof view.despatch_no, "000001");
  view.edit = -1;
  EXPECT_EQ(despatch_group_browse(&view), 1);
  EXPECT_EQ(despatch_group_lines(&view), 0);
  const std::string screens = company.capture();
  EXPECT_TRUE(holds(screens, "Order ORD5 is on a picking list"));
  EXPECT_TRUE(holds(screens, "ORD4                  O B       0.00      0.000"));
  opdespd_rec added{};
  char key[121] = "000001    ORD4                O";
  EXPECT_EQ(opdespd_read(despatch_read::exact, 1, view.opdespd, key, &added), -1);
  std::snprintf(key, sizeof key, "000001    ORD5                O");
  EXPECT_EQ(opdespd_read(despatch_read::exact, 1, view.opdespd, key, &added), 0);
}

// Lines of the order that cannot be read leave the order off the group: it
// once joined with a value and weight of nothing.
TEST(DespatchGroupScreens, AnOrderWhoseLinesCannotBeReadIsNotAdded) {
  fixture::RunCompany company(with_groups("table opdesp.m\ntable opdespd.m\ntable opdespo.m\n"),
                              "despatch_lines_unread", {"DA0282", "DA0277"});
  setapp("op", "despatch_group_maint", 0);
  add_entry(entry("000001", "ORD6", "", 'O'));
  ASSERT_GE(fixture::damage_rows(company.file("op/opdet.m")), 1);
  // F4: the entry screen; ORD7 with F9 is refused; F1 leaves both screens.
  company.script("<F4>\nORD7<F9>\n<ENTER>\n<F1>\n<F1>\n");
  despatch_group_view view;
  view.opdespd = FileHandle(opdespd_file, update);
  std::snprintf(view.despatch_no, sizeof view.despatch_no, "000001");
  view.edit = -1;
  EXPECT_EQ(despatch_group_browse(&view), 1);
  EXPECT_EQ(despatch_group_lines(&view), 0);
  const std::string screens = company.capture();
  EXPECT_TRUE(holds(screens, "its lines cannot be read (status")) << screens;
  opdespd_rec added{};
  char key[121] = "000001    ORD7                O";
  EXPECT_EQ(opdespd_read(despatch_read::exact, 1, view.opdespd, key, &added), 0);
}

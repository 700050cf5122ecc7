// The interactive picking-list program end to end: the action menu, a list
// created for one order, deleted again, and the refusals of the menu and of
// a reprint of a list that does not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/despatch/tests/picking_orders.h"

namespace {

using namespace picking_fixture;

const std::string pick_menu_series = "system OPLASTPNO \"000041\"\n";

// Create: one order ("i"), no warehouse separation, services, no batches;
// 0000100 chosen and confirmed with its lines; a new number by F6; the list
// printed in detail without notes, in order sequence, without services.
const std::string create_keys =
    "c<F9>\ni\nn\ny\nn<F9>\n0000100<F9>\n<F9>\n<F9>\n<F9>\n<F6>\n<F9>\nd\nn\no\nn<F9>\n";

}  // namespace

TEST(PickActionMenu, AListIsCreatedForOneOrderAndDeletedAgain) {
  PickingRunCompany company(pick_menu_series + orders_f(), "pick_menu_create_delete");
  fixture::ProgramRun run = company.run("x<F9>\n<ENTER>\n" + create_keys + "<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Answer C to create, D to delete or R to reprint"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("000042"), std::string::npos) << "F6 shows the new number";
  std::vector<oppick_rec> rows = pick_rows(company);
  ASSERT_EQ(rows.size(), 2u) << run.capture;
  for (const oppick_rec& row : rows) EXPECT_EQ(std::string(row.list_no, 6), "000042");
  EXPECT_EQ(list_of(headers(company)[0]), "000042");

  run = company.run("d<F9>\n000042<F9>\n<F5>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(pick_rows(company).empty()) << run.capture;
  EXPECT_EQ(list_of(headers(company)[0]), "");
}

TEST(PickActionMenu, ADeletionNotConfirmedAndAMissingReprintChangeNothing) {
  PickingRunCompany company(pick_menu_series + orders_f(), "pick_menu_refusals");
  ASSERT_EQ(company.run(create_keys + "<F1>\n").status, 0);
  ASSERT_EQ(pick_rows(company).size(), 2u);
  fixture::ProgramRun run = company.run("d<F9>\n000042<F9>\n<F1>\nr<F9>\n999999<F9>\n<ENTER>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(pick_rows(company).size(), 2u) << "F1 at the confirmation keeps the list" << run.capture;
  EXPECT_EQ(list_of(headers(company)[0]), "000042");
  EXPECT_NE(run.capture.find("999999"), std::string::npos) << run.capture;
}

// A route's subcontract rows held by another user: deleting the route's
// rows waits a bounded while, asks nothing and leaves every row (the
// caller's transaction rolls back whole).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/mrp/bom_routes/route_subcontract_rows.h"
#include "src/mrp/subcontract/route_cross_refs.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Two tables hold two rows each of route 01R1, and another process holds the second row of one
// table, then of the other, while that table's route delete runs inside a TransactionScope. Each
// delete must return false. The rows are counted only after both scopes have ended, so a first row
// deleted before the held one was met has to be back by then for the count to reach 2.
constexpr const char* route_rows_held_company = R"(
system WSFILESDD "ws/"
table wsscrd.m
row
  route "01R1"
  operation "010"
  suffix " "
row
  route "01R1"
  operation "020"
  suffix " "
table wsscrx.m
row
  key "01R1                  0010M001"
  kind "M"
row
  key "01R1                  0020M001"
  kind "M"
)";

int route_rows_held_count(int file) {
  int count = 0;
  char key[121] = "";
  char row[1100] = {};
  // F reads the first row and N the one after it; a failed read ends the loop, so an empty table
  // counts 0.
  for (bool found = FileRead(file, 1, "F", 1, key, 0, row, 0); found; found = FileRead(file, 1, "N", 1, key, 0, row, 0))
    ++count;
  return count;
}

TEST(RouteRowsHeld, DeletingARouteWithAHeldRowLeavesItWhole) {
  fixture::RunCompany company(route_rows_held_company, "route_rows_held", {}, "<F1>\n<F1>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("ws/wsscrx.m"), "01R1                  0020M001", [&] {
    TransactionScope scope;
    EXPECT_FALSE(scrx_delete_route("01R1                  ", 22));
  });
  // The held key is the 22-character route, the operation and the blank suffix, 26 in all, while
  // the delete is given the 22 of the route alone.
  fixture::while_row_held_elsewhere(company.file("ws/wsscrd.m"), "01R1                  020 ", [&] {
    TransactionScope scope;
    EXPECT_FALSE(scrd_delete_route("01R1                  ", 22));
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(route_rows_held_count(wsscrx_file), 2);
  EXPECT_EQ(route_rows_held_count(wsscrd_file), 2);
  EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
}

}  // namespace

// The subcontract details of a route's operations: renumbered, moved and
// deleted with their route.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/mrp/bom_routes/route_subcontract_rows.h"
#include "tools/run_company.h"

namespace {

// Route 01/R1 with operations 010, 020, 030 and 000 (kept), route 01/R2
// with 010.
constexpr const char* route_rows_company = R"(
system WSFILESDD "ws/"
table wsscrd.m
row
  route "01R1"
  operation "010"
  suffix " "
  29 "first"
row
  route "01R1"
  operation "020"
  suffix " "
  29 "second"
row
  route "01R1"
  operation "030"
  suffix " "
  29 "third"
row
  route "01R1"
  operation "000"
  suffix " "
  29 "kept"
row
  route "01R2"
  operation "010"
  suffix " "
  29 "other route"
)";

// Pads or cuts the route to 22 characters, then adds the operation and a blank suffix: "01R1" and
// "030" give 22 + 3 + 1 = 26. An empty operation leaves the route and one blank, enough for a call
// that compares only the first 22.
std::string route_key(const char* route, const char* operation) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%s ", route, operation);
  return key;
}

// Every row: its key (route's product and operation) and its text.
std::map<std::string, std::string> route_rows() {
  // The map key skips the two product characters, so 01R1 with operation 010 becomes "R1010". The
  // suffix is left out too: rows that differ only in product or suffix would overwrite each other
  // here.
  std::map<std::string, std::string> rows;
  char key[121] = "";
  wsscrd_rec row{};
  for (bool found = FileRead(wsscrd_file, 1, "F", 1, key, 0, &row, 0); found;
       found = FileRead(wsscrd_file, 1, "N", 1, key, 0, &row, 0))
    rows[std::string(row.route + 2, 2) + std::string(row.operation, 3)] = row.details;
  return rows;
}

TEST(RouteSubcontractRows, RenumberingMovesEveryRowPastTheKeptOnes) {
  fixture::RunCompany company(route_rows_company, "route_renumber");
  op_renumber_start();
  // The pairs are added in an order that cannot simply be replayed: 010 to 020 comes before 020 to
  // 030, when 020 is still taken. All pairs must be known before op_renumber_apply moves a row.
  op_renumber_add(route_key("01R1", "030").c_str(), route_key("01R1", "040").c_str());
  op_renumber_add(route_key("01R1", "010").c_str(), route_key("01R1", "020").c_str());
  op_renumber_add(route_key("01R1", "020").c_str(), route_key("01R1", "030").c_str());
  ASSERT_TRUE(op_renumber_apply());
  op_renumber_end();
  // Operation 000 was in no pair and keeps its number, and route R2 is untouched although it also
  // has an operation 010.
  const std::map<std::string, std::string> expected = {{"R1000", "kept"},  {"R1020", "first"}, {"R1030", "second"},
                                                       {"R1040", "third"}, {"R2010", "other route"}};
  EXPECT_EQ(route_rows(), expected);
}

TEST(RouteSubcontractRows, MovingCopyingAndDeleting) {
  fixture::RunCompany company(route_rows_company, "route_delete");
  // No row has operation 090, and moving it still counts as success, with the five rows unchanged.
  // The copy and the delete of 090 below succeed in the same way.
  EXPECT_TRUE(scrd_rekey(route_key("01R1", "090").c_str(), route_key("01R1", "095").c_str()));
  EXPECT_EQ(route_rows().size(), 5u);
  ASSERT_TRUE(scrd_copy(route_key("01R2", "010").c_str(), route_key("01R2", "015").c_str()));
  ASSERT_TRUE(scrd_copy(route_key("01R2", "090").c_str(), route_key("01R2", "095").c_str()));
  ASSERT_TRUE(scrd_delete(route_key("01R1", "000").c_str()));
  ASSERT_TRUE(scrd_delete(route_key("01R1", "090").c_str()));
  EXPECT_EQ(route_rows().count("R2015"), 1u);
  EXPECT_EQ(route_rows().count("R1000"), 0u);
  // The length 22 limits the match to the route, so the remaining 010, 020 and 030 of R1 go, while
  // R2 keeps its row and the copy made above.
  ASSERT_TRUE(scrd_delete_route(route_key("01R1", "").c_str(), 22));
  const std::map<std::string, std::string> expected = {{"R2010", "other route"}, {"R2015", "other route"}};
  EXPECT_EQ(route_rows(), expected);
}

}  // namespace

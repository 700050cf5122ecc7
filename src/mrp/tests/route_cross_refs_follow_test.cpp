// Deleting a route's cross references with the follow flag: a reference
// of kind "C" or "M" takes the route detail record it points to with it.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/globals/globals.h"
#include "src/mrp/scheduling_files/ws_route_details.h"
#include "src/mrp/subcontract/route_cross_refs.h"
#include "tools/run_company.h"

namespace {

// Route 01R1's operation 0010: a material record pointed to by an "M"
// reference, a tool record whose reference is of another kind.
constexpr const char* cross_refs_follow_company = R"(
system WSFILESDD "ws/"
table wsroutx.m
table wsroute.m
table wsroutm.m
table wsroutt.m
table wsscrx.m
row
  key "01R1                  0010M001"
  kind "M"
row
  key "01R1                  0010T001"
  kind "X"
)";

TEST(RouteCrossRefs, FollowErasesTheRecordsPointedTo) {
  fixture::RunCompany company(cross_refs_follow_company, "cross_refs_follow");
  wsroutm_rec material{};
  ws_route_detail_key(material.key, "01R1", 10, 'M', 1);
  ASSERT_TRUE(wsroutm_write(&material));
  wsroutt_rec tool{};
  ws_route_detail_key(tool.key, "01R1", 10, 'T', 1);
  ASSERT_TRUE(wsroutt_write(&tool));

  char record[128];
  EXPECT_EQ(ws_record_read("01R1                  0010Q001", 0, record), 0);
  EXPECT_EQ(*Geterrcode(), -2) << "no kind of record";

  ASSERT_TRUE(scrx_delete_route("01R1                  ", 22, true));
  char key[121];
  std::snprintf(key, sizeof key, "%s", material.key);
  EXPECT_FALSE(wsroutm_read(key, 0, record)) << "the material record went with its reference";
  std::snprintf(key, sizeof key, "%s", tool.key);
  EXPECT_TRUE(wsroutt_read(key, 0, record)) << "a reference of another kind is not followed";
  EXPECT_EQ(ws_record_read("01R1                  0010T001", 0, record), 1);
}

}  // namespace

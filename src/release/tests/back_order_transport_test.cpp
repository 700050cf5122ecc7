// The transport plans a back order takes: the order's plan at order level,
// a line's plan at line level (copied while the source keeps the line).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/backorders/back_order_transport.h"
#include "src/release/transport/transport_tables.h"
#include "tools/run_company.h"

namespace {

// Two plans of order 12345: one under the bare order number, the other under the order number
// padded to 10 characters with line number 1 right-aligned in 4.
constexpr const char* plans = R"(
table opordtp.m
row
0 "12345"
16 "B1"
row
0 "12345        1"
16 "B2"
)";

bool plan_of(const char* key_text, opordtp_rec* plan) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text);
  return FileRead(opordtp_file, 1, "D", 1, key, 0, plan, 0) != 0;
}

}  // namespace

TEST(BackOrderTransport, PlansFollowTheBackOrder) {
  // Level "0" carries the order's plan and leaves the line's alone. Level "1" with 4 allocated
  // copies the line's plan, so it is found under both keys; with 0 allocated the plan moves, so
  // the old key no longer finds it.
  const struct {
    char level;
    double allocated;
    const char* back_key;
    bool source_line_kept;
  } cases[] = {
      {'0', 0, "12345/1       ", true},
      {'1', 4, "12345/1      1", true},
      {'1', 0, "12345/1      1", false},
  };
  for (const auto& c : cases) {
    fixture::RunCompany company(plans, "bo_transport");
    ophead_xstruct ext{};
    ext.planning_level[0] = c.level;
    opdet_rec line{};
    std::snprintf(line.order_no, 15, "%-10s%4d", "12345", 1);
    line.qty_allocated = c.allocated;
    carry_transport_plan(ext, line, "12345/1      1");
    opordtp_rec plan{};
    EXPECT_TRUE(plan_of(c.back_key, &plan)) << c.level << " " << c.allocated;
    // Reading the source key again is what tells a copied plan from a moved one.
    EXPECT_EQ(plan_of("12345        1", &plan), c.source_line_kept) << c.level << " " << c.allocated;
  }
}

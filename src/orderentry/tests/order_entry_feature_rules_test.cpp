// The rules of order entry's feature branches: the header codes' single
// field checks and the deletion of an original order with part orders.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/orderentry/deletion/order_deletion.h"
#include "src/orderentry/deletion/part_orders.h"
#include "src/orderentry/header/order_code_checks.h"
#include "tools/run_company.h"

TEST(OrderHeaderCodesRules, PartialReleaseFlag) {
  struct Case {
    const char* typed;
    bool delivery_allowed;
    const char* refusal;  // null when accepted
    const char* stored;
  };
  const Case cases[] = {
      {"y", false, nullptr, "Y"},
      {"N", false, nullptr, "N"},
      {"D", false, "bad_part_rel_flag", "D"},
      {"d", true, nullptr, "D"},
      {"X", true, "bad_part_rel_flag2", "X"},
      {" ", false, "bad_part_rel_flag", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char flag[2];
    std::snprintf(flag, sizeof flag, "%s", c.typed);
    const char* refusal = partial_release_refusal(flag, c.delivery_allowed);
    if (c.refusal)
      EXPECT_STREQ(refusal, c.refusal);
    else
      EXPECT_EQ(refusal, nullptr);
    EXPECT_STREQ(flag, c.stored);
  }
}

TEST(OrderHeaderCodesRules, PlanningLevel) {
  EXPECT_EQ(planning_level_refusal('0', false), nullptr);
  EXPECT_EQ(planning_level_refusal('1', true), nullptr);
  EXPECT_EQ(planning_level_refusal('2', true), nullptr);
  EXPECT_STREQ(planning_level_refusal('0', true), "invalid_plan_level_sd");
  EXPECT_STREQ(planning_level_refusal('3', false), "invalid_planning_level");
  EXPECT_STREQ(planning_level_refusal(' ', false), "invalid_planning_level");
}

// An original order may not be deleted while one of its part orders holds a
// product or service line; a comment line does not count, nor the lines of
// an order merely numbered alike.
TEST(OrderDeletionRules, PartOrdersWithGoodsRefuseTheDeletion) {
  const fixture::RunCompany company(R"(
table ophead.m
row
  order_no "000070"
  status "5"
row
  order_no "000070/1"
  status "5"
row
  order_no "000070/2"
  status "5"
row
  order_no "0000701/1"
  status "5"
row
  order_no "000080"
  status "6"
row
  order_no "000080/1"
  status "5"
table opdet.m
row
  order_no "000070/1"
  lineno "   1"
  16 "C"
row
  order_no "000070/2"
  lineno "   1"
  16 "S"
row
  order_no "0000701/1"
  lineno "   1"
  16 "P"
row
  order_no "000080"
  lineno "   1"
  16 "P"
  78 "D"
)",
                                    "oe-delete-parts");
  const std::vector<std::string> parts = part_order_numbers("000070    ");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], "000070/1  ");
  EXPECT_EQ(parts[1], "000070/2  ");
  EXPECT_TRUE(part_order_numbers("000071").empty());

  struct Case {
    const char* order;
    char status;
    bool original;
    const char* refusal;
  };
  const Case cases[] = {
      {"000070", '5', true, "product_or_services"},  // the service line of /2
      {"000070", '5', false, nullptr},               // not an original order
      {"000080", '6', false, "part_despatched"},
      {"000080", '5', true, nullptr},                // /1 has no lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + (c.original ? " original" : ""));
    ophead_rec header{};
    std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", c.order);
    header.status[0] = c.status;
    const char* refusal = order_deletion_refusal(header, c.original);
    if (c.refusal)
      EXPECT_STREQ(refusal, c.refusal);
    else
      EXPECT_EQ(refusal, nullptr);
  }
}

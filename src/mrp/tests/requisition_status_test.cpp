// Requisition status changes by rule set and authority level, and the
// purchasing user's limit. The authority level is read once a run: each
// test is a run of its own (as ctest runs them) with its own "POJUMPAUTH".
#include <gtest/gtest.h>

#include <cstdio>

#include "src/mrp/requisitions/requisition_status.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

struct StatusChange {
  char from, to;
  int rule_set;
  int allowed;
};

void expect_changes(const std::vector<StatusChange>& changes) {
  for (const StatusChange& c : changes)
    EXPECT_EQ(preq_status_allowed(c.to, c.from, c.rule_set), c.allowed)
        << c.from << " to " << c.to << " set " << c.rule_set;
}

}  // namespace

TEST(RequisitionStatus, LevelZeroWhenTheKeyIsMissing) {
  stock_fixture::StockCompany company("requisition-level0");
  company.build({{"POFILESDD", "st"}});
  EXPECT_EQ(po_jump_authority(), 0);
  expect_changes({{'0', '1', 0, 1}, {'0', '2', 0, 1}, {'1', '0', 0, 1}, {'2', '0', 0, 0},
                  {'4', '5', 0, 0}, {'3', '3', 0, 1}, {'2', '1', 2, 0}});
  EXPECT_EQ(preq_status_rule('0', 0), '1');
  EXPECT_EQ(preq_status_rule('x', 0), 0);
  EXPECT_EQ(preq_status_rule('0', 4), 0);  // no such rule set
  EXPECT_EQ(preq_status_rule('2', 2), 0);
  EXPECT_TRUE(preq_status_valid('5'));
  EXPECT_FALSE(preq_status_valid('6'));
  EXPECT_EQ(preq_is_blank_n_p('P'), 1);
  EXPECT_EQ(preq_is_blank_n_p('Y'), 0);
}

TEST(RequisitionStatus, LevelFiveRuleSetOne) {
  stock_fixture::StockCompany company("requisition-level5");
  company.build({{"POFILESDD", "st"}, {"POJUMPAUTH", "5"}});
  EXPECT_EQ(po_jump_authority(), 5);
  expect_changes({{'0', '5', 1, 0}, {'0', '4', 1, 0}, {'0', '1', 1, 0}, {'2', '0', 1, 0}, {'2', '0', 0, 1}});
}

// A value starting with an authority digit but reading as another number
// is outside the rule tables: level 0.
TEST(RequisitionStatus, AnOutOfRangeLevelIsZero) {
  stock_fixture::StockCompany company("requisition-level45");
  company.build({{"POFILESDD", "st"}, {"POJUMPAUTH", "45"}});
  EXPECT_TRUE(po_jump_level_valid("45"));
  EXPECT_FALSE(po_jump_level_valid("2"));
  EXPECT_EQ(po_jump_authority(), 0);
  EXPECT_EQ(preq_status_rule('0', 0), '1');
}

TEST(RequisitionStatus, TheUsersLimit) {
  stock_fixture::StockCompany company("requisition-limit");
  company.build({{"POFILESDD", "st"}});
  company.create({"pouser"});
  for (const auto& [code, limit] : {std::pair{"LIMITED", 500.0}, std::pair{"FREE", -1.0}}) {
    pouser_rec user{};
    std::snprintf(user.user_id, sizeof user.user_id, "%-8.8s", code);
    user.authority_amount = limit;
    company.write(company.stock_path("pouser.m"), &user, sizeof user);
  }
  EXPECT_TRUE(po_user_limit_ok("LIMITED", 500));
  EXPECT_FALSE(po_user_limit_ok("LIMITED", 500.01));
  EXPECT_FALSE(po_user_limit_ok("NOBODY", 0));
  EXPECT_EQ(po_user_unlimited("FREE"), -1);
  EXPECT_EQ(po_user_unlimited("LIMITED"), 0);
  EXPECT_FALSE(po_user_limit_ok("FREE", 0));  // compared plainly
  EXPECT_TRUE(po_user_limit_ok("FREE", -1));
}

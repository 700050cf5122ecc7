// Requisition status changes by rule set and authority level, and the
// purchasing user's limit. The authority level is read once a run: each
// test is a run of its own (as ctest runs them) with its own "POJUMPAUTH".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/mrp/requisitions/requisition_lookups.h"
#include "src/mrp/requisitions/requisition_status.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/stock/rows/stock_table.h"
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

// The look-ups read by the exact key: a supplier's product without a
// warehouse ("  ") by supplier and product alone; a requisition of another
// status is not the one asked for; the kept service handle reopens after
// the tables were closed.
TEST(RequisitionLookups, RowsByTheirKeys) {
  stock_fixture::StockCompany company("requisition-lookups");
  company.build({{"POFILESDD", "st"}});
  ASSERT_GE(dbi_create(company.stock_path("posinf.m").c_str(), 0, posinf_row_size, 1, 0, 0, 28, 0, 0), 0);
  ASSERT_GE(dbi_create(company.stock_path("poreq.m").c_str(), 0, poreq_row_size, 1, 0, 1, 10, 0, 0), 0);
  ASSERT_GE(dbi_create(company.stock_path("poserv.m").c_str(), 0, poserv_row_size, 1, 0, 0, 10, 0, 0), 0);
  char row[poreq_row_size] = {};
  std::snprintf(row, sizeof row, "%-8s%-20s", "SUPP1", "PRODUCT-A");
  company.write(company.stock_path("posinf.m"), row, posinf_row_size);
  std::snprintf(row, sizeof row, "4%-10s", "REQ0000001");
  company.write(company.stock_path("poreq.m"), row, poreq_row_size);
  std::snprintf(row, sizeof row, "%-10s", "SERVICE1");
  company.write(company.stock_path("poserv.m"), row, poserv_row_size);

  char found[posinf_row_size] = {};
  EXPECT_EQ(posinf_read("SUPP1", "  ", "PRODUCT-A", found), 1);
  EXPECT_EQ(std::string(found, 28), "SUPP1   PRODUCT-A           ");
  EXPECT_EQ(posinf_read("SUPP1", "01", "PRODUCT-A", nullptr), 0);
  EXPECT_EQ(poreq_read("REQ0000001", '4', nullptr), 1);
  EXPECT_EQ(poreq_read("REQ0000001", '3', nullptr), 0);
  EXPECT_EQ(poreq_read("REQ0000001", -1, nullptr), 1);
  EXPECT_EQ(poserv_read("SERVICE1  ", nullptr), 1);
  FileCloseAll();
  dbi_close(-1, 0);
  preq_forget_handles();
  EXPECT_EQ(poserv_read("SERVICE1  ", nullptr), 1);
  EXPECT_EQ(poserv_read("SERVICE2  ", nullptr), 0);
}

TEST(RequisitionLookups, StockWithItsExtensions) {
  stock_fixture::StockCompany company("requisition-stock-ext");
  company.build({{"POFILESDD", "st"}});
  company.add_stock_row("01P1", 5);
  stock_rec stock{};
  stock_xstruct extension{};
  std::memset(&extension, 'x', sizeof extension);
  EXPECT_EQ(stock_ext_read("01", "P1", &stock, &extension), 1);
  EXPECT_EQ(std::string(stock.product, 2), "P1");
  std::memset(&extension, 'x', sizeof extension);
  EXPECT_EQ(stock_ext_read("01", "P9", &stock, &extension), 0);
  EXPECT_EQ(extension.material_category[0], '\0');  // cleared first

  // The kept stock look-up pads warehouse and product to the stock key.
  char row[po_stock_row_size] = {};
  EXPECT_EQ(po_stock_read("01", "P1", row), 1);
  EXPECT_EQ(std::string(row, 4), "01P1");
  EXPECT_EQ(po_stock_read("01", "P9", nullptr), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  EXPECT_EQ(po_stock_read("01", "P1", nullptr), 1) << "the kept handle reads again";
  FileCloseAll();
  dbi_close(-1, 0);
  preq_forget_handles();
}

// The EC trade rows of a back order: copied from the source order and its
// moved lines, erased with a line that leaves the source.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"

#include "src/release/backorders/back_order_ec.h"
#include "src/tax/ec/ec_rows.h"
#include "src/tax/tests/ec_fixture.h"

TEST(BackOrderEc, RowsFollowTheBackOrder) {
  ec_fixture::EcCompany company(R"(
table opheade.m
row
0 "12345"
table opdete.m
row
0 "12345        1"
30 "Y"
row
0 "12345        2"
)",
                                "bo_ec");
  ophead_rec source{};
  std::snprintf(source.order_no, sizeof source.order_no, "12345");
  ec_back_order_header(source, "12345/1");
  ec_back_order_line("12345        1", "12345/1      1");
  ec_line_gone("12345        2");
  EXPECT_TRUE(company.has_row<opheade_rec>("op/opheade.m", "12345/1   "));
  EXPECT_TRUE(company.has_row<opheade_rec>("op/opheade.m", "12345     ")) << "the source keeps its own";
  const opdete_rec line = company.row<opdete_rec>("op/opdete.m", "12345/1      1" + std::string(16, ' '));
  EXPECT_EQ(std::string(line.stat_ind, 1), "Y");
  EXPECT_TRUE(company.has_row<opdete_rec>("op/opdete.m", "12345        1" + std::string(16, ' ')));
  EXPECT_FALSE(company.has_row<opdete_rec>("op/opdete.m", "12345        2" + std::string(16, ' ')));
}

// A source order without an EC row of its own: the back order's row is made
// from the source's customer, as a new order's would be.
TEST(BackOrderEc, ASourceWithoutARowGivesTheBackOrderOneFromItsCustomer) {
  ec_fixture::EcCompany company(R"(
table slcuste.m
row
  account "CUST1"
  vat_reg_state "FR"
  vat_reg "FR222"
  party_state "FR"
)",
                                "bo_ec_new");
  ophead_rec source{};
  std::snprintf(source.order_no, sizeof source.order_no, "777");
  std::snprintf(source.customer, sizeof source.customer, "CUST1");
  EXPECT_TRUE(ec_back_order_header(source, "777/1"));
  ASSERT_TRUE(company.has_row<opheade_rec>("op/opheade.m", "777/1     "));
  const opheade_rec row = company.row<opheade_rec>("op/opheade.m", "777/1     ");
  EXPECT_STREQ(row.client_vat_reg, "FR222");
  EXPECT_FALSE(company.has_row<opheade_rec>("op/opheade.m", "777       ")) << "the source is left as it was";
}

// The EC trade rows of a back order: copied from the source order and its
// moved lines, erased with a line that leaves the source.
#include <gtest/gtest.h>

#include <string>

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
  ec_back_order_header("12345", "12345/1");
  ec_back_order_line("12345        1", "12345/1      1");
  ec_line_gone("12345        2");
  EXPECT_TRUE(company.has_row<opheade_rec>("op/opheade.m", "12345/1   "));
  EXPECT_TRUE(company.has_row<opheade_rec>("op/opheade.m", "12345     ")) << "the source keeps its own";
  const opdete_rec line = company.row<opdete_rec>("op/opdete.m", "12345/1      1" + std::string(16, ' '));
  EXPECT_EQ(std::string(line.stat_ind, 1), "Y");
  EXPECT_TRUE(company.has_row<opdete_rec>("op/opdete.m", "12345        1" + std::string(16, ' ')));
  EXPECT_FALSE(company.has_row<opdete_rec>("op/opdete.m", "12345        2" + std::string(16, ' ')));
}

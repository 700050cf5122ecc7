// The discount rows of the charge repository after a despatch: a line's rows
// rescaled to its new quantity, and an order's rows scaled by a ratio.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/order/despatch_discount_rows.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

// A discount row of the entity: sequence, kind, basis and its four amounts
// (all the same).
std::string discount_row(const char* entity, const char* sequence, const char* kind, const char* basis,
                         double amount, const char* rate = "") {
  char key[64];
  std::snprintf(key, sizeof key, "YDISCOPORD%-40.40s%s", entity, sequence);
  const std::string a = std::to_string(amount);
  return std::string("row\n  0 \"") + key + "\"\n  173 \"" + kind + "\"\n  177 \"" + rate + "\"\n  198 \"" + basis +
         "\"\n  221 " + a + "\n  252 " + a + "\n  283 " + a + "\n  295 " + a + "\n";
}

const char* line_key = "0000000100   1";

std::string line_rows() {
  return "table cgrepos.m\n" + discount_row(line_key, "0001", "PCT", "PERCENTAGE", 20) +
         discount_row(line_key, "0002", "AMT", "GBP", 10) + discount_row(line_key, "0003", "FOC", "", 7);
}

std::vector<cgrepos_rec> repository(const DespatchCompany& company) {
  return fixture::rows_of<cgrepos_rec>(company.file("ce/cgrepos.m"));
}

opdet_rec line_now(double allocated, double list_price) {
  opdet_rec line{};
  line.qty_allocated = allocated;
  line.list_price = list_price;
  return line;
}

TEST(DespatchDiscountRows, LineRowsFollowTheQuantity) {
  const struct {
    double allocated, list_price;
    std::vector<double> charge_values;  // 295 of the rows left, in key order
  } cases[] = {
      {5, 3, {10, 5, 7}},   // halved; 15 expected, nothing to correct; "FOC" untouched
      {5, 4, {10, 10, 7}},  // 20 expected: the 5 short goes on the last row handled
      {0, 3, {7}},          // nothing left: percentage and amount rows go
  };
  for (const auto& c : cases) {
    DespatchCompany company(line_rows(), "desp_disc_line");
    line_discount_reapportion(line_now(c.allocated, c.list_price), line_key, 0, 1, 2, 10);
    std::vector<double> values;
    for (const cgrepos_rec& row : repository(company)) values.push_back(double{row.trancurrval});
    EXPECT_EQ(values, c.charge_values) << c.allocated << " " << c.list_price;
  }
}

TEST(DespatchDiscountRows, OrderRowsScaledByRatio) {
  DespatchCompany company("table cgrepos.m\n" + discount_row("0000000100", "0001", "AMT", "GBP", 10, "10.000000") +
                              discount_row("0000000100", "0002", "PCT", "PERCENTAGE", 5) +
                              discount_row("0000000200", "0001", "AMT", "GBP", 4, "4.000000"),
                          "desp_disc_scale");
  EXPECT_DOUBLE_EQ(discount_rows_scale(60, 100, "0000000100"), -9);
  const std::vector<cgrepos_rec> rows = repository(company);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_DOUBLE_EQ(rows[0].chg_value, 6);
  EXPECT_DOUBLE_EQ(rows[0].trancurrval, 6);
  EXPECT_EQ(std::string(rows[0].rateval), "            6.000000");
  EXPECT_DOUBLE_EQ(rows[1].baseval, 3);
  EXPECT_DOUBLE_EQ(rows[2].chg_value, 4);  // another order's row
  EXPECT_DOUBLE_EQ(discount_rows_scale(0, 60, "0000000100"), 0);
  EXPECT_EQ(repository(company).size(), 1u);
}

// With the scheme shares in use, an order row of a scheme with share rows is
// divided by the shares that moved (15 of 100) and that moved part counts in
// the discount; a row of a scheme without share rows keeps to the ratio.
TEST(DespatchDiscountRows, SchemeSharesDivideTheirOrderRows) {
  DespatchCompany company("table cgrepos.m\n" + discount_row("0000000100", "0001", "AMT", "GBP", 10, "10.000000") +
                              "  55 \"202506S1  0001S1  0001\"\n" +
                              discount_row("0000000100", "0002", "PCT", "PERCENTAGE", 5) +
                              "table opheadsc.m\nrow\n  0 \"S1  0000000100   100001\"\n  24 60.0\n  32 15.0\n"
                              "row\n  0 \"S1  0000000100   200001\"\n  24 40.0\n",
                          "desp_disc_shares", {"DA0514", "DA0864"});
  EXPECT_NEAR(discount_rows_scale(60, 100, "0000000100"), -4.5, 1e-9);
  const std::vector<cgrepos_rec> rows = repository(company);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NEAR(rows[0].chg_value, 8.5, 1e-9);
  EXPECT_NEAR(rows[0].trancurrval, 8.5, 1e-9);
  EXPECT_NEAR(std::atof(rows[0].rateval), 8.5, 1e-9);
  EXPECT_NEAR(rows[1].chg_value, 3, 1e-9);  // no shares: by the ratio
}

// A discount row of the order that cannot be read is not the end of its
// rows: the despatch's document cannot commit with the rows after it unscaled.
TEST(DespatchDiscountRows, ARowThatCannotBeReadFailsTheDocument) {
  DespatchCompany company("table cgrepos.m\n" + discount_row("0000000100", "0001", "AMT", "GBP", 10, "10.000000") +
                              discount_row("0000000100", "0002", "AMT", "GBP", 5, "5.000000"),
                          "desp_disc_unread");
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cgrepos.m"),
                                 "WHERE k1 = CAST('YDISCOPORD0000000100                              0002' AS BLOB)"),
            1);
  ASSERT_EQ(dbi_beginx(), 0);
  discount_rows_scale(60, 100, "0000000100");
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
}

}  // namespace

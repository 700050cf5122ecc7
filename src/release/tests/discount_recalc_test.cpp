// An order's discounts worked out again after a split: the stored ones are
// replaced by the charge engine's answer, which is the order's discount;
// an answer the engine could not give replaces nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_company.h"
#include "src/discounts/tests/discount_order.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/release/backorders/discount_recalc.h"
#include "tools/other_process.h"
#include "tools/stored_tables.h"

namespace {

// ORD1 with scheme S1 at order level, 10 % of its 100; 4 stored from before.
scheme_company::Tables tables_with_stored_discount() {
  return discount_order::order_level_tables(
      std::string("row\nrepos_key1 \"") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001") +
      "\"\nrepos_key2 \"202506S1  0001S1  0001\"\nline_order \"O\"\ncharge_type \"AMT\"\ntran_curr_value 4.0\n");
}

}  // namespace

TEST(DiscountRecalc, StoredDiscountsAreWorkedOutAgain) {
  scheme_company::Company company(tables_with_stored_discount(), "discount_recalc");
  discount_order::Contexts w;
  EXPECT_NEAR(recalc_order_discount(w.c.header, 2, &w.c.order), -10, 1e-9);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 10, 1e-9);
}

// The stored discount held by another user: the new ones cannot replace it,
// so the open document is failed and the stored row stays as it was.
TEST(DiscountRecalc, HeldStoredDiscountFailsTheDocument) {
  scheme_company::Company company(tables_with_stored_discount(), "discount_recalc_held");
  discount_order::Contexts w;
  ASSERT_EQ(dbi_beginx(), 0);
  fixture::while_row_held_elsewhere(company.path() + "/ce/cgrepos.m", CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001"),
                                    [&] { recalc_order_discount(w.c.header, 2, &w.c.order); });
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

TEST(DiscountRecalc, ACalculationThatMeetsAFailedTableReplacesNothing) {
  scheme_company::Company company(tables_with_stored_discount(), "discount_recalc_failed");
  discount_order::Contexts w;
  w.c.header.order_discount = -4;
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(cgcrit_file)) + FileName(cgcrit_file)));
  EXPECT_EQ(recalc_order_discount(w.c.header, 2, &w.c.order), -4);
  const std::vector<cgrepos_rec> rows = discount_order::stored_rows(company.path());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].trancurrval, 4, 1e-9);
}

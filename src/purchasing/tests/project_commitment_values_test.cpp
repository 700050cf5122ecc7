// The values of a new project commitment row: the base by the row's rate,
// the fulfilled share, and the non-recoverable tax of a currency row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/purchasing/commitments/projects/project_commitment_values.h"
#include "tools/run_company.h"

namespace {

// Only the value is set; every other field of the coding line is zero.
ponlcode_rec project_commitment_values_coding_of(double value) {
  ponlcode_rec coding{};
  coding.value = value;
  return coding;
}

TEST(ProjectCommitmentValues, BaseByRateAndFulfilledShare) {
  fixture::RunCompany company("", "po_project_values");
  struct Case {
    double value;
    double rate;
    double fulfilled;
    int flag;
    double outstanding;
    double base_outstanding;
  };
  // With the flag set, the fulfilled amount comes off: 50 - 20 = 30, and 30 / 1.25 = 24 in base.
  // With the flag 0 the same 20 is ignored. Fulfilling 80 of 50 gives 0, not -30.
  for (const Case& c : {Case{50, 1, 0, 0, 50, 50}, Case{50, 1.25, 20, 1, 30, 24}, Case{50, 1, 20, 0, 50, 50},
                        Case{50, 1, 80, 1, 0, 0}, Case{10, 3, 0, 1, 10, 3.33}}) {
    const ponlcode_rec coding = project_commitment_values_coding_of(c.value);
    prco_rec row{};
    row.rate = c.rate;
    currency_conversion conversion{};
    set_project_commitment_values_gross(&coding, &row, 2, &conversion, c.fulfilled, c.flag);
    EXPECT_DOUBLE_EQ(row.value, c.value);
    // 10 / 3 is expected rounded to 3.33, so that case cannot be compared with the plain division.
    EXPECT_DOUBLE_EQ(row.base_value, c.value == 10 ? 3.33 : c.value / c.rate);
    EXPECT_DOUBLE_EQ(row.outstanding, c.outstanding) << c.fulfilled;
    EXPECT_DOUBLE_EQ(row.base_outstanding, c.base_outstanding) << c.fulfilled;
    EXPECT_STREQ(row.fulfilled, " ");
    EXPECT_STREQ(row.reference, "          ");
  }
}

TEST(ProjectCommitmentValues, NonRecoverableTaxOnCurrencyRows) {
  fixture::RunCompany company("", "po_project_values_tax", std::vector<std::string>{"DA0370", "DA0361"});
  const ponlcode_rec coding = project_commitment_values_coding_of(50);
  ponlcode_xstruct extension{};
  extension.non_recov_vat = 7.5;
  prco_rec row{};
  row.rate = 1;
  currency_conversion conversion{};
  // The currency row takes in the tax that cannot be recovered: 50 + 7.5 = 57.5.
  set_project_commitment_values(&coding, &extension, &row, 2, &conversion, 0, 0);
  EXPECT_DOUBLE_EQ(row.value, 57.5);
  // The gross variant is given no extension and so keeps the plain 50. Using the same row again
  // also shows that the value is replaced, not added to.
  set_project_commitment_values_gross(&coding, &row, 2, &conversion, 0, 0);
  EXPECT_DOUBLE_EQ(row.value, 50);
}

}  // namespace

// The EC code pairs and the settlement discount shares of a document.
#include <gtest/gtest.h>

#include <cstring>

#include "src/discounts/tax/vat_analysis.h"
#include "src/invoicing/driver/document_support.h"

namespace {

// Checks two helpers that work on plain arrays, so no company or run is needed: the resetting of
// the EC code pairs and the sharing of a settlement discount over the rows of a VAT analysis. This
// struct provides such an analysis, its rows marked free with '}' before codes are added, as the
// shares are worked out from the bases held there.
struct analysis {
  vat_analysis_entry rows[vat_analysis_entries] = {};
  analysis() {
    for (auto& row : rows) row.code[0] = '}';
  }
  void add(const char* code, double base) { vat_analysis_add(code, 20, base, 0, rows, base); }
};

TEST(DriverSupport, EcCodePairsSetTwoCellsOrFourWithCostOfSales) {
  char pairs[ec_code_pair_cells][4];
  // Filling with 'x' shows that the reset writes every cell, including those it leaves empty.
  std::memset(pairs, 'x', sizeof pairs);
  reset_ec_code_pairs(pairs, "NO");
  for (int cell = 0; cell < ec_code_pair_cells; ++cell) {
    const bool set = cell < 2;
    EXPECT_EQ(pairs[cell][0], set ? 'N' : '\0') << cell;
    EXPECT_EQ(pairs[cell][1], '\0') << cell;
    EXPECT_EQ(pairs[cell][2], set ? ' ' : '\0') << cell;
    EXPECT_EQ(pairs[cell][3], '\0') << cell;
  }
  reset_ec_code_pairs(pairs, "YES");
  EXPECT_EQ(pairs[3][0], 'N');
  EXPECT_EQ(pairs[4][0], '\0');
  // The pairs still hold the four cells set by "YES", so this also shows that a later reset clears
  // them.
  reset_ec_code_pairs(pairs, "YESX");  // only exactly "YES" counts
  EXPECT_EQ(pairs[2][0], '\0');
}

// Ten over three equal bases stores 3.33 in each row, 9.99 together; the missing 0.01 is returned
// separately with the index of the first largest row, which then posts 3.34. A row without a base
// keeps its place with a share of 0.
TEST(DriverSupport, SettlementSharesCarryTheRoundingToTheFirstLargestRow) {
  struct share_case {
    double amount;
    std::vector<double> bases;
    std::vector<double> shares;  // posted: stored share plus the difference on the largest row
  };
  const share_case cases[] = {
      {10.00, {50, 50}, {5.00, 5.00}},
      {10.00, {30, 30, 30}, {3.34, 3.33, 3.33}},
      {-10.00, {30, 30, 30}, {-3.34, -3.33, -3.33}},
      {10.00, {10, 0, 30}, {2.50, 0, 7.50}},
      {1.00, {1, 2, 2, 1}, {0.17, 0.33, 0.33, 0.17}},
  };
  for (const auto& c : cases) {
    analysis a;
    const char* codes[] = {"V1", "V2", "V3", "V4"};
    for (size_t i = 0; i < c.bases.size(); ++i) a.add(codes[i], c.bases[i]);
    double difference = 0;
    const int largest = settlement_shares(c.amount, a.rows, 2, &difference);
    double posted_sum = 0;
    for (size_t i = 0; i < c.bases.size(); ++i) {
      const double posted = a.rows[i].spare + (static_cast<int>(i) == largest ? difference : 0);
      EXPECT_NEAR(posted, c.shares[i], 1e-9) << c.amount << " row " << i;
      posted_sum += posted;
    }
    EXPECT_NEAR(posted_sum, c.amount, 1e-9);
  }
}

TEST(DriverSupport, NoBaseNoShares) {
  analysis a;
  a.add("V1", 0);
  a.add("V2", 0);
  // Starting from 1 proves that the difference is set to 0 even when there is nothing to share and
  // -1 is returned.
  double difference = 1;
  EXPECT_EQ(settlement_shares(10, a.rows, 2, &difference), -1);
  EXPECT_EQ(difference, 0);
  EXPECT_EQ(a.rows[0].spare, 0);
}

}  // namespace

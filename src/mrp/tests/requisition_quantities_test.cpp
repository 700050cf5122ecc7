// The batch rules and discounts of requisition lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/mrp/purchasing/requisition_quantities.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

// Tests how a wanted quantity is rounded to an order quantity by a stock row's batch code, and how
// a discount changes a price. Each row is built in memory, zeroed except for the code, batch and
// increment, which go in at fixed byte offsets. The two doubles are copied bytewise because their
// offsets are not multiples of eight.
stock_rec requisition_stock(char code, double batch, double increment) {
  stock_rec stock{};
  reinterpret_cast<char*>(&stock)[498] = code;
  std::memcpy(reinterpret_cast<char*>(&stock) + 698, &batch, sizeof batch);
  std::memcpy(reinterpret_cast<char*>(&stock) + 1154, &increment, sizeof increment);
  return stock;
}

TEST(RequisitionQuantities, BatchRules) {
  struct Case {
    char code;
    double batch;
    double increment;
    double wanted;
    double ordered;
  };
  // With R, 12 passes the batch of 10 and goes up one increment of 5 to 15, while 3 is raised to
  // 10. D rounds 21 up to 30, but a zero batch leaves 7 alone.
  const Case cases[] = {
      {'R', 10, 5, 12, 15}, {'R', 10, 5, 10, 10},  {'R', 10, 5, 3, 10},    {'R', 10, 0, 12, 12},
      {'A', 10, 0, 3, 10},  {'A', 10, 0, 12, 12},  {'D', 10, 0, 21, 30},   {'M', 10, 0, 20, 20},
      {'D', 0, 0, 7, 7},    {'M', 0.1, 0, 0.3, 0.3}, {'Q', 10, 5, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.code) + " " + std::to_string(c.wanted));
    EXPECT_NEAR(pq_batch_quantity(requisition_stock(c.code, c.batch, c.increment), c.wanted).value_or(-1), c.ordered,
                1e-9);
  }
}

// An unknown code gives no quantity and asks nothing: the line is raised
// inside a transaction.
TEST(RequisitionQuantities, AnUnknownCodeGivesNoQuantityUnasked) {
  fixture::RunCompany company("", "requisition_batch", {}, "<ENTER>\n");
  EXPECT_FALSE(pq_batch_quantity(requisition_stock('X', 10, 5), 7).has_value());
  EXPECT_FALSE(pq_batch_quantity(requisition_stock(' ', 10, 5), 7).has_value());
  EXPECT_EQ(company.capture().find("purchase batch code"), std::string::npos) << company.capture();
}

TEST(RequisitionQuantities, DiscountTypes) {
  // V takes 5 off as an amount, % takes 10 percent of 50.
  EXPECT_DOUBLE_EQ(pq_discounted(50, 5, 'V'), 45);
  EXPECT_DOUBLE_EQ(pq_discounted(50, 10, '%'), 45);
  EXPECT_DOUBLE_EQ(pq_discounted(50, 10, '0'), 0);
  EXPECT_DOUBLE_EQ(pq_discounted(50, 10, ' '), 50);
}

}  // namespace

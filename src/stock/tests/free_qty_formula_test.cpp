// The company's own free-quantity figure of a stock row.
#include <gtest/gtest.h>

#include <cstring>

#include "src/cyclor/oi/stock_context.h"
#include "src/stock/updates/free_qty_formula.h"
#include "tools/run_company.h"

namespace {

stock_context stock_row() {
  stock_context stock{};
  stock.row.qty_in_stock = 100;
  stock.row.allocated_qty = 20;
  stock.row.back_order_qty = 5;
  stock.row.on_order_qty = 40;
  stock.row.forward_order_qty = 8;
  stock.row.inspection_qty = 10;
  stock.row.y_percentage = 30;
  stock.row.worder_allocations = 7;
  return stock;
}

}  // namespace

TEST(FreeQtyFormula, EachLetterAddsOrSubtractsItsQuantity) {
  fixture::RunCompany company("", "free-formula");
  const stock_context stock = stock_row();
  const struct {
    const char* letters;
    const char* signs;
    double figure;
  } cases[] = {
      {"", "", 0},
      {"P", "+", 100},
      {"PAB", "+--", 75},
      {"AP", "-+", 80},
      {"PDF", "++-", 132},
      {"PUY", "+--", 87},  // Y: 10 x 30 / 100
      {"PP", "++", 200},
  };
  for (const auto& k : cases)
    EXPECT_DOUBLE_EQ(calculated_free_qty(k.letters, k.signs, &stock), k.figure) << k.letters << " " << k.signs;
  EXPECT_EQ(bm_special_allocs_on(), 0);  // works-order allocations share the allocated quantity
}

TEST(FreeQtyFormula, SeparateWorksOrderAllocationsCountAsAllocated) {
  fixture::RunCompany company("system BMSPALLOCS \"YES\"\n", "free-formula-wo");
  EXPECT_EQ(bm_special_allocs_on(), 1);
  stock_context stock = stock_row();
  EXPECT_DOUBLE_EQ(calculated_free_qty("PA", "+-", &stock), 73);
  std::memset(&stock.row.worder_allocations, ' ', sizeof stock.row.worder_allocations);  // never written
  EXPECT_DOUBLE_EQ(calculated_free_qty("PA", "+-", &stock), 80);
}

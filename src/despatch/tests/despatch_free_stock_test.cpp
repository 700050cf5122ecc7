// The free-stock check of a despatch quantity above the ordered one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/despatch/confirmation/lines/despatch_free_stock.h"
#include "src/despatch/confirmation/despatch_start_up.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/rows/stock_table.h"

namespace {

using despatch_fixture::DespatchCompany;

// Item 01/P1: 15 in stock, 12 allocated, 2 awaiting inspection.
constexpr const char* stock_rows = R"(table stock.m
row
  0 "01"
  2 "P1"
  618 15.0
  626 12.0
  1282 2.0
)";

// Inspection needs cost queues, and they need batch information and back
// orders.
constexpr const char* queue_keys =
    "system STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\nsystem OPBACKORD \"YES\"\nsystem BMWOBOMODE \"YES\"\n";

// Only the stock key and the two quantities are filled in; the rest of the line stays zero. The
// product is padded with blanks on the right.
opdet_rec line_of(double ordered, double despatched) {
  opdet_rec line{};
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "P1");
  line.qty_ordered = ordered;
  line.qty_despatched = despatched;
  return line;
}

// Only the quantity above the ordered one has to be covered by free stock, which is 15 - 12 = 3,
// or 15 - 12 - 2 = 1 when inspection is FORBIDDEN. The check returns -1 to let the quantity pass
// and 0 to refuse it.
TEST(DespatchFreeStock, QuantitiesAboveTheOrderedOne) {
  const struct {
    const char* inspection;
    double ordered;
    double despatched;
    int result;
  } cases[] = {
      {"NONE", 10, 10, -1},      // nothing extra
      {"NONE", 10, 13, -1},      // 3 extra, 3 free
      {"NONE", 10, 13.004, -1},  // rounded to 2 decimals first
      {"NONE", 10, 14, 0},       // 4 extra, 3 free
      {"FORBIDDEN", 10, 11, -1}, // inspection counts: 1 free
      {"FORBIDDEN", 10, 12, 0},
  };
  for (const auto& c : cases) {
    DespatchCompany company(std::string("system STINSPECT \"") + c.inspection + "\"\n" + queue_keys + stock_rows,
                            "desp_free_stock", {}, "<ENTER>\n");
    despatch_run run;
    ASSERT_FALSE(despatch_start_up(run, "N", "0000000100", "").has_value());
    opdet_rec line = line_of(c.ordered, c.despatched);
    // Handed over zeroed, so the 15.0 expected below can only come from the check filling in the
    // stock row.
    stock_rec row{};
    EXPECT_EQ(free_stock_check(&line, &row, 2, -1), c.result) << c.inspection << " " << c.despatched;
    EXPECT_DOUBLE_EQ(row.qty_in_stock, 15.0);
    // The check leaves the rounded quantity in the line, whether it passes or refuses: 13.004 *
    // 100 + 0.5 is 1300.9, cut to 1300, which gives 13.
    EXPECT_DOUBLE_EQ(line.qty_despatched, static_cast<double>(static_cast<long>(c.despatched * 100 + 0.5)) / 100);
    if (c.result == 0) {
      EXPECT_NE(company.capture().find("Not enough free stock"), std::string::npos) << company.capture();
    }
  }
}

// The queue keys are left out here, so 99 against 10 ordered passes although the 89 extra far
// exceed the 3 free. The row still at zero shows that no stock was read.
TEST(DespatchFreeStock, WithoutCostQueuesNothingIsRead) {
  DespatchCompany company(stock_rows, "desp_free_stock_off");
  despatch_run run;
  ASSERT_FALSE(despatch_start_up(run, "N", "0000000100", "").has_value());
  opdet_rec line = line_of(10, 99);
  stock_rec row{};
  EXPECT_EQ(free_stock_check(&line, &row, 2, 0), -1);
  EXPECT_DOUBLE_EQ(row.qty_in_stock, 0.0);
  EXPECT_DOUBLE_EQ(line.qty_despatched, 99.0);
}

}  // namespace

// The stock routines of order lines: movement costs, the end of a run on a
// stock error and the quantity decimals kept from the system keys.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/run.h"
#include "src/orderlines/stock/stock_costs.h"
#include "src/orderlines/stock/stock_decimals.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_settings.h"
#include "tools/run_company.h"

// Type S takes the average elements and C the current ones, each multiplied first and rounded
// afterwards: 2.222 * 3 = 6.666 gives 6.67, where rounding first would give 2.22 * 3 = 6.66. With
// E the elements stay at 7, 8 and 9, but the value is still multiplied.
TEST(ApplyStockCosts, ElementsByCostTypeTimesTheQuantity) {
  stock_rec stock{};
  stock.average_labour = 1.111;
  stock.average_overhead = 2.222;
  stock.average_subcontract = 3.333;
  stock.current_labour = 10.005;
  stock.current_overhead = 20;
  stock.current_subcontract = 30;
  stock.average_material = 99;  // the material element is never a movement amount
  const struct {
    char cost_type;
    double quantity;
    double value, labour, overhead, outwork;
  } cases[] = {
      {'S', 3, 1.2345 * 3, 3.33, 6.67, 10.0},
      {'C', 2, 1.2345 * 2, 20.01, 40, 60},
      {'S', -3, 1.2345 * -3, -3.33, -6.67, -10.0},
      {'C', 0, 0, 0, 0, 0},
      {'E', 4, 1.2345 * 4, 7, 8, 9},  // element amounts kept from before
  };
  for (const auto& c : cases) {
    // A new entry is needed for each case, because the call replaces the unit value in move_value
    // with the total, and a second call would multiply that again.
    stock_settings_rec entry{};
    entry.value_dec = 2;
    entry.cost_type = c.cost_type;
    entry.move_value = 1.2345;
    entry.move_labour = 7;
    entry.move_overhead = 8;
    entry.move_outwork = 9;
    apply_stock_costs(&stock, c.quantity, &entry);
    EXPECT_DOUBLE_EQ(entry.move_value, c.value) << c.cost_type << c.quantity << ": the value is not rounded";
    EXPECT_DOUBLE_EQ(entry.move_labour, c.labour) << c.cost_type << c.quantity;
    EXPECT_DOUBLE_EQ(entry.move_overhead, c.overhead) << c.cost_type << c.quantity;
    EXPECT_DOUBLE_EQ(entry.move_outwork, c.outwork) << c.cost_type << c.quantity;
  }
}

TEST(StockReadError, AnUnexpectedStatusEndsTheRun) {
  fixture::RunCompany company("", "stock-read-error");
  // The statement runs in a child process, so ending the run does not end the tests. Status -2
  // must only tell the operator and return; exit code 7 would show that -4 returned too.
  EXPECT_EXIT(
      {
        company.script("<ENTER>\n<ENTER>\n");
        stock_read_error(-2);
        stock_read_error(-4);
        _exit(7);
      },
      testing::ExitedWithCode(exit_status::failed), "");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("The product is not on file"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Stock record error -4: the run ends"), std::string::npos) << capture;
}

TEST(StockDecimals, ReadOnceFound) {
  fixture::RunCompany company("system OPNOTE \"x\"\n", "stock-decimals");
  // These reads come before the key exists: they give 0 but must not be kept, or the 3 stored
  // below would never be seen.
  EXPECT_EQ(qty_decimals_cached(), 0);
  EXPECT_EQ(qty_decimals_char_cached(), '\0');
  char first = 'x';
  EXPECT_EQ(read_sys_key_first_char("STQTYDEC", &first), 0);
  EXPECT_EQ(first, 'x');
  SysKeyPut("STQTYDEC", "  3");
  // The result is -1 for a key found and 0 for one missing, which leaves the caller's character
  // alone. Leading blanks are skipped, so "  3" gives 3.
  EXPECT_EQ(read_sys_key_first_char("STQTYDEC", &first), -1);
  EXPECT_EQ(first, '3');
  EXPECT_EQ(qty_decimals_cached(), 3);
  EXPECT_EQ(qty_decimals_char_cached(), '3');
  SysKeyPut("STQTYDEC", "4");
  EXPECT_EQ(qty_decimals_cached(), 3) << "kept from the first read that found it";
  // 1.25 * 3 = 3.75, which rounds to 3.8 at 1 decimal.
  EXPECT_EQ(round_product(1.25, 3, 99, 1), 3.8);
}

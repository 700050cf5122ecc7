// The stock, queue and allocation keys: each part cut and blank-padded to
// its width, a null part blank.
#include "src/stock/rows/stock_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StockKey, EachPartIsCutAndBlankPaddedToItsWidth) {
  struct Case {
    const char *warehouse, *product, *key;
  };
  // The warehouse takes 2 characters and the product 20, so the 26 letters stop at T; a short or
  // null part keeps its blanks, and the product still starts at offset 2.
  const Case cases[] = {
      {"01", "P1", "01P1                  "},
      {"1", "P1", "1 P1                  "},
      {"0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "01ABCDEFGHIJKLMNOPQRST"},
      {nullptr, "P1", "  P1                  "},
      {"01", nullptr, "01                    "},
  };
  for (const Case& c : cases) EXPECT_EQ(stock_key(c.warehouse, c.product), c.key) << c.key;
}

TEST(StockKey, FieldsWithoutAZeroByteAreReadToTheirWidth) {
  const char warehouse[2] = {'0', '2'};
  char key[40];
  // The filler shows that the call writes its own zero byte, at offset 22 after the 22 key
  // characters, and nothing beyond it.
  std::memset(key, 'x', sizeof key);
  set_stock_key(key, warehouse, "P1");
  EXPECT_STREQ(key, "02P1                  ");
  EXPECT_EQ(key[23], 'x');  // the bytes after the zero byte are left

  stock_rec row{};
  set_stock_key(row, "03", "P2");
  EXPECT_EQ(std::string(row.warehouse, 2), "03");
  EXPECT_STREQ(row.product, "P2                  ");
}

TEST(StockKey, QueueAndAllocationKeysStartWithTheStockKey) {
  // The sequence takes 6 characters after the 22 of the stock key, so "1234567" loses its 7.
  EXPECT_EQ(stock_queue_key("01", "P1", "12"), "01P1                  12    ");
  EXPECT_EQ(stock_queue_key("01", "P1", "1234567"), "01P1                  123456");
  EXPECT_EQ(stock_allocation_key("01", "P1", "000001", "S0000000200   1"),
            "01P1                  000001S0000000200   1");
  // A null sequence still fills its 6 places, which keeps the reference at offset 28, padded here
  // to 15.
  EXPECT_EQ(stock_allocation_key("01", "P1", nullptr, "S12"), "01P1                        S12            ");
}

}  // namespace

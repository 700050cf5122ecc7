// Attribute rows of queue records, read by queue key on either instance.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/stock/queues/queue_attributes.h"
#include "src/stock/tests/stock_fixture.h"

// Writes one attribute row straight through the database layer, then looks it up with
// ReadAttributeRow under both values of the last argument. A result of 1 means the row was found,
// 0 that no row has the key.
TEST(QueueAttributes, ReadsTheRowOfAQueueKey) {
  stock_fixture::StockCompany company("attributes");
  company.build();
  const std::string path = company.stock_path("stquea.m");
  ASSERT_GE(dictionary::create_table("stquea", path.c_str()), 0);
  stquea_rec row{};
  // The stock key fills 22 characters and the queue number the last 6, 28 in all.
  std::snprintf(row.queue_key, sizeof row.queue_key, "%-28.28s", "01PROD1               000003");
  std::memcpy(row.lotno, "LOT1      ", 10);
  std::strcpy(row.stock_held_flag, "y");
  const int handle = dbi_open(path.c_str(), 1, 0, 0);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);

  stquea_rec found{};
  EXPECT_EQ(ReadAttributeRow("01PROD1               000003", &found, 1), 1);
  EXPECT_STREQ(found.stock_held_flag, "y");
  EXPECT_EQ(ReadAttributeRow("01PROD1               000003", &found, 0), 1);  // instance 2
  EXPECT_EQ(ReadAttributeRow("01PROD1               000004", &found, 1), 0);
  FileCloseAll();
}

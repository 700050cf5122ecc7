// Time texts of cost queue rows and stock history rows, empty when missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/common/lines/stock_row_texts.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stkhst_table.h"
#include "tools/pricing_fixture.h"

namespace {

// Stores one row in each of two tables of a test company and reads its time text back by key.
// Tables and rows must be on file before the look-ups. Each function is asked first for the stored
// key and then for one that differs in its last digit, which has to give an empty text.
TEST(StockRowTexts, QueueAndHistoryTimes) {
  pricing_fixture::Company company("stock_row_texts");
  company.build();
  for (const char* table : {"stquet", "stkhstt"})
    ASSERT_GE(dictionary::create_table(table, company.path_of(table).c_str()), 0) << table;
  stquet_rec queue{};
  std::snprintf(queue.queue_key, sizeof queue.queue_key, "%-28.28s", "W1P1 000001");
  std::snprintf(queue.txntime, sizeof queue.txntime, "10:15:00");
  pricing_fixture::write_row(company.path_of("stquet"), &queue, sizeof queue);
  stkhstt_rec history{};
  char key[36];
  std::snprintf(key, sizeof key, "%-35.35s", "W1P1 0001230000045");
  std::memcpy(history.history_key, key, sizeof history.history_key);  // the full 35 characters
  std::snprintf(history.txntime, sizeof history.txntime, "23:59:59");
  pricing_fixture::write_row(company.path_of("stkhstt"), &history, sizeof history);

  char text[12] = "x";
  queue_type_text(text, "W1P1 000001");
  EXPECT_STREQ(text, "10:15:00");
  // The buffer still holds "10:15:00" here, so the empty result shows that a miss clears the text
  // instead of leaving the last one.
  queue_type_text(text, "W1P1 000002");
  EXPECT_STREQ(text, "");
  history_type_text(text, "W1P1 0001230000045");
  EXPECT_STREQ(text, "23:59:59");
  history_type_text(text, "W1P1 0001230000046");
  EXPECT_STREQ(text, "");
}

}  // namespace

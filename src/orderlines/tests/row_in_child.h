// A line's row stored in a child at a terminal over a run company, as the
// row loop stores it: the company's text, the child's stock settings and
// stock table, and the rows read back once the child is done.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_settings.h"
#include "tools/test_rows.h"

namespace row_in_child {

// The company text without the directory keys: the run company gives them
// itself.
inline std::string run_company_text(std::string text) {
  for (const std::string line : {"system OPFILESDD \"op/\"\n", "system STFILESDD \"st/\"\n"})
    text.erase(text.find(line), line.size());
  return text;
}

// In the child: the stock settings loaded and the stock table opened for
// update; its handle, below 0 when it could not be opened.
inline int open_stock(const std::string& stock_path) {
  char b[15][32] = {};
  LoadStockSettings(-1, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                    b[14]);
  return dbi_open(stock_path.c_str(), 2, 0, 0);
}

// The stock row of the item (warehouse and product, as "01WIDGET") read
// back.
inline void read_stock(const std::string& stock_path, const char* item, stock_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", item);
  ASSERT_TRUE(fixture::read_row(stock_path, key, row, sizeof *row)) << item;
}

// The item's queue record seq read back.
inline void read_queue(const std::string& queue_path, const char* item, const char* seq, stque_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%-6.6s", item, seq);
  ASSERT_TRUE(fixture::read_row(queue_path, key, row, sizeof *row)) << seq;
}

}  // namespace row_in_child

// Pick rows written straight into a list for the print tests, and the spool
// files a print leaves, read back line by line.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/spool.h"
#include "src/despatch/picking/pick_run.h"

namespace picking_fixture {

// A row of list 000042 for order line order/line: bin, product, quantity;
// its stock warehouse "W1", status "O", two decimals, order-unit quantity
// the same.
inline oppick_rec print_row(const char* warehouse_key, const char* bin, const char* product, int sequence,
                            const char* order, int line, double quantity) {
  oppick_rec row{};
  pick_row_key(row, "000042", warehouse_key, bin, product, sequence);
  std::snprintf(row.line_ref, sizeof row.line_ref, "%-10.10s%4d", order, line);
  row.list_qty = quantity;
  row.trans_qty = quantity;
  row.qty_dp[0] = '2';
  row.trans_dp[0] = '2';
  std::snprintf(row.stock_wh, sizeof row.stock_wh, "W1");
  std::snprintf(row.pick_status, sizeof row.pick_status, "O");
  std::snprintf(row.pick_unit, sizeof row.pick_unit, "EA");
  std::snprintf(row.trans_unit, sizeof row.trans_unit, "EA");
  std::snprintf(row.description, sizeof row.description, "Product %s", product);
  return row;
}

inline void write_rows(const pick_run& run, const std::vector<oppick_rec>& rows) {
  for (const oppick_rec& row : rows) EXPECT_GE(dbi_write(run.oppick_handle, &row, sizeof row, 0), 0);
}

inline std::string spool_text(int number) {
  std::stringstream text;
  text << std::ifstream(spool_path(number)).rdbuf();
  return text.str();
}

// The lines of the text that begin with the tag and a blank (or are the tag).
inline std::vector<std::string> lines_of(const std::string& text, const std::string& tag) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '\f') line.erase(0, 1);
    if (line.rfind(tag, 0) == 0 && (line.size() == tag.size() || line[tag.size()] == ' ')) lines.push_back(line);
  }
  return lines;
}

// The trimmed text of a print field at its column (from 1) and width.
inline std::string field_at(const std::string& line, size_t column, size_t width) {
  if (line.size() < column) return "";
  std::string text = line.substr(column - 1, width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The tags of the blocks of a spool file in order (first word of each line,
// "page" for a form feed).
inline std::vector<std::string> block_tags(const std::string& text) {
  std::vector<std::string> tags;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '\f') {
      tags.push_back("page");
      line.erase(0, 1);
    }
    if (line.empty() || line[0] == ' ') continue;
    tags.push_back(line.substr(0, line.find(' ')));
  }
  return tags;
}

}  // namespace picking_fixture

// What was picked for an order line.
#include "src/despatch/pick_by_list/picked_quantity.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/picking/pick_row.h"

namespace {

// Adds up what the pick rows hold for one order line, read afresh from the table on each call, and
// tests a given quantity against that sum.
constexpr int picked_quantity_line_key_no = 2;

}  // namespace

double picked_quantity(const char* line_key) {
  const int file = pick_by_list_table::pick_rows, instance = pick_by_list_table::pick_rows_sum;
  char key[opdet_key_length + 1];
  // The key is padded with blanks to 14 characters because the walk compares whole keys, so a
  // shorter one would match no row.
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  const std::string wanted(key);  // the read gives the key it found back
  double sum = 0;
  oppick_rec row{};
  bool found = FileReadFrom(file, instance, picked_quantity_line_key_no, key, &row) == 1;
  // The walk stops at the first row of another line, and a line without rows gives 0.
  while (found && std::memcmp(row.line_ref, wanted.data(), opdet_key_length) == 0) {
    // Rows of 6 + 2 and 1 + 0 give 9; a finished row adds nothing.
    if (row.pick_status[0] != pick_status::finished) sum += row.list_qty + row.back_order_qty;
    char next[pick_key_length + 1] = "";
    found = FileRead(file, instance, "N", picked_quantity_line_key_no, next, 0, &row, 0) == 1;
  }
  FileCloseInstance(file, instance);
  return sum;
}

int pick_qty_valid(const opdet_rec& line, double quantity, bool despatch_less) {
  const int decimals = line_qty_decimals(line);
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&line));
  const double picked = vemoround(picked_quantity(key), decimals, 0);
  const double given = vemoround(quantity, decimals, 0);
  if (despatch_less) return given <= picked ? 1 : 0;
  // Equal means closer than half a unit of the last decimal: with 2 decimals, under 0.005.
  return std::fabs(given - picked) < 0.5 * std::pow(10.0, -decimals) ? 1 : 0;
}

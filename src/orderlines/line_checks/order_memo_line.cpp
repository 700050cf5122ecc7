// Whether an order line has a memo row (opmem.m) of a given number.
#include "src/orderlines/line_checks/order_memo_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stmem_table.h"

namespace {

constexpr int kMemoInstance = 1;
constexpr int kLineKeyIndex = 2;

long memo_number(const stmem_rec& row) {
  const std::string text(row.memo_text, strnlen(row.memo_text, sizeof row.memo_text));
  return std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace

int order_memo_line_exists(const opdet_rec* line, long number) {
  const std::string line_key = opdet_key_of(*line);
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  stmem_rec row{};
  int found = FileReadFrom(opmem_file, kMemoInstance, kLineKeyIndex, key, &row);
  for (; found && std::memcmp(row.reference, line_key.data(), opdet_key_length) == 0;
       found = FileRead(opmem_file, kMemoInstance, "N", kLineKeyIndex, key, 0, &row, 0))
    if (memo_number(row) == number) return 1;
  // A row that could not be read may be the one asked for: the document in
  // hand fails (or the run's log tells) rather than count the line without.
  if (!found) row_read(*Geterrcode(), "order memo row (opmem.m)");
  return 0;
}

// For the scheme maintenance tests: a row of a charge table read by its
// key 1 as the maintenance wrote it.
#pragma once

#include <cstdio>

#include "src/charges/charge_table_reads.h"

// 1 read, 0 no such row, -1 the table failed.
template <class Row>
int read_row(int file, const char* key, Row* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  return cg_table_read(file, "D", buffer, row);
}

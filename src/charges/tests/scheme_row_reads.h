// For the scheme maintenance tests: the tables below a charge code for a
// fixture, and a row of a charge table read by its key 1 as the
// maintenance wrote it.
#pragma once

#include <cstdio>

#include "src/charges/charge_table_reads.h"

// Fixture text naming the (empty) tables below a charge code, and the
// criteria table.
inline constexpr const char* charge_detail_tables =
    "table cgchgdet.m\ntable cgratcod.m\ntable cgratdet.m\ntable cgbascal.m\ntable cgbasseq.m\ntable cgcrit.m\n";

// 1 read, 0 no such row, -1 the table failed.
template <class Row>
int read_row(int file, const char* key, Row* row) {
  char buffer[121];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  return cg_table_read(file, "D", buffer, row);
}

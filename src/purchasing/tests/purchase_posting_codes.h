// For purchasing tests: posting code PC1, accounts 4000, 5000 and 6000 at
// 33.33 per cent each, in the nominal posting codes (nlcode.m).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"

inline void write_posting_code() {
  nlcode_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-10.10s%4d", "PC1", 1);
  const char* accounts[] = {"4000", "5000", "6000"};
  for (int n = 0; n < 3; ++n) {
    std::snprintf(row.codes[n], sizeof row.codes[n], "%s", accounts[n]);
    row.percentages[n] = 33.33;
  }
  ASSERT_TRUE(FileWrite(nlcode_file, 2, &row, 0));
}

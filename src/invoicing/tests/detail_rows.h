// The sales-analysis detail rows of the company, in key order, as the
// records the table's row-key layout stores them from.
#pragma once

#include <vector>

#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/invoicing/posting/analysis_detail.h"

inline std::vector<opsadet_rec> detail_rows() {
  constexpr int instance = 3;
  std::vector<opsadet_rec> rows;
  if (FileOpenInstance(opsadet_file, instance, 0) < 0) return rows;
  opsadet_rec row{};
  FXSelect(opsadet_file, -1);
  for (bool found = FileRead(opsadet_file, instance, "F", 1, nullptr, 0, &row, 0) != 0; found;
       found = FileRead(opsadet_file, instance, "N", 1, nullptr, 0, &row, 0) != 0) {
    rows.push_back(row);
    row = opsadet_rec{};
    FXSelect(opsadet_file, -1);
  }
  FileCloseInstance(opsadet_file, instance);
  return rows;
}

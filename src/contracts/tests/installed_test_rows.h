// What the installed-base tests read back: every row of a table in key
// order, and the key texts they compare with.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "src/datafile/access/row_access.h"

namespace installed_test {

template <class Row>
std::vector<Row> rows_of(int file) {
  std::vector<Row> rows;
  Row row{};
  char key[121] = "";
  for (const char* mode = "F"; FileRead(file, 1, mode, 1, key, 0, &row, 0); mode = "N") rows.push_back(row);
  return rows;
}

inline std::string pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The six digits of a date's day number, as keys hold it.
inline std::string day_digits(const char* date) {
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06ld", datchk(date));
  return digits;
}

}  // namespace installed_test

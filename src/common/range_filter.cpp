// Range filters on table handles.
#include "src/common/range_filter.h"

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/common/general_text.h"

namespace {

// Turns a from-to range into filters on a handle or into condition text. set_range_filter leaves
// out an open end, whereas range_condition writes both bounds in every case.
constexpr int kFromOperator = 16;
constexpr int kToOperator = 2;

}  // namespace

int set_range_filter(int handle, const char* column, const char* from, const char* to) {
  if (!blank(from)) dbi_deffltr(handle, column, kFromOperator, from);
  if (!blank(to) && std::strcmp(to, HighChar(static_cast<int>(std::strlen(to)))) != 0)
    dbi_deffltr(handle, column, kToOperator, to);
  return 0;
}

std::string range_condition(const char* column, int width, const char* from, const std::string& to) {
  // Column "code" with width 20 becomes "substr(code, 1, 20)", used for both comparisons.
  const std::string fitted = "substr(" + std::string(column) + ", 1, " + std::to_string(width) + ")";
  std::string condition = "(" + fitted + " >= " + DBStringToSQL(fit_text(from, width).c_str(), -1);
  return condition + " AND " + fitted + " <= " + DBStringToSQL(to.c_str(), -1) + ")";
}

// Range filters on table handles.
#include "src/common/range_filter.h"

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"

namespace {

constexpr int kFromOperator = 16;
constexpr int kToOperator = 2;

}  // namespace

int set_range_filter(int handle, const char* column, const char* from, const char* to) {
  if (!blank(from)) dbi_deffltr(handle, column, kFromOperator, from);
  if (!blank(to) && std::strcmp(to, HighChar(static_cast<int>(std::strlen(to)))) != 0)
    dbi_deffltr(handle, column, kToOperator, to);
  return 0;
}

// Reading row columns into report-language values, in the stored forms the
// column writer and the data file layer use.
#include "src/qel/column_read.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"

namespace {

std::string column_text(const char* place, int length) {
  return std::string(place, strnlen(place, static_cast<std::size_t>(length > 0 ? length : 0)));
}

template <class Number>
Number stored(const char* place) {
  Number value;
  std::memcpy(&value, place, sizeof value);
  return value;
}

}  // namespace

void col_read(const DbColumn* column, const void* row, rval* slot) {
  const char* place = static_cast<const char*>(row) + column->offset;
  switch (column->type) {
    case 1: case 61: {
      const std::string text = column_text(place, column->length);
      std::memcpy(slot->text, text.c_str(), text.size() + 1);
      return;
    }
    case 2: case 50:
      slot->integer = static_cast<unsigned char>(*place);
      return;
    case 3: case 7: case 9: case 11: case 52: case 54: case 55: case 56: case 57: case 58: case 59:
      slot->integer = stored<std::int32_t>(place);
      return;
    case 51:
      slot->integer = stored<std::int16_t>(place);
      return;
    case 4: case 8: case 10:
      slot->integer = static_cast<std::int32_t>(std::atol(column_text(place, column->length).c_str()));
      return;
    case 53: {
      const long day = datchk(column_text(place, column->length).c_str());
      slot->integer = static_cast<std::int32_t>(day > 0 ? day : 0);
      return;
    }
    case 5: case 60:
      slot->real = stored<double>(place);
      return;
    case 6:
      slot->money->amount = stored<double>(place);
      return;
    case 12:
      slot->unit->amount = stored<double>(place);
      return;
    default:
      badcase("col_read");
  }
}

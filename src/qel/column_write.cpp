// Writing report-language values into row columns.
#include "src/qel/column_write.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/qel_values.h"

namespace {

void put_text(char* place, int length, const std::string& text) {
  if (length <= 0) return;
  std::memset(place, 0, static_cast<std::size_t>(length));
  std::memcpy(place, text.data(), std::min(text.size(), static_cast<std::size_t>(length - 1)));
}

template <class Int>
void put_integer(char* place, double number) {
  const Int value = static_cast<Int>(std::llround(number));
  std::memcpy(place, &value, sizeof value);
}

}  // namespace

int col_write(const DbColumn* column, void* row, const qelval* value) {
  char* place = static_cast<char*>(row) + column->offset;
  switch (column->type) {
    case 1: case 4: case 10:
      put_text(place, column->length, value->is_text ? value->text : std::to_string(value->number));
      return 1;
    case 2:
      *place = value->is_text && !value->text.empty() ? value->text[0] : '\0';
      return 1;
    case 3: case 7: case 8: case 9: case 11: case 52: case 54: case 55: case 56: case 57: case 58: case 59:
      put_integer<std::int32_t>(place, value->number);
      return 1;
    case 53: {  // a date kept as its dd/mm/yy text
      char text[11];
      put_text(place, column->length, datconv(text, static_cast<long>(std::llround(value->number))));
      return 1;
    }
    case 51:
      put_integer<std::int16_t>(place, value->number);
      return 1;
    case 5: case 60: {
      std::memcpy(place, &value->number, sizeof value->number);
      return 1;
    }
    default:
      return 0;
  }
}

char* date_to_report_form(char* date_text) {
  const long day = valdat(date_text);
  numdat(date_text, day > 0 ? day : 0, "/224E   ");
  return date_text;
}

// Report-language values converted from texts.
#include "platform/core/values/qel_values.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/numbers.h"

namespace {

// Turns a text into the value that a column's type code calls for and writes it into a row in the
// column's stored form. strtoqelval sorts the codes into texts, dates and, for all others,
// numbers. qelstrtodbval converts through it first, then picks the byte form by type code or,
// where no code decides, by the column length.
bool text_type(int type) {
  return type == 1 || type == 2 || type == 4 || type == 10;
}

bool date_type(int type) { return type == 7 || type == 8 || (type >= 53 && type <= 57); }

}  // namespace

int strtoqelval(const char* text, int type, qelval* value) {
  *value = qelval{};
  value->type = type;
  const char* given = text ? text : "";
  if (text_type(type)) {
    value->is_text = true;
    value->text = given;
    return 0;
  }
  if (date_type(type)) {
    const long day = valdat(given);
    // Only -1 is refused; a blank date passes as day 0.
    if (day < 0) return -1;
    value->number = static_cast<double>(day);
    return 0;
  }
  return numchk(given, &value->number, -1) == 0 ? 0 : -1;
}

int qelstrtodbval(const char* text, const DbColumn* column, void* row) {
  qelval value;
  const int result = strtoqelval(text, column->type, &value);
  char* place = static_cast<char*>(row) + column->offset;
  const std::size_t length = static_cast<std::size_t>(column->length);
  // Clears the whole place, so nothing of a longer old text stays behind a shorter new one.
  std::memset(place, 0, length);
  const auto put_text = [&](const std::string& t) {
    // The last byte stays zero as the end of the text: a column of 10 keeps at most 9 characters.
    std::memcpy(place, t.data(), std::min(t.size(), length > 0 ? length - 1 : 0));
  };
  if (value.is_text) {
    put_text(value.text);
  } else if (column->type == 53) {  // a date held as its text
    put_text(text ? text : "");
  } else if (column->type == 8) {  // a day number held as its digits
    put_text(std::to_string(static_cast<long>(value.number)));
  } else if (column->type == 5 || column->type == 6 || column->type == 60) {
    // Copied as bytes, because the column's offset need not be aligned for a double.
    if (length >= sizeof(double)) std::memcpy(place, &value.number, sizeof(double));
  } else if (length == sizeof(std::int16_t)) {
    const auto number = static_cast<std::int16_t>(value.number);
    std::memcpy(place, &number, sizeof number);
  } else if (length >= sizeof(std::int32_t)) {
    const auto number = static_cast<std::int32_t>(value.number);
    std::memcpy(place, &number, sizeof number);
  }
  return result;
}

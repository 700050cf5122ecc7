// Columns read and written as texts.
#include "src/qel/column_texts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/fields.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/qel_values.h"
#include "src/qel/column_read.h"
#include "src/qel/column_write.h"

namespace {

std::int32_t column_texts_whole(double number) {
  // The test is negated so that a NaN, which fails every comparison, also ends here and never
  // reaches the conversion.
  if (!(number < 2147483647.0)) return INT32_MAX;
  if (!(number > -2147483648.0)) return INT32_MIN;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. The bounds above keep the rounded
  // value within 32 bits.
  return static_cast<std::int32_t>(std::llround(number));
}

}  // namespace

void column_text_get(const DbColumn* column, const void* row, char* value, int size) {
  const std::size_t room = static_cast<std::size_t>(size);
  if (column->type == 1 || column->type == 61) {
    // Read at the column's full width first, because the caller's buffer may be smaller than the
    // column.
    std::vector<char> text(static_cast<std::size_t>(column->length) + 1, '\0');
    qel::rval slot{};
    slot.text = text.data();
    qel::col_read(column, row, &slot);
    copy_text(value, room, text.data());
    return;
  }
  if (column->type == 6 || column->type == 12) {  // the amount alone
    double amount = 0;
    // Read directly and not through col_read, which would also fetch currency or unit codes,
    // perhaps from another table, for nothing.
    db_col_read(column, row, &amount);
    std::snprintf(value, room, "%g", amount);
    return;
  }
  qel::rval slot{};
  qel::col_read(column, row, &slot);
  // "%g" keeps six significant digits, so 1234567 comes out as 1.23457e+06.
  if (column->type == 5 || column->type == 60 || column->type == 62) std::snprintf(value, room, "%g", slot.real);
  else std::snprintf(value, room, "%d", slot.integer);
}

int column_text_put(const DbColumn* column, void* row, const char* value) {
  qelval converted;
  strtoqelval(value, column->type, &converted);
  qel::rval slot{};
  switch (column->type) {
    case 1: case 61:
      slot.text = converted.text.data();
      return qel::col_write(column, row, &slot);
    case 2: case 50:
      // The cast keeps characters above 127 positive: byte 0xE9 is stored as 233, not -23. An
      // empty text gives 0.
      slot.integer = converted.text.empty() ? 0 : static_cast<unsigned char>(converted.text[0]);
      return qel::col_write(column, row, &slot);
    case 4: case 10:
      // Parsing stops at the first character that is no digit, so "12abc" gives 12, and
      // "3000000000" is held at 2147483647.
      slot.integer = static_cast<std::int32_t>(
          std::clamp<long long>(std::strtoll(converted.text.c_str(), nullptr, 10), INT32_MIN, INT32_MAX));
      return qel::col_write(column, row, &slot);
    case 5: case 60: case 62:
      slot.real = converted.number;
      return qel::col_write(column, row, &slot);
    case 6: {  // a text gives the amount alone: the companion columns stay
      qel::money_rec money;
      money.amount = converted.number;
      slot.money = &money;
      // col_write would put the codes of this fresh record over the stored companions, so the
      // amount is written at its own place.
      return qel::_col_write(column, static_cast<char*>(row) + column->offset, &slot);
    }
    case 12: {
      qel::unit_rec unit;
      unit.amount = converted.number;
      slot.unit = &unit;
      return qel::_col_write(column, static_cast<char*>(row) + column->offset, &slot);
    }
    default:
      // The remaining types are stored as 32-bit integers, rounded and held within range.
      slot.integer = column_texts_whole(converted.number);
      return qel::col_write(column, row, &slot);
  }
}

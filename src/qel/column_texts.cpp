// Columns read and written as texts.
#include "src/qel/column_texts.h"

#include <cstdio>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/qel_values.h"
#include "src/qel/column_read.h"
#include "src/qel/column_write.h"

void column_text_get(const DbColumn* column, const void* row, char* value, int size) {
  const std::size_t room = static_cast<std::size_t>(size);
  if (column->type == 1 || column->type == 61) {
    std::vector<char> text(static_cast<std::size_t>(column->length) + 1, '\0');
    rval slot{};
    slot.text = text.data();
    col_read(column, row, &slot);
    copy_text(value, room, text.data());
    return;
  }
  money_rec amount{};
  rval slot{};
  slot.money = &amount;
  col_read(column, row, &slot);
  if (column->type == 5 || column->type == 60) std::snprintf(value, room, "%g", slot.real);
  else if (column->type == 6 || column->type == 12) std::snprintf(value, room, "%g", amount.amount);
  else std::snprintf(value, room, "%d", slot.integer);
}

int column_text_put(const DbColumn* column, void* row, const char* value) {
  qelval converted;
  strtoqelval(value, column->type, &converted);
  return col_write(column, row, &converted);
}

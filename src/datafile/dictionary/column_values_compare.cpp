// Comparing and checking column values, and whether rows differ.
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/column_values_internal.h"

using namespace column_values_detail;

namespace {
// Orders two values of a column, tests whether typed text suits a column, and tells whether two
// packed rows differ. ColumnCompare is handed pointers to the values themselves, while
// ColumnDiffers is handed whole rows and adds the column's offset, so the two cannot share
// arguments. RowColumnsDiffer runs ColumnDiffers over one column or the whole table. The value
// check answers -1 for accepted and 0 for refused; the difference tests answer 1 or 0.
constexpr int LONGEST_TEXT_COMPARED = 1000;
constexpr int DATE_TEXT_LENGTH = 8;

int sign_of(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

std::string upper(std::string text) {
  s_upcase(text.data(), text.c_str(), static_cast<int>(text.size()) + 1);
  return text;
}

bool text_type(int type) {
  return type == dbtype::text || type == dbtype::number_text || type == dbtype::day_text ||
         type == dbtype::time_text || type == dbtype::date_text;
}
}  // namespace

int ColumnCompare(const DbColumn* column, const void* a, const void* b, int decimals, int case_flag) {
  switch (column->type) {
    case dbtype::text:
    case dbtype::day_text: {
      // Both values are read up to their NUL with no length limit, so a free-length value must be
      // terminated.
      if (column->free_length && case_flag)
        return _scomp(static_cast<const char*>(a), static_cast<const char*>(b));
      std::string ta = text_of(a, column->length), tb = text_of(b, column->length);
      if (case_flag == 0) ta = upper(ta), tb = upper(tb);
      return _scomp(ta.c_str(), tb.c_str());
    }
    case dbtype::int32:
    case dbtype::day:
    case dbtype::time:
    case dbtype::int32_item:
      // Subtracting as doubles avoids int32 overflow: 2000000000 against -2000000000 gives
      // 4000000000, and the sign stays right.
      return sign_of(static_cast<double>(int32_of(a)) - static_cast<double>(int32_of(b)));
    case dbtype::real:
      if (decimals == -1) return sign_of(double_of(a) - double_of(b));
      // Both sides are rounded before subtracting, so with 2 decimals 1.001 and 1.004 compare
      // equal; -1 above compares the full values.
      return sign_of(vemoround(double_of(a), decimals, 0) - vemoround(double_of(b), decimals, 0));
    case dbtype::date_text:
      return sign_of(static_cast<double>(datchk(text_of(a, column->length).c_str())) -
                     static_cast<double>(datchk(text_of(b, column->length).c_str())));
    default:
      return 0;
  }
}

int CheckColumnValue(const DbColumn* column, const char* text, int flag) {
  const char* value = text ? text : "";
  const char* refusal = nullptr;
  switch (column->type) {
    case dbtype::text:
      if (clplen(value) > column->length) refusal = "too_many_characters";
      break;
    case dbtype::int32:
    case dbtype::int32_item: {
      double number = 0;
      if (numchk(value, &number, 0) < 0) refusal = "too_many_dec";
      break;
    }
    case dbtype::real:
      if (const char* error = numval(value, nullptr)) {
        if (flag) show_invalid_number(error);
        return 0;
      }
      break;
    case dbtype::day:
    case dbtype::day_text:
    case dbtype::date_text: {
      // Only the first 8 characters are judged, so 31/12/2024 reaches datchk as 31/12/20.
      const std::string date(value, strnlen(value, DATE_TEXT_LENGTH));
      if (datchk(date.c_str()) < 0) refusal = "invalid_date";
      break;
    }
    default:
      if (flag) fpopmsg("cannot_valid_dbtype", value, 0);
      return 0;
  }
  if (!refusal) return -1;
  if (flag) fpopmsg(refusal, 0);
  return 0;
}

int ColumnDiffers(const DbColumn* column, const void* row_a, const void* row_b) {
  const char* a = static_cast<const char*>(row_a) + column->offset;
  const char* b = static_cast<const char*>(row_b) + column->offset;
  const std::size_t length = static_cast<std::size_t>(column->length);
  // Equal bytes settle the question for any type. Unequal bytes settle it for non-text types too,
  // but texts may differ only behind their NUL: AB, NUL, x and AB, NUL, y are the same text.
  if (std::memcmp(a, b, length) == 0) return 0;
  if (!text_type(column->type)) return 1;
  if (column->free_length) return std::strcmp(a, b) != 0;
  if (column->length > LONGEST_TEXT_COMPARED) return 1;
  return text_of(a, column->length) != text_of(b, column->length);
}

int RowColumnsDiffer(const DbTable* table, int index, const void* row_a, const void* row_b) {
  const int count = static_cast<int>(table->columns.size());
  if (index >= 0) return index < count ? ColumnDiffers(&table->columns[index], row_a, row_b) : 0;
  // Equal records need no column loop. Unequal ones still do, because bytes behind a text's NUL
  // may be all that changed.
  if (std::memcmp(row_a, row_b, static_cast<std::size_t>(table->record_length)) == 0) return 0;
  for (const DbColumn& column : table->columns)
    if (ColumnDiffers(&column, row_a, row_b)) return 1;
  return 0;
}

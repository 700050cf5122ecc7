// Column values of dictionary tables as the charge engine's typed values, a
// single column looked up by key, and two texts joined.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/dictionary/dictionary_access.h"
#include "src/charges/engine_memory.h"
#include "src/charges/token_value.h"
#include "src/qel/column_read.h"

namespace {

// Turns stored column bytes into typed values, choosing the value type by the column's dictionary
// type number. CGLookUpColumn opens a table, reads one row by key 1, passes it to CGColumnValue
// and closes the table again. A missing row pointer, column or type mapping leaves the value
// undefined, while a failed lookup or a join of non-texts gives an error value with one of the
// codes below. Texts are placed in blocks of their own from CGAlloc, so they outlive the row
// buffer.
constexpr int not_texts = -11;
constexpr int not_found = -1;

// A date read as its day, month and two-digit year again, as the engine
// compares dates.
std::int32_t two_digit_year_day(std::int32_t day) {
  int d = 0, m = 0, y = 0;
  if (datetodmy(day, &d, &m, &y) < 0) return 0;
  char text[16];
  // The century is dropped here and chosen again by datchk: 7 March 1924 and 7 March 2024 both
  // become "07/03/24" and so end as the same day.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d, m, y % 100);
  return static_cast<std::int32_t>(datchk(text));
}

// A negative length takes the whole text; otherwise the result has exactly that length. "ABCDE"
// with 3 gives "ABC", "AB" with 4 gives "AB" and two blanks, and null counts as empty.
std::string part_of(const char* text, int length) {
  if (!text) text = "";
  if (length < 0) return text;
  std::string part(text, strnlen(text, static_cast<std::size_t>(length)));
  part.resize(static_cast<std::size_t>(length), ' ');
  return part;
}

}  // namespace

void CGColumnValue(TokenValue* value, const DbTable* description, const char* column_name, const char* row) {
  // Set before any check, so that each early return and the default case leave a defined "no
  // value" behind.
  CGSetUndefined(value);
  if (!row || !description || !column_name) return;
  std::string name = column_name;
  // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  const DbColumn* column = db_findcol(description, name.c_str());
  if (!column) return;
  qel::rval slot{};
  switch (column->type) {
    case 1: {
      char* text = static_cast<char*>(CGAlloc(static_cast<std::size_t>(column->length) + 1, 1));
      slot.text = text;
      qel::col_read(column, row, &slot);
      tv_set_text(*value, text);
      return;
    }
    case 2: case 50:
      qel::col_read(column, row, &slot);
      // Whatever nonzero number is stored, true is normalised to -1.
      tv_set_integer(*value, tvtype::boolean, slot.integer ? -1 : 0);
      return;
    case 3: case 4: case 9: case 10: case 11: case 51: case 52: case 58: case 59:
      qel::col_read(column, row, &slot);
      tv_set_number(*value, slot.integer);
      return;
    case 5: case 60:
      qel::col_read(column, row, &slot);
      tv_set_number(*value, slot.real);
      return;
    case 6: case 12: {  // the amount alone: a charge value carries no currency or unit
      double amount = 0;
      db_col_read(column, row, &amount);
      tv_set_number(*value, amount);
      return;
    }
    case 7: case 8: case 54: case 55: case 56: case 57:
      qel::col_read(column, row, &slot);
      tv_set_integer(*value, tvtype::date, slot.integer);
      return;
    case 53:
      qel::col_read(column, row, &slot);
      tv_set_integer(*value, tvtype::date, two_digit_year_day(slot.integer));
      return;
    default:
      return;
  }
}

void CGLookUpColumn(TokenValue* value, const char* table_name, const char* column_name, const char*,
                    const char* key) {
  char* row = nullptr;
  DbTable* description = nullptr;
  const int handle = CGOpenDictTable(table_name, &row, &description);
  if (handle < 0) {
    tv_set_integer(*value, tvtype::error, not_found);
    return;
  }
  // A row that is found but lacks the column gives undefined, not the error value.
  if (CGReadDictRow(handle, 1, key, row, description))
    CGColumnValue(value, description, column_name, row);
  else
    tv_set_integer(*value, tvtype::error, not_found);
  // Closing frees the row buffer, so the value has to be taken from it first.
  CGCloseDictTable(handle, description, row);
}

void CGJoinStrings(TokenValue* value, const TokenValue* first, const TokenValue* second, int first_length,
                   int second_length) {
  if (first->type != tvtype::text || second->type != tvtype::text) {
    tv_set_integer(*value, tvtype::error, not_texts);
    return;
  }
  // Both inputs are read in full before value is written.
  const std::string joined = part_of(tv_text(*first), first_length) + part_of(tv_text(*second), second_length);
  char* text = static_cast<char*>(CGAlloc(joined.size() + 1, 1));
  std::memcpy(text, joined.c_str(), joined.size() + 1);
  tv_set_text(*value, text);
}

// Integer and day-text columns of browses, each read by its column's routine.
#include "src/audit/browse/number_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/screen/browse.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Shows integers and day numbers in a browse through one display routine per column. The two
// public functions pass place, type and width to add, which stores them under the column number
// and registers the routine that reads that slot. The slots are shared, so setting up another
// browse overwrites them.
constexpr int kMaxDayText = 20;

// The place and kind of each column of the browse being set up.
struct ValueColumn {
  int offset;
  int type;
  int width;
};
ValueColumn value_columns[BROWSE_NUMBER_COLUMNS];

template <int Column>
void value_column(char* text, char* row) {
  const ValueColumn& c = value_columns[Column];
  if (c.type == dbtype::day_text) {
    // Takes at most 20 characters into 21 zeroed bytes, so atol meets a terminator.
    char digits[kMaxDayText + 1] = {};
    std::memcpy(digits, row + c.offset, static_cast<std::size_t>(std::min(c.width, kMaxDayText)));
    DayToText(text, std::atol(digits));
    return;
  }
  long value = 0;
  if (c.type == dbtype::int16) {
    std::int16_t v = 0;
    // Copied rather than cast, since the offset need not be aligned for an integer.
    std::memcpy(&v, row + c.offset, sizeof v);
    value = v;
  } else {
    std::int32_t v = 0;
    std::memcpy(&v, row + c.offset, sizeof v);
    value = v;
  }
  // The width is a minimum: in width 2, 7 gets a blank before it and 12345 is written in full.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%*ld", c.width, value);
}

template <std::size_t... Columns>
constexpr auto value_routines(std::index_sequence<Columns...>) {
  return std::to_array<BrowseFormat>({value_column<static_cast<int>(Columns)>...});
}
constexpr auto kRoutines = value_routines(std::make_index_sequence<BROWSE_NUMBER_COLUMNS>());

void add(int column, const char* heading, const ValueColumn& value, int width) {
  // Numbers outside 1 to 19 are ignored, which keeps the slot index in range.
  if (column < 1 || column >= BROWSE_NUMBER_COLUMNS) return;
  value_columns[column] = value;
  BrFormat(column, heading, 'S', width, 0, nullptr, 0);
  brfmtfld(column, kRoutines[static_cast<std::size_t>(column)]);
}

}  // namespace

void BrIntegerColumn(int column, const char* heading, int offset, int type, int width) {
  add(column, heading, {offset, type, width}, width);
}

void BrDayTextColumn(int column, const char* heading, int offset, int length) {
  constexpr int kDateWidth = 8;
  add(column, heading, {offset, dbtype::day_text, length}, kDateWidth);
}

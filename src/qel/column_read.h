// Report-language values read from the columns of a row: the value slot a
// column is read into, and the amount records of money and unit columns.
#pragma once

#include <cstdint>

struct DbColumn;

// The report language's 8-byte value holder: a number held in itself, or
// the address of the storage of a text, money or unit value.
union rval {
  std::int32_t integer;  // integers, flags, day numbers, times, durations
  double real;
  char* text;            // a buffer of the column's length + 1
  struct money_rec* money;
  struct unit_rec* unit;
};
static_assert(sizeof(rval) == 8);

// The value of a money column (type 6) and of a unit column (type 12).
struct money_rec {
  double amount;
};
struct unit_rec {
  double amount;
};

// Reads the column of the row into the slot by the column's type code:
// texts (1, 61) into the buffer the slot points to; flags (2, 50), integers
// (3, 51, 52, number texts 4), day numbers (7, 54-57, day-number texts 8,
// date texts 53), times and durations (9, 11, 58, 59, time texts 10) as an
// integer; doubles (5, 60) as a double; money and unit columns into the
// amount of the record the slot points to. Any other type is an internal
// error ("col_read") and leaves the slot alone.
void col_read(const DbColumn* column, const void* row, rval* slot);

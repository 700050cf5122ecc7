// Columns of table rows read into report values: every column type of the
// data dictionary, and money and unit columns with their companion columns
// (currency code and type; unit code and decimals override), of the same
// row or of a row of another table reached by a key.
#pragma once

#include "src/qel/eval/values.h"

struct DbColumn;

namespace qel {

// Reads the column of the row into the slot by its type: texts (1, 61) into
// the buffer the slot points to (the column's width + 1); integers, dates,
// times and durations as 32-bit values and doubles in the slot; money (6)
// and unit (12) columns into the record the slot points to. Any other type
// is an internal error ("col_read"); nothing is read.
void col_read(const DbColumn* column, const void* row, rval* slot);
// A money column: amount, currency (the base currency unless a companion
// names one) and currency type (the default of the link's module and
// transaction type unless a companion names one).
void moneycol_read(const DbColumn* column, const void* row, money_rec* money);
// A unit column: amount, unit code and decimals (override, else the unit's
// own, else the column's default). 1 when read, 0 when the linked row is
// missing (no unit, decimals -1). An override that is no digit ends the run.
int unitcol_read(const DbColumn* column, const void* row, unit_rec* unit);

}  // namespace qel

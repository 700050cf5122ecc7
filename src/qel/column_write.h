// Report values written into the columns of table rows: every column type
// of the data dictionary, and money and unit columns with their companion
// columns.
#pragma once

#include "src/qel/eval/values.h"

struct DbColumn;

namespace qel {

// Writes the slot into the column of the row by its type; money and unit
// columns also write their companion columns of the same row (a companion
// in another table ends the run). 1 when written, 0 for a column type it
// does not know (an internal error, "_col_write").
int col_write(const DbColumn* column, void* row, const rval* slot);
// Writes the slot at a place (in a row or a key buffer) without companion
// columns: money and unit columns take the amount only.
int _col_write(const DbColumn* column, void* place, const rval* slot);

}  // namespace qel

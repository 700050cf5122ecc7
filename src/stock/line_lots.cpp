// Lot rows of order lines.
#include "src/stock/line_lots.h"

#include "src/datafile/prefix_delete.h"

void line_lots_delete(const char* line_key) { TableDeleteByPrefix("OPFILESDD", "oplott.m", line_key, 14); }

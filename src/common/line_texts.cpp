// Extended texts of order lines.
#include "src/common/line_texts.h"

#include "src/datafile/prefix_delete.h"

void opxtxt_delete_all(const char* line_key) { TableDeleteByPrefix("OPFILESDD", "opxtxt.m", line_key, 14); }

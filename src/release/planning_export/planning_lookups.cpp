// The look-ups of the planning ranges.
#include "src/release/planning_export/planning_lookups.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/traced/lot_tables.h"

// Pads the code to ten characters as the starting key of a browse over the product groups, which
// works on a local row. The code is overwritten from that row only after the accept key, so
// leaving the browse otherwise keeps the caller's text.
int product_group_lookup(char* code) {
  stkpg_rec row{};
  std::snprintf(row.group, sizeof row.group, "%-10.10s", code);
  browse_column(1, "product_group", 10, row.group);
  browse_column(2, "description", 30, row.description);
  brmsg(1, fmsg("browse_list_1", 0));
  BrTitle(fmsg("select_pg", 0));
  browse(2, FileHandle(stkpg_file, 1), row.group, sizeof row.group, 1, reinterpret_cast<char*>(&row),
         static_cast<int>(sizeof row));
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(code, 11, "%.10s", row.group);
  return -1;
}

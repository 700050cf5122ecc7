// The look-up of warehouses.
#include "src/stock/browses/warehouse_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/stock/browses/stock_browse_rules.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

// Browses the warehouse table on a copy of the caller's row and copies it back only after F9. Both
// entry points set or clear the branch restriction first, because warehouse_browse_filter reads it
// while the rows are listed. The filter and the branch column are added together, so with the
// branch filter off a branch passed in has no effect.
int warehouse_browse_run(int handle, const char* start_code, stkwh_rec* row) {
  ScopedApp app("st", "stock_browse");
  stkwh_rec shown = *row;
  const std::string code = fmsg("warehouse", 0), branch = fmsg("branch_mc", 0), description = fmsg("description", 0);
  int at = 1;
  BrFormat(at++, code.c_str(), 'S', 3, 0, shown.warehouse, 0);
  if (branch_filter_on()) {
    BrFormat(at, branch.c_str(), 'S', 2, 0, shown.warehouse, 0);
    brfmtfld(at++, branch_column_text);
    BrSelrec(warehouse_browse_filter, 0);
  }
  BrFormat(at, description.c_str(), 'S', 21, 0, shown.description, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", start_code ? start_code : "");
  // Here at is the last column used, not the next free one, so it is passed as it stands: 2
  // without the branch column, 3 with it.
  browse(at, handle, key, 4, 1, reinterpret_cast<char*>(&shown), int(sizeof shown));
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return -1;
}

}  // namespace

int warehouse_browse(int handle, const char* start_code, stkwh_rec* row) {
  set_branch_restriction("");
  return warehouse_browse_run(handle, start_code, row);
}

int warehouse_branch_browse(int handle, const char* start_code, stkwh_rec* row, const char* branch) {
  // A refused user returns before the restriction is touched.
  if (!stock_browse_guard()) return 0;
  set_branch_restriction(branch);
  return warehouse_browse_run(handle, start_code, row);
}

// The look-up window over the nominal short codes.
#include "src/nominal/short_code_browse.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/common/browses/browse_columns.h"
#include "src/nominal/nominal_rows.h"

// Puts the start key into a local row, which the browse fills in place with the row it stands on.
// Only got key 9 copies the 14-character key back; any other key leaves start_code as it came.
int short_code_browse(int handle, char* start_code) {
  nlcode_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-14.14s", start_code);
  browse_column(1, "short_code", 10, row.key);
  browse_column(2, "description", 24, row.description);
  BrTitle(fmsg("short_codes", 0));
  browse(2, handle, row.key, 14, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  const int got_key = *Getgotkey();
  if (got_key == 9) std::snprintf(start_code, 15, "%.14s", row.key);
  return got_key;
}

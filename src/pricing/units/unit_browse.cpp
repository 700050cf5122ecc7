// The browse window over the unit table stunitd.m.
#include "src/pricing/units/unit_browse.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/browse.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/access/file_open.h"

// Binds one row to the column formats, runs the browse over the unit table from the given code and
// reads the function key to see how it ended. The formats point into that row, so they are set
// before the browse and the row must live until it returns. A table that cannot be opened answers
// 0 without a window.
int unit_browse(char* unit, int tag_limit) {
  const int handle = FileHandle(stunitd_file, 1);
  if (handle < 0) return 0;
  unit_rec row{};
  const std::string code_heading = fmsg("unit_code", 0), short_heading = fmsg("description", 0),
                    long_heading = fmsg("long_description", 0),
                    decimals_heading = fmsg("no_of_decs", 0);
  BrTitle(fmsg("unit_browse", 0));
  BrFormat(1, code_heading.c_str(), 'S', 7, 0, row.unit_code, 0);
  BrFormat(2, short_heading.c_str(), 'S', 11, 0, row.description, 0);
  BrFormat(3, long_heading.c_str(), 'S', 31, 0, row.long_description, 0);
  BrFormat(4, decimals_heading.c_str(), 'S', 1, 0, row.no_of_decs, 0);
  if (tag_limit) BrSelect(0, tag_limit, 0, 0);
  char key[121] = {};
  // A null unit starts the browse from a blank key.
  std::snprintf(key, sizeof key, "%-6.6s", unit ? unit : "");
  browse(4, handle, key, 8, 1, reinterpret_cast<char*>(&row), sizeof row);
  if (*Getfnkey() != 9) return 0;
  if (!tag_limit && unit) std::snprintf(unit, 7, "%-6.6s", row.unit_code);
  return 1;
}

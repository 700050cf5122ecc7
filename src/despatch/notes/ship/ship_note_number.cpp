// The ship-note number series of the ship departments.
#include "src/despatch/notes/ship/ship_note_number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/series_records.h"

// Draws the next number of a department's series: reads its record, adds one, stores the result
// and only then hands it out. A failed store therefore leaves the destination untouched.
int next_ship_note_no(char* destination, const char* department) {
  PathTable sysdir(sysdir_path(), 2);
  sysdir_rec row{};
  const std::string name = "LASTSHNO" + std::string(department ? department : "").substr(0, 2);
  if (!read_number_series(sysdir.handle(), name, row, "ship_key_locked", "ship_key_missing"))
    return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
  const double last = std::strtod(row.value, nullptr);
  // 41 gives "0000000042"; 9999999999, a negative value or text that is no number gives 1.
  const double next = last >= 0 && last < ship_note_number_max ? last + 1 : 1;
  char number[32];
  std::snprintf(number, sizeof number, "%010.0f", next);
  // Clears the whole field so nothing of the old value stays behind the new one in the stored row.
  std::memset(row.value, 0, sizeof row.value);
  std::snprintf(row.value, sizeof row.value, "%s", number);
  if (ARewrite(sysdir.handle(), &row, sizeof row, 1) < 0) return -1;
  std::snprintf(destination, 11, "%.10s", number);
  return 1;
}

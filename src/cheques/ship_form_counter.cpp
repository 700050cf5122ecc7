// The ship-form counters of the ship departments.
#include "src/cheques/ship_form_counter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/sysrec.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/series_records.h"

bool ship_form_counter_set(const char* department, const char* number) {
  PathTable sysdir(sysdir_path(), 2);
  sysdir_rec row{};
  // Only the first two characters of the department count: "ABC" gives "LASTSHFMAB", a null
  // department the bare "LASTSHFM".
  const std::string name = "LASTSHFM" + std::string(department ? department : "").substr(0, 2);
  if (!read_number_series(sysdir.handle(), name, row, "system_key_locked", "system_key_missing")) return false;
  // Cleared first, because the whole record is written back and a longer old number would leave
  // its tail behind the new one.
  std::memset(row.value, 0, sizeof row.value);
  std::snprintf(row.value, sizeof row.value, "%s", number);
  return ARewrite(sysdir.handle(), &row, sizeof row, 1) >= 0;
}

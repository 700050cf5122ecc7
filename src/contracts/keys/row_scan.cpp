// Passes over the rows of a contract table by key prefix.
#include "src/contracts/keys/row_scan.h"

#include <cstdio>
#include <cstring>

#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

bool RowMatches(const void* row, std::initializer_list<RowFilter> filters) {
  const char* bytes = static_cast<const char*>(row);
  for (const RowFilter& filter : filters) {
    if (filter.optional && (!filter.value || !*filter.value)) continue;
    const std::size_t width = static_cast<std::size_t>(filter.width);
    const std::string stored(bytes + filter.offset, strnlen(bytes + filter.offset, width));
    if (fit_text(stored.c_str(), filter.width) != fit_text(filter.value, filter.width)) return false;
  }
  return true;
}

int ScanNext(const RowScan& scan, const std::string& start_key, std::initializer_list<RowFilter> filters,
             void* row, int* first) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", start_key.c_str());
  // A table that fails is never taken for the end of the scan; a company
  // without the table has none of its rows to scan.
  const auto found = [&](int result) {
    return optional_file_row_or_stop(result, scan.file, scan.instance, FileName(scan.file));
  };
  if (*first) {
    *first = 0;
    // The start key places the table; on a row of that very key a scan that
    // wants it steps back before it.
    if (found(FileFindKey(scan.file, scan.instance, "D", scan.key_no, key)) && scan.back_on_exact)
      found(FileFindKey(scan.file, scan.instance, "P", scan.key_no, key));
  }
  if (found(FileRead(scan.file, scan.instance, scan.mode, scan.key_no, key, 0, row, 0)) && RowMatches(row, filters))
    return 1;
  *first = 1;
  return 0;
}

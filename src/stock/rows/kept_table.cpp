// Stock tables kept open for the run.
#include "src/stock/rows/kept_table.h"

#include "platform/core/run/paths.h"
#include "src/datafile/access/file_open.h"

// Gives back the caller's handle while it is 0 or more, and otherwise opens the table into that
// same variable and sets a watch on it.
int KeptTable(int* handle, const char* directory_key, const char* table, const char* routine) {
  if (*handle >= 0) return *handle;
  AOpen(buildpath(directory_key, table), table, 2, handle, 0, 0);
  if (*handle < 0) return *handle = -1;
  // The watch gets the variable's address, not its value, so the variable must live as long as the
  // watch, as a file-level handle does.
  WatchHandleClose(handle, routine);
  return *handle;
}

int KeptStockTable(int* handle, const char* table, const char* routine) {
  return KeptTable(handle, "STFILESDD", table, routine);
}

// Shared handles of cencur.m and cerate.m, kept for the run.
#include "src/pricing/currency/currency_handles.h"

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"

namespace {

int handle_operation(int& handle, const char* table, int operation, int argument) {
  switch (operation) {
    case 1: {
      const std::string path = std::string(SysKeyValue("CEFILESDD", "11")) + "/" + table;
      int opened = -1;
      // A handle not open takes a failed open's status, which the table
      // calls answer again: a table that failed is no table without rows.
      if (AOpen(path.c_str(), nullptr, argument, &opened, 0, 0) >= 0 || handle < 0) handle = opened;
      break;
    }
    case 2:
      if (handle >= 0) dbi_close(handle, 0);
      handle = -1;
      break;
    case 4:
      handle = argument;
      break;
    default:
      break;
  }
  return handle;
}

}  // namespace

int currency_file(int operation, int argument) {
  static int handle = -1;
  if (CurrencyCodeTables()) return handle;
  return handle_operation(handle, "cencur.m", operation, argument);
}

int rate_file(int operation, int argument) {
  static int handle = -1;
  return handle_operation(handle, "cerate.m", operation, argument);
}

// The shared customer table handle.
#include "src/common/customer_table.h"

#include <string>

#include "platform/core/dbi.h"
#include "platform/core/paths.h"
#include "platform/globals/globals.h"
#include "src/datafile/file_open.h"
#include "src/datafile/syskey_getters.h"
#include "src/salesledger/slcust_table.h"

int slcust_file(int command, int value) {
  static int handle = -1;
  static std::string path;
  switch (command) {
    case 1: {
      if (path.empty()) {
        char joined[1024];
        path = evalpath(joined, SLFilesDir(), slcust_table);
      }
      int opened = -1;
      if (AOpen(path.c_str(), nullptr, value, &opened, 1, 0) >= 0 && opened >= 0)
        handle = opened;
      else
        handle = -1;
      break;
    }
    case 2:
      // A close while closed closes nothing: handle -1 would close every
      // table of the run.
      *Geterrcode() = handle >= 0 ? dbi_close(handle, 0) : 0;
      handle = -1;
      break;
    case 4:
      handle = value;
      break;
    default:
      break;
  }
  return handle;
}

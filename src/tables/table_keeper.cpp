// The commands of a single-handle keeper.
#include "src/tables/table_keeper.h"

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"

int table_keeper(TableKeeper& keeper, int command, int value) {
  if (keeper.handle < 0) {
    char joined[PATH_TEXT_SIZE];
    keeper.path = evalpath(joined, keeper.directory(), keeper.table);
  }
  switch (command) {
    case 1: {
      int opened = -1;
      keeper.handle = AOpen(keeper.path.c_str(), nullptr, value, &opened, 1, 0) >= 0 && opened >= 0 ? opened : -1;
      break;
    }
    case 2:
      // A close while closed closes nothing: handle -1 would close every
      // table of the run.
      *Geterrcode() = keeper.handle >= 0 ? dbi_close(keeper.handle, 0) : 0;
      keeper.handle = -1;
      break;
    case 4:
      keeper.handle = value;
      break;
    default:
      break;
  }
  return keeper.handle;
}

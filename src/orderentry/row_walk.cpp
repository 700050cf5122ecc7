// The start of a walk over rows that share a key's leading part.
#include "src/orderentry/row_walk.h"

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

bool walk_placed(int handle, char* key) {
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  *Geterrcode() = status;
  return status >= 0 || dbstatus::no_row(status);
}

// The start of a walk over rows that share a key's leading part.
#include "src/orderentry/row_walk.h"

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

bool no_row(int status) { return status == dbstatus::missing || status == dbstatus::end_of_file; }

bool walk_placed(int handle, char* key) {
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  *Geterrcode() = status;
  return status >= 0 || no_row(status);
}

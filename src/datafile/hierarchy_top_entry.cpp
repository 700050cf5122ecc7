// Whether a row of a code hierarchy table is a top hierarchy.
#include "src/datafile/hierarchy_top_entry.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

int IsTopHierarchyEntry(int handle, const hier_row* row) {
  for (int i = 0; i < hier_code_length; ++i)
    if (row->parent[i] != ' ' && row->parent[i] != 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", row->member);
  hier_row read{};
  // Positions on the code; a failed table reads nothing after it (the status
  // code says why).
  const int positioned = ARead(handle, readmode::exact, key, 2, lockflag::none, &read, sizeof read);
  if (positioned < 0 && positioned != dbstatus::missing) return -1;
  if (ARead(handle, readmode::next, key, 2, lockflag::none, &read, sizeof read) < 0) return -1;
  return std::strncmp(read.member, row->member, hier_code_length) == 0 ? 0 : -1;
}

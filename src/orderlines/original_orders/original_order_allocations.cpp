// Moving a line's stock allocations to another line.
#include "src/orderlines/original_orders/original_order_allocations.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/globals/status.h"
#include "src/datafile/directory/path_table.h"
#include "src/stock/queues/queue_records.h"


void move_line_allocations(const char* old_line_key, const char* new_line_key) {
  if (std::strncmp(old_line_key, new_line_key, 14) == 0) return;
  PathTable allocations(buildpath("STFILESDD", "stalloc.m"), 2);
  if (allocations.handle() < 0) return;
  const int handle = allocations.handle();
  char reference[16];
  std::snprintf(reference, sizeof reference, "%-1.1s%-14.14s", "S", old_line_key);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", reference);
    stalloc_rec row{};
    if (dbi_read(handle, readmode::exact, key, 2, lockflag::none, &row, sizeof row) < 0) return;
    stalloc_rec moved = row;
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%-14.14s", new_line_key);
    std::memcpy(moved.alloc_ref + 1, line_key, 14);
    if (dbi_write(handle, &moved, sizeof moved, 0) < 0) {
      const std::string shown(row.queue_key, strnlen(row.queue_key, sizeof row.queue_key));
      aborterr(fmsg("ch_oo_aloc_fail", (shown + reference).c_str(), 0));
    }
    // The old row is still the first of its reference.
    std::snprintf(key, sizeof key, "%s", reference);
    if (dbi_read(handle, readmode::exact, key, 2, lockflag::lock, &row, sizeof row) < 0 || dbi_erase(handle, 0) < 0)
      return;
  }
}

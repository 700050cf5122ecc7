// Moving a line's stock allocations to another line.
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/original_orders/original_order_allocations.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_wait.h"
#include "src/stock/queues/queue_records.h"

namespace {

constexpr int by_reference = 2;  // key 2: "S" and the line key

std::string shown_row(const stalloc_rec& row) {
  return std::string(row.queue_key, strnlen(row.queue_key, sizeof row.queue_key)) +
         std::string(row.alloc_ref, strnlen(row.alloc_ref, sizeof row.alloc_ref));
}

}  // namespace

bool move_line_allocations(const char* old_line_key, const char* new_line_key, bool operator_present) {
  if (std::strncmp(old_line_key, new_line_key, 14) == 0) return true;
  PathTable allocations(buildpath("STFILESDD", "stalloc.m"), 2);
  if (allocations.handle() < 0)  // a company without the table has no allocation rows
    return *Geterrcode() == dbstatus::missing || document_failed("the stock allocation table could not be opened");
  const int handle = allocations.handle();
  char reference[16];
  std::snprintf(reference, sizeof reference, "%-1.1s%-14.14s", "S", old_line_key);
  const RowWait held{"record_locked", reference, std::string("stock allocation of ") + reference, operator_present};
  for (;;) {
    // The first row of the old line, held until it is erased.
    stalloc_rec row{};
    const int found = read_while_held(held, [&] {
      char key[121];
      std::snprintf(key, sizeof key, "%s", reference);
      return ARead(handle, readmode::exact, key, by_reference, lockflag::lock, &row, sizeof row);
    });
    if (found == dbstatus::missing || found == dbstatus::end_of_file) return true;
    if (found < 0) return document_failed(std::string("the stock allocations of ") + reference + " could not be read");
    stalloc_rec moved = row;
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%-14.14s", new_line_key);
    std::memcpy(moved.alloc_ref + 1, line_key, 14);
    if (AWrite(handle, &moved, sizeof moved, 0) < 0) return document_failed(fmsg("ch_oo_aloc_fail", shown_row(row).c_str(), 0));
    // The write moved the handle: the old row, still the first of its
    // reference, is made current again before it is erased.
    char key[121];
    std::snprintf(key, sizeof key, "%s", reference);
    stalloc_rec again{};
    if (ARead(handle, readmode::exact, key, by_reference, lockflag::lock, &again, sizeof again) < 0 ||
        std::memcmp(again.queue_key, row.queue_key, sizeof row.queue_key) != 0 || AErase(handle) < 0)
      return document_failed(std::string("the stock allocation ") + shown_row(row) + " could not be erased from its old line");
  }
}

// Rows of the picking list of an order, and the report of an unexpected status.
#include "src/cyclor/oi/stock/oi_pick_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/despatch/picking/pick_row.h"

namespace {

constexpr int order_key = 2;
constexpr std::size_t order_offset = offsetof(oppick_rec, line_ref);
constexpr std::size_t status_offset = offsetof(oppick_rec, pick_status);
constexpr char cancelled = pick_status::finished;

std::string table_path(const char* directory) {
  std::string path = directory ? directory : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "oppick.m";
}

}  // namespace

int oi_read_next_locked(int handle, void* row) {
  LockWait wait("a picking-list row");
  for (;;) {
    char key[121] = "";
    const int status = dbi_read(handle, 2, key, order_key, 1, row, oppick_size);
    if (status != dbstatus::locked) return status;
    // Nobody to answer the pop-up, or a transaction open whose rows would
    // stay held as long as it stood: a bounded wait, asking nothing.
    if (!run_attended() || dbi_in_transaction()) {
      if (!wait.again()) return status;
      continue;
    }
    fpopmsg("list_locked", 0);
  }
}

void oi_mark_pick_rows(const char* order_no, const char* directory) {
  const int handle = dbi_open(table_path(directory).c_str(), 2, 0, 0);
  if (handle < 0) return;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  int status = dbi_read(handle, 1, order, order_key, 0, nullptr, 0);
  unsigned char row[oppick_size];
  while (!read_failed(status) && (status = oi_read_next_locked(handle, row)) >= 0) {
    if (std::memcmp(row + order_offset, order, 10) != 0) {
      dbi_unlock(handle, 0);
      break;
    }
    if (row[status_offset] == cancelled) {
      dbi_unlock(handle, 0);
      continue;
    }
    row[status_offset] = cancelled;
    if (!row_changed(dbi_rewrt(handle, row, oppick_size, 0), "picking list row")) break;
  }
  // A list row left unmarked fails the order's change.
  row_read(status, "picking list rows");
  dbi_close(handle, 0);
}

void oi_system_error(int status) {
  char code[16];
  std::snprintf(code, sizeof code, "%d", status);
  fpopmsg("system_error", code, 0);
}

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
#include "src/despatch/picking/pick_row_table.h"

namespace {

constexpr int order_key = 2;
constexpr std::size_t order_offset = offsetof(oppick_rec, line_ref);
constexpr std::size_t status_offset = offsetof(oppick_rec, pick_status);
constexpr char cancelled = pick_status::finished;

// Another user holds the row, or the whole table.
bool held(int status) { return status == dbstatus::locked || status == dbstatus::table_held; }

std::string table_path(const char* directory) {
  std::string path = directory ? directory : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "oppick.m";
}

}  // namespace

int oi_read_next_locked(int handle, const char* order, void* row) {
  auto* bytes = static_cast<unsigned char*>(row);
  for (;;) {
    // Found without lock: after the order's last row it is another order's,
    // which its user may hold. Only the order's own rows are locked, read
    // again by their own key (unique).
    char key[121] = "";
    int status = dbi_read(handle, readmode::next, key, order_key, lockflag::none, row, oppick_size);
    if (status < 0) return status;
    if (std::memcmp(bytes + order_offset, order, 10) != 0) return dbstatus::end_of_file;
    char own[pick_key_length + 1];
    std::memcpy(own, bytes, pick_key_length);
    own[pick_key_length] = '\0';
    LockWait wait("a picking-list row");
    while (held(status = dbi_read(handle, readmode::exact, own, 1, lockflag::lock, row, oppick_size))) {
      // Nobody to answer the pop-up, or a transaction open whose rows would
      // stay held as long as it stood: a bounded wait, asking nothing.
      if (!run_attended() || dbi_in_transaction()) {
        if (!wait.again()) return status;
        continue;
      }
      fpopmsg("list_locked", 0);
    }
    // Erased, or moved to another order, by its user meanwhile: not the
    // order's any more.
    if (dbstatus::no_row(status)) continue;
    if (status < 0) return status;
    if (std::memcmp(bytes + order_offset, order, 10) == 0) return status;
    dbi_unlock(handle, 0);
  }
}

void oi_mark_pick_rows(const char* order_no, const char* directory) {
  // A list another user holds whole is waited for within the run's bound.
  // No picking list: nothing to mark. One that cannot be opened fails the
  // order's change, as a row that cannot be read does.
  const std::string path = table_path(directory);
  LockWait wait("the picking list");
  int handle;
  while ((handle = dbi_open(path.c_str(), 2, 0, 0)) == dbstatus::table_held && wait.again()) {
  }
  if (handle < 0) {
    row_read(handle, "picking list");
    return;
  }
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  int status = dbi_read(handle, readmode::exact, order, order_key, lockflag::none, nullptr, 0);
  unsigned char row[oppick_size];
  while (!read_failed(status) && (status = oi_read_next_locked(handle, order, row)) >= 0) {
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

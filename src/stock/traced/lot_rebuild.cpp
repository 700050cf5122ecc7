// The lot table rebuilt from the lots the cost queues still use.
#include "src/stock/traced/lot_rebuild.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/traced/lot_tables.h"

namespace {

// The lots still in use are gathered in a work table, and lot rows not found there are then
// deleted. The path and the handle of that table are shared by the functions here: an empty path
// means no table was made, a handle of -1 that it is not open. Collect from each queue table first
// and rebuild once all collections have returned -1, because a lot missing from the work table
// loses its row.
std::string work_path;
int work_handle = -1;

int row_length() { return FileRecLen(stlot_file); }

}  // namespace

int LotWorkTable(int operation) {
  if (operation == lot_work::open && work_handle < 0) {
    if (work_path.empty()) {
      char name[32], path[512];
      std::snprintf(name, sizeof name, "lot%05d.t", uniqueno());
      work_path = evalpath(path, system_directory("WORKDD").c_str(), name);
      if (dbi_create(work_path.c_str(), 0, row_length(), 1, 0, 0, kLotKeyLength, 0, 0) < 0) {
        work_path.clear();
        return -1;
      }
    }
    // The path is kept when this open fails, so the next call tries the same table again instead
    // of creating another.
    work_handle = dbi_open(work_path.c_str(), 2, 0, 0);
    if (work_handle < 0) work_handle = -1;
  } else if (operation == lot_work::drop) {
    if (work_handle >= 0) dbi_close(work_handle, 0);
    work_handle = -1;
    if (!work_path.empty()) dbi_drop(work_path.c_str(), 0, 0);
    work_path.clear();
  }
  return work_handle;
}

int CollectUsedLots(int queue_handle) {
  const int work = LotWorkTable(lot_work::open);
  if (work < 0) return -1;
  std::vector<char> row(static_cast<std::size_t>(row_length()) + 1, '\0');
  char queue_key[121] = {};
  stque_rec queue{};
  // Every lot in use must be in the work table, or the rebuild would delete
  // it: any read or write that fails stops the collection.
  int status;
  for (int mode = readmode::first;
       (status = dbi_read(queue_handle, mode, queue_key, 1, lockflag::none, &queue, sizeof queue)) >= 0;
       mode = readmode::next) {
    char key[121];
    LotKey(key, queue.queue_key, queue.lot_no);
    if (!FileRead(stlot_file, 1, "D", 1, key, 0, row.data(), 0)) {
      // FileRead gives zero both for a missing row and for a failed read; the status tells them
      // apart. A queue record without a lot row has nothing to keep.
      if (read_failed(*Geterrcode())) return 0;
      continue;
    }
    // The look-up gets its own key copy and row buffer, so that row still holds the lot row for
    // the write below.
    char kept[121];
    std::memcpy(kept, key, sizeof kept);
    std::vector<char> present(row.size(), '\0');
    const int found = dbi_read(work, readmode::exact, kept, 1, lockflag::none, present.data(), row_length());
    if (found >= 0) continue;
    if (read_failed(found) || dbi_write(work, row.data(), row_length(), 0) < 0) return 0;
  }
  // The loop stops on any negative status, so the normal end of the queue table must be told from
  // a failure here.
  return read_failed(status) ? 0 : -1;
}

int RebuildLotTable() {
  const int work = LotWorkTable(lot_work::open);
  if (work < 0) return 0;
  bool done = true;
  {
    TransactionScope together;
    std::vector<char> row(static_cast<std::size_t>(row_length()) + 1, '\0');
    std::vector<char> used(row.size(), '\0');
    char key[121] = {};
    for (bool read = FileRead(stlot_file, 2, "F", 1, key, 1, row.data(), 0); read && done;
         read = FileRead(stlot_file, 2, "N", 1, key, 1, row.data(), 0)) {
      char wanted[121] = {};
      std::memcpy(wanted, row.data(), kLotKeyLength);
      if (dbi_read(work, readmode::exact, wanted, 1, lockflag::none, used.data(), row_length()) >= 0) {
        FileUnlock(stlot_file, 2);
        continue;
      }
      done = FileDelete(stlot_file, 2) != 0;
    }
    // After a failed delete the loop reads once more before it stops, so this status belongs to
    // that read; the failure itself is kept in done.
    const int status = *Geterrcode();
    done = done && (status >= 0 || status == dbstatus::end_of_file || status == dbstatus::missing);
    if (done) done = together.commit();
  }
  // The work table goes on failure as well, so another attempt has to collect the used lots again.
  LotWorkTable(lot_work::drop);
  return done ? -1 : 0;
}

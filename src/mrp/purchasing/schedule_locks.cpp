// Holding the purchase-schedule rows of a call-off.
#include "src/mrp/purchasing/schedule_locks.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"

namespace {

constexpr int schedule_lock_instance = 2;

// 0 held; the missing code when the row has gone; schedule_locked_code
// when another user still holds it after the bounded wait. The call-off
// runs inside the caller's transaction, so neither mode asks the operator
// or waits without end: the caller tells the code after its rollback. A
// table that fails is no missing row: the run ends naming it, the caller's
// transaction rolled back with it.
int schedule_lock_row(int file, const void* row, std::size_t key_width, void* record, int missing) {
  char key[121];
  std::snprintf(key, sizeof key, "%.*s", int(key_width), static_cast<const char*>(row));
  if (FileLockRow(file, schedule_lock_instance, key, record, nullptr, lockwait::bounded, 0)) return 0;
  if (*Geterrcode() == dbstatus::locked) return schedule_locked_code;
  file_row_or_stop(0, FileName(file));
  return missing;
}

}  // namespace

int schedule_lock(posched_rec* header, poschedb_rec* brk, poschedd_rec* line, int flags) {
  int result = 0;
  if (flags & schedule_flag::line)
    result = schedule_lock_row(poschedd_file, line, offsetof(poschedd_rec, line_no) + sizeof line->line_no, line, -13);
  if (result == 0 && (flags & schedule_flag::brk))
    result = schedule_lock_row(poschedb_file, brk, sizeof brk->schedule + sizeof brk->day, brk, -11);
  if (result == 0 && (flags & schedule_flag::header))
    result = schedule_lock_row(posched_file, header, sizeof header->contract, header, -12);
  if (result != 0) schedule_unlock();
  return result;
}

bool schedule_rewrite(int flags, const posched_rec& header, const poschedb_rec& brk, const poschedd_rec& line) {
  TransactionScope scope;
  bool written = true;
  if (flags & schedule_flag::line)
    written = row_changed(file_status(FileRewrite(poschedd_file, schedule_lock_instance, &line)), "poschedd.m");
  if (written && (flags & schedule_flag::brk))
    written = row_changed(file_status(FileRewrite(poschedb_file, schedule_lock_instance, &brk)), "poschedb.m");
  if (written && (flags & schedule_flag::header))
    written = row_changed(file_status(FileRewrite(posched_file, schedule_lock_instance, &header)), "posched.m");
  schedule_unlock();
  if (!written) {
    scope.fail("the purchase schedule's totals could not be written");
    return false;
  }
  return scope.commit();
}

void schedule_unlock() {
  FileUnlock(poschedd_file, schedule_lock_instance);
  FileUnlock(poschedb_file, schedule_lock_instance);
  FileUnlock(posched_file, schedule_lock_instance);
}

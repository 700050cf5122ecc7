// Locked reads that wait out another user's lock without a message.
#include "src/tax/locked_reads.h"

#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

// Repeats the locked read while the status is dbstatus::locked and LockWait grants another try, so
// a caller must still check the status: the last read may have ended without the lock.
int FileReadLockedRetrying(int file, int instance, int key_no, char* key, void* record) {
  LockWait wait(std::string("row of ") + FileName(file));
  for (;;) {
    const int found = FileRead(file, instance, "D", key_no, key, 1, record, 0);
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return found;
  }
}

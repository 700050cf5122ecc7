// Locked reads of the picking tables with a bounded wait.
#include "src/despatch/picking/pick_locked_read.h"

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"

// Both reads repeat a locking ARead until its status is anything but locked, and pass that status
// on as it is, so a caller still has to tell a missing row from a failed table. The first has no
// bound while an attended run outside a transaction is given a message to show; otherwise LockWait
// decides whether another try is made.
int pick_read_locked(int handle, int mode, char* key, int key_no, void* row, int size, const char* locked_message) {
  LockWait wait(std::string("row ") + key);
  for (;;) {
    const int status = ARead(handle, mode, key, key_no, lockflag::lock, row, size);
    if (status != dbstatus::locked) return status;
    // Inside a transaction nobody is asked: its rows stay held meanwhile.
    if (run_attended() && locked_message && !dbi_in_transaction()) {
      fpopmsg(locked_message, key);
    } else if (!wait.again()) {
      return status;
    }
  }
}

int pick_read_bounded(int handle, int mode, char* key, int key_no, void* row, int size) {
  LockWait wait(std::string("row ") + key);
  for (;;) {
    const int status = ARead(handle, mode, key, key_no, lockflag::lock, row, size);
    // A row still held when the wait runs out comes back as locked, not as missing.
    if (status != dbstatus::locked || !wait.again()) return status;
  }
}

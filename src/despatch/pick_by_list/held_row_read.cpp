// A row read with its lock within the run's bound.
#include "src/despatch/pick_by_list/held_row_read.h"

#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

// Repeats the locked read until it succeeds, fails with a status other than locked, or the wait
// gives up. The locked status is put back then, so callers still see why.
int pick_read_held(int file, int instance, char* key, void* row) {
  LockWait wait(std::string("row ") + key);
  for (;;) {
    if (FileRead(file, instance, "D", 1, key, lockflag::lock, row, 0) == 1) return 1;
    if (*Geterrcode() != dbstatus::locked) return 0;
    const int status = *Geterrcode();
    if (!wait.again()) {
      *Geterrcode() = status;
      return 0;
    }
  }
}

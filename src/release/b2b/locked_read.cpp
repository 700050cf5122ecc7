// A row read under lock, the operator told while another user holds it.
#include "src/release/b2b/locked_read.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"

int read_locked_telling(int file, const std::string& wanted, void* row, const char* locked_message, const char* shown) {
  LockWait wait(wanted);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    if (FileRead(file, 2, "D", 1, key, 1, row, 0)) return 1;
    if (*Geterrcode() != dbstatus::locked) return 0;
    // The operator is asked only with no transaction open; inside one the
    // wait is bounded and what held it up is told once it has ended.
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg(locked_message, shown, 0);
      continue;
    }
    if (wait.again()) continue;
    tell_after_transaction(locked_message, shown, 0);
    return 0;
  }
}

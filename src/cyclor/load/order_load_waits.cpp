// Locked reads of the load, with the operator's or a bounded wait.
#include "src/cyclor/load/order_load_waits.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

int load_read_locked(int handle, const std::string& key, void* row, int length, const std::string& what,
                     const std::function<bool()>& ask) {
  LockWait wait(what);
  for (;;) {
    char buffer[121] = {};
    std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
    const int status = ARead(handle, readmode::exact, buffer, 1, lockflag::lock, row, length);
    if (status != dbstatus::locked) return status;
    // The operator is asked only while no transaction is open: inside the
    // order's the rows it holds would stay held as long as the pop-up stood.
    if (run_attended() && !dbi_in_transaction() ? !ask() : !wait.again()) return status;
  }
}

// Reading a stock row with its lock while another user may hold it.
#include "src/stock/stock_row_wait.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/stock/rows/stock_table.h"

namespace {

}  // namespace

int stock_row_read_waiting(int handle, const char* key, stock_rec* row, const char* held_message, bool give_up) {
  LockWait wait("stock row " + field_text(key, 22));
  for (;;) {
    char buffer[121];
    std::snprintf(buffer, sizeof buffer, "%-22.22s", key);
    const int status = ARead(handle, 1, buffer, 1, 1, row, sizeof *row);
    if (status != dbstatus::locked) return status;
    if (!run_attended()) {  // nobody to tell: a bounded wait
      if (give_up || !wait.again()) return status;
      continue;
    }
    // Inside a transaction the operator is not asked: its rows would stay
    // held as long as the message stood. The run waits its bound, and a row
    // still held is told once the transaction has ended.
    if (dbi_in_transaction()) {
      if (!give_up && wait.again()) continue;
      tell_after_transaction(held_message, field_text(key, 22).c_str(), 0);
      return status;
    }
    fpopmsg(held_message, field_text(key, 22).c_str(), 0);
    if (give_up) return status;
  }
}

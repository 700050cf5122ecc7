// Reading the customer product information row of a pair under lock.
#include "src/salesledger/customer_product_lock.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/discounts/customer_product_rows.h"

namespace {

constexpr std::size_t pair_length = 28;

[[noreturn]] void stop_on_failed_read(int status) {
  const std::string text = std::to_string(status);
  fpopmsg("file_error", "opcustin.m", text.c_str(), 0);
  dbi_abortx();
  finish(0);
}

}  // namespace

int custinf_read_locked(opcustin_rec* row, const char* pair) {
  const int handle = FileHandle(opcustin_file, 2);
  const std::string shown(pair, strnlen(pair, pair_length));
  LockWait wait("customer product row " + shown);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-28.28s", pair);
    int status = FileReadFrom(opcustin_file, 2, 1, key, row) ? 0 : *Geterrcode();
    if (status >= 0 && std::strncmp(key, pair, pair_length) != 0) status = dbstatus::missing;
    if (status >= 0) status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row);
    if (status >= 0) return 1;
    if (status == dbstatus::locked) {
      // Nobody is asked inside a transaction (its rows would stay held as
      // long as the message stood) nor when nobody is there: the run waits
      // its bound, which fails the transaction once it has passed.
      if (dbi_in_transaction() || !run_attended()) {
        if (wait.again()) continue;
        dbi_unlock(handle, 0);
        tell_after_transaction("record_locked", shown.c_str(), 0);
        return -1;
      }
      fpopmsg("record_locked", shown.c_str(), 0);
      continue;
    }
    if (!dbstatus::no_row(status)) stop_on_failed_read(status);
    dbi_unlock(handle, 0);
    return 0;
  }
}

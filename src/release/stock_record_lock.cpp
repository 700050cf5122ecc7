// Reading a stock row under lock with the release's retry rules.
#include "src/release/stock_record_lock.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/stock_table.h"
#include "src/orderlines/upper_calls.h"
#include "src/discounts/upper_calls.h"

namespace {

int stock_record_lock_read_locked(int handle, const char* key, void* row) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  return ARead(handle, readmode::exact, read_key, 1, lockflag::lock, row, static_cast<int>(stock_size));
}

}  // namespace

int lock_stock_record(int handle, const char* key, void* row, const char* interact) {
  const int tries = SysKeyInt("OPRELLOCK", "10");
  int count = 0;
  LockWait bounded("stock row " + trimmed_right(key));
  int status = stock_record_lock_read_locked(handle, key, row);
  while (status == dbstatus::locked) {
    if (tries != 0) {
      if (++count >= tries) return 0;
      datafile_outside_calls().sleep_seconds(5);
    } else if (interact && interact[0] == 'n') {
      printlog("release_stopped_ords :", fmsg("stock_locked", key, 0), 0);
      return 0;
    } else if (!dbi_in_transaction()) {
      fpopmsg("stock_locked", key, 0);
    } else if (!bounded.again()) {
      // Inside a transaction nobody is asked: the rows it holds would stay
      // held while the message waited. The bound failed the transaction,
      // whose owner tells why once it is rolled back.
      return 0;
    }
    status = stock_record_lock_read_locked(handle, key, row);
  }
  if (status < 0) {
    // Rolled back before the operator is told: nothing stays held meanwhile.
    const std::string text = std::to_string(status);
    dbi_abortx();
    fpopmsg("stock_error", text.c_str(), 0);
    finish(exit_status::failed);
  }
  return -1;
}

namespace {
// Provided to the order lines: the stock-record lock of release.
[[maybe_unused]] const bool lock_stock_record_provided_to_orderlines =
    orderlines_upper_calls().lock_stock_record.provide(lock_stock_record);
}  // namespace

namespace {
// Provided to discounts: the stock-record lock of release.
[[maybe_unused]] const bool lock_stock_record_provided_to_discounts =
    discounts_upper_calls().lock_stock_record.provide(lock_stock_record);
}  // namespace

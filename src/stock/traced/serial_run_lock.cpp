// The serial-number run lock.
#include "src/stock/traced/serial_run_lock.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/stock/traced/sysdir_own_row.h"

namespace {

// Turns one named system-key row into a lock between processes: the row's value tells who holds
// it, while the database row lock lasts only for the short transaction that changes that value.
// Taking reads the row locked, tests the value and writes the holder text in one pass, so two
// processes cannot both find it blank. SerialRunLock ties a successful take to a release at the
// end of the run.
constexpr const char* kLockRow = "STSNLOCK";
constexpr int kTakeWaitSeconds = 5;
constexpr int kReleaseWaitSeconds = 6;

void hold_value(sysdir_rec& row) { std::snprintf(row.value, sizeof row.value, "%s", SerialLockHolder()); }

// 1 taken, 0 another process holds it, -1 the row could not be read.
int try_take() {
  SysdirOwnRow sysdir;
  const int status = sysdir.read_locked(kLockRow, kTakeWaitSeconds);
  if (status == dbstatus::missing) {
    // The first take ever finds no row, so it creates one already held.
    sysdir.row() = sysdir_rec{};
    std::snprintf(sysdir.row().key_name, sizeof sysdir.row().key_name, "%s", kLockRow);
    hold_value(sysdir.row());
    std::snprintf(sysdir.row().text, sizeof sysdir.row().text, "%-30.30s", fmsg("fifo_lock_key", 0));
    return sysdir.write_new() >= 0 ? 1 : -1;
  }
  if (status < 0) return -1;
  // A value that is not blank means held, even when it is this process's own text, so a second
  // take without a release waits like a stranger's.
  if (!blank_text(sysdir.row().value, static_cast<int>(strnlen(sysdir.row().value, 31)))) return 0;
  hold_value(sysdir.row());
  return sysdir.rewrite() >= 0 ? 1 : -1;
}

}  // namespace

const char* SerialLockHolder() {
  static char holder[32];
  // Process number 1234567 gives "34567 " before the user and device. The text takes 26
  // characters, and each call overwrites the same static buffer.
  std::snprintf(holder, sizeof holder, "%05d %-8.8s%-12.12s", uniqueno() % 100000, ch_getuser(), getdev());
  return holder;
}

int TakeSerialRunLock() {
  LockWait wait("serial-number run lock");
  for (;;) {
    FileDiscreteBegin();
    const int taken = try_take();
    FileDiscreteCommit();
    if (taken != 0) return taken > 0 ? 1 : 0;
    // An unattended run gives up when the wait says so; an attended one keeps trying without a
    // limit.
    if (!run_attended()) {
      if (!wait.again()) return 0;
    } else {
      std::this_thread::sleep_for(std::chrono::seconds(kTakeWaitSeconds));
    }
  }
}

void ReleaseSerialRunLock() {
  // The row work below can change the error code, so the caller's own is kept and put back.
  const int status = *Geterrcode();
  FileDiscreteBegin();
  {
    SysdirOwnRow sysdir;
    if (sysdir.read_locked(kLockRow, kReleaseWaitSeconds) >= 0) {
      std::memset(sysdir.row().value, ' ', sizeof sysdir.row().value - 1);
      sysdir.row().value[sizeof sysdir.row().value - 1] = '\0';
      if (sysdir.rewrite() < 0)
        printlog((std::string("serial-number run lock STSNLOCK not released: ") + dbi_error_text()).c_str(), 0);
    }
  }
  FileDiscreteCommit();
  *Geterrcode() = status;
}

int SerialRunLock(int take) {
  if (take) {
    if (!TakeSerialRunLock()) return 0;
    // Registered only after a successful take, so a run that failed to get the lock does not blank
    // another holder's text when it ends.
    onfinish(1, ReleaseSerialRunLock);
    return 1;
  }
  ReleaseSerialRunLock();
  onfinish(0, ReleaseSerialRunLock);
  return 1;
}

// The "CEAUSEQNO" series of order-header audit rows.
#include "src/audit/audit_sequence.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr const char* kSeriesKey = "CEAUSEQNO";
constexpr int kUpdateMode = 2;
constexpr int kSequenceRowLength = static_cast<int>(sizeof(sysdir_rec));

bool from_core_library() {
  return !SysKeyExists(kSeriesKey) || std::strcmp(SysKeyValue(kSeriesKey, "00"), "SEQNO") == 0;
}

// Reads the series row with lock: at a terminal each second until it is
// free (at once with "SLEEP" set), otherwise within the bound of lock waits.
int read_locked(int handle, sysdir_rec* row) {
  char key[sizeof(sysdir_rec::key_name)] = {};
  std::snprintf(key, sizeof key, "%s", kSeriesKey);
  LockWait wait(std::string("system key ") + kSeriesKey);
  int status;
  while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row, kSequenceRowLength)) == dbstatus::locked) {
    if (!run_attended()) {
      if (!wait.again()) break;
    } else if (!std::getenv("SLEEP")) {
      datafile_outside_calls().sleep_seconds(1);
    }
  }
  return status;
}

// Advances the locked row's value and rewrites it (which releases the lock).
bool advance(int handle, sysdir_rec& row, char* buffer13) {
  std::string value(row.value, strnlen(row.value, sizeof row.value));
  value.erase(value.find_last_not_of(' ') + 1);
  char number[sizeof row.value] = {};
  if (value.empty()) {
    char first[13] = {};
    if (seqno(first, 0) != dbstatus::ok) {
      dbi_unlock(handle, 0);
      return false;
    }
    std::snprintf(number, sizeof number, "%s", first);
  } else {
    std::snprintf(number, sizeof number, "%lld", std::atoll(value.c_str()) + 1);
  }
  std::memset(row.value, 0, sizeof row.value);
  std::snprintf(row.value, sizeof row.value, "%s", number);
  if (ARewrite(handle, &row, kSequenceRowLength, 1) < 0) return false;
  std::snprintf(buffer13, 13, "%12.12s", number);
  return true;
}

}  // namespace

int NextAuditSequence(char* buffer13) {
  if (from_core_library()) return seqno(buffer13, 0) == dbstatus::ok ? 1 : 0;
  // Begun before the own handle opens: the begin closes the shared handles.
  FileDiscreteBegin();
  int handle = -1;
  const std::string path = std::string(FilePrefix(SYSDIR_FILE_NUMBER)) + FileName(SYSDIR_FILE_NUMBER);
  AOpen(path.c_str(), nullptr, kUpdateMode, &handle, 0, 0);
  bool taken = false;
  if (handle >= 0) {
    sysdir_rec row{};
    if (read_locked(handle, &row) >= 0) taken = advance(handle, row, buffer13);
    *Geterrcode() = dbi_close(handle, 0);
  }
  const int closed = *Geterrcode();
  FileDiscreteCommit();
  *Geterrcode() = closed;
  return taken ? 1 : 0;
}

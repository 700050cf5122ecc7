// System keys: plain reads through the core library, locked reads and
// rewrites through the row-access routines on file 0.
#include "src/datafile/settings/syskeys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr int kQuietRead = syskey_read | syskey_quiet;  // 5
constexpr int kSecondOption = 0x10;
constexpr std::size_t kValueChars = sizeof(sysdir_rec::value) - 1;  // 31

// Null or empty options mean a plain read, and the second character is looked at only when the
// first is there, so "" is not read past its end. "10" gives the quiet read, "01" the plain read
// plus 0x10.
int read_flags(const char* options) {
  int flags = options && options[0] == '1' ? kQuietRead : syskey_read;
  if (options && options[0] && options[1] == '1') flags |= kSecondOption;
  return flags;
}

}  // namespace

const char* SysKeyValue(const char* name, const char* options) {
  return syskey(name, read_flags(options), nullptr, nullptr);
}

int SysKeyYes(const char* name, const char* options) {
  return std::strcmp(SysKeyValue(name, options), "YES") == 0 ? -1 : 0;
}

int SysKeyInt(const char* name, const char* options) {
  return static_cast<int>(std::strtol(SysKeyValue(name, options), nullptr, 10));
}

double SysKeyFloat(const char* name, const char* options) {
  return std::strtod(SysKeyValue(name, options), nullptr);
}

const char* GetSysKeyQuiet(const char* name) { return syskey(name, kQuietRead, nullptr, nullptr); }

int SysKeyExists(const char* name) {
  // Starts as an error so that the key counts as existing only when the read itself reports ok.
  int status = dbstatus::error;
  syskey(name, kQuietRead, nullptr, &status);
  return status == dbstatus::ok ? -1 : 0;
}

int SysKeysExistList(const char* const* names) {
  for (const char* const* name = names; *name; ++name) {
    if (!SysKeyExists(*name)) {
      datafile_outside_calls().pop_lines({fmsg("no_system_key", *name, 0)}, false);
      return 0;
    }
  }
  return -1;
}

int SysKeyCopy(const char* name, char* destination) {
  int status = dbstatus::error;
  const char* value = syskey(name, kQuietRead, nullptr, &status);
  if (status != dbstatus::ok) return 0;
  // The length is bounded before copying, so a value that fills its field without a NUL is not
  // read beyond 31 characters; the NUL is then added by hand.
  std::size_t n = strnlen(value, kValueChars);
  std::memcpy(destination, value, n);
  destination[n] = '\0';
  return -1;
}

// The handle lives in one static shared by all callers. Action 2 forgets it whatever the close
// returned, and action 4 replaces it without closing the one held before.
int SysDirHandle(int action, int mode_or_handle) {
  static int held = -1;
  switch (action) {
    case 1: {
      std::string path = std::string(FilePrefix(0)) + FileName(0);
      AOpen(path.c_str(), nullptr, mode_or_handle, &held, 0, 0);
      break;
    }
    case 2:
      *Geterrcode() = dbi_close(held, 0);
      held = -1;
      break;
    case 4:
      held = mode_or_handle;
      break;
    default:
      break;
  }
  return held;
}

const char* SysKeyRowLock(const char* name, char* row, int* missing) {
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  char key[sizeof(sysdir_rec::key_name)] = {};
  // Copying one character less than the zero-filled buffer holds keeps the final NUL, so a name
  // that is too long is cut, not left unended.
  std::strncpy(key, name, sizeof key - 1);
  int status;
  // At a terminal the row is tried each second until it is free; a run
  // without operator, or one inside its transaction (whose rows would stay
  // held as long), waits within the bound.
  LockWait wait(std::string("system key ") + key);
  // Only the locked status repeats the read; success, a missing key and other failures leave the
  // loop at once and are sorted out below.
  while ((status = ARead(handle, readmode::exact, key, 1, lockflag::lock, row,
                         static_cast<int>(sizeof(sysdir_rec)))) == dbstatus::locked) {
    // Here the wait object decides how long to go on. When it gives up, the loop ends with the
    // status still at locked, and that is what the caller finds in the status code.
    if (!run_attended() || dbi_in_transaction()) {
      if (!wait.again()) break;
      continue;
    }
    datafile_outside_calls().sleep_seconds(1);
  }
  if (missing) *missing = status == dbstatus::missing ? 1 : 0;
  if (status < 0) {
    // A missing key (or a failed read) leaves a row holding only the name.
    std::memset(row, 0, sizeof(sysdir_rec));
    // The name is put back so that SysKeyPut can fill in a value and write this same row as a new
    // key.
    std::memcpy(row, key, sizeof key);
  }
  auto* rec = reinterpret_cast<sysdir_rec*>(row);
  // The value is copied into the scratch text that other code shares, so a caller that needs it
  // for longer must copy it before the next use of that text.
  const std::string value = field_text(rec->value, sizeof rec->value);
  std::snprintf(Get_str(), SCRATCH_TEXT_SIZE, "%s", value.c_str());
  *Geterrcode() = status;
  return Get_str();
}

int SysKeySet(const char* name, const char* value) {
  sysdir_rec row{};
  int missing = 0;
  SysKeyRowLock(name, reinterpret_cast<char*>(&row), &missing);
  if (missing || *Geterrcode() < 0) return 0;
  // The whole field is cleared first, or a shorter value would keep the tail of the old one: "YES"
  // over "LOCAL" would otherwise read "YESAL".
  std::memset(row.value, 0, sizeof row.value);
  std::memcpy(row.value, value, strnlen(value, kValueChars));
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  const int rewritten = ARewrite(handle, &row, static_cast<int>(sizeof row), 1);
  // The row is unlocked even when the rewrite failed. The rewrite's error takes precedence in the
  // status code; an unlock error shows there too, but the function still answers -1 because the
  // value is stored.
  const int unlocked = dbi_unlock(handle, 0);
  *Geterrcode() = rewritten < 0 ? rewritten : unlocked;
  return rewritten < 0 ? 0 : -1;
}

int SysKeyPut(const char* name, const char* value) {
  sysdir_rec row{};
  int missing = 0;
  SysKeyRowLock(name, reinterpret_cast<char*>(&row), &missing);
  // A key that exists goes through SysKeySet, which reads the row again with its lock and releases
  // it after the rewrite. A read that failed for another reason ends here with 0, so no second row
  // is written for it.
  if (!missing) return *Geterrcode() < 0 ? 0 : SysKeySet(name, value);
  // The row from the failed read is zero apart from its name, so the copied value needs no
  // clearing and ends in a NUL.
  std::memcpy(row.value, value, strnlen(value, kValueChars));
  const int handle = FileHandle(SYSDIR_FILE_NUMBER, 2);
  return AWrite(handle, &row, static_cast<int>(sizeof row), 0) < 0 ? 0 : -1;
}

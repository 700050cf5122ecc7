// sysdir.m rows on a handle of their own.
#include "src/stock/traced/sysdir_own_row.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Gives a caller one system-key row to read, change and write back through a table handle that
// belongs to the object. read_locked fills the row buffer, the caller edits it through row(), and
// rewrite or write_new sends that same buffer back, so a rewrite needs a successful read_locked
// first. value_of reads into a separate row and leaves the buffer as it was.
constexpr int kUpdateMode = 2;
constexpr int kSysdirOwnRowLength = static_cast<int>(sizeof(sysdir_rec));

void row_key(char (&key)[sizeof(sysdir_rec::key_name)], const char* name) {
  std::snprintf(key, sizeof key, "%s", name);
}

}  // namespace

SysdirOwnRow::SysdirOwnRow()
    : table_(std::string(FilePrefix(SYSDIR_FILE_NUMBER)) + FileName(SYSDIR_FILE_NUMBER), kUpdateMode) {}

// The table closes after, keeping the status code as well.
SysdirOwnRow::~SysdirOwnRow() {
  if (!ok()) return;
  // Unlocking can change the shared error code, which the caller may still want to read from its
  // last operation.
  const int status = *Geterrcode();
  dbi_unlock(table_.handle(), 0);
  *Geterrcode() = status;
}

int SysdirOwnRow::read_locked(const char* name, int wait_seconds) {
  if (!ok()) return -1;
  LockWait wait(std::string("system key ") + name);
  for (;;) {
    char key[sizeof(sysdir_rec::key_name)];
    row_key(key, name);
    const int status = ARead(table_.handle(), readmode::exact, key, 1, lockflag::lock, &row_, kSysdirOwnRowLength);
    // Only a locked row is tried again; success, a missing row and other errors all go straight
    // back to the caller.
    if (status != dbstatus::locked) return status;
    if (!run_attended()) {
      if (!wait.again()) return status;
    } else if (wait_seconds > 0) {
      std::this_thread::sleep_for(std::chrono::seconds(wait_seconds));
    }
  }
}

const char* SysdirOwnRow::value_of(const char* name, bool* found) {
  char key[sizeof(sysdir_rec::key_name)];
  row_key(key, name);
  sysdir_rec row{};
  const bool read = ok() && ARead(table_.handle(), readmode::exact, key, 1, lockflag::none, &row, kSysdirOwnRowLength) >= 0;
  if (found) *found = read;
  // The text is copied into the object, so the returned pointer holds until the next value_of or
  // the object's end. "YES   " comes back as "YES"; an all-blank value comes back empty like a
  // missing row, and only found tells them apart.
  std::snprintf(value_, sizeof value_, "%s", read ? row.value : "");
  for (std::size_t n = std::strlen(value_); n > 0 && value_[n - 1] == ' '; --n) value_[n - 1] = '\0';
  return value_;
}

int SysdirOwnRow::rewrite() { return ARewrite(table_.handle(), &row_, kSysdirOwnRowLength, 0); }

int SysdirOwnRow::write_new() { return AWrite(table_.handle(), &row_, kSysdirOwnRowLength, 0); }

void SysdirOwnRow::unlock() {
  if (ok()) dbi_unlock(table_.handle(), 0);
}

// The scheme header held by the maintenance screen through a handle of its own.
#include "src/charges/maintenance/schemes/scheme_header_hold.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/scheme_rows.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Keeps one header row locked through a private handle, from take until the object is destroyed.
constexpr int update_mode = 1;

}  // namespace

SchemeHeaderHold::SchemeHeaderHold(const std::string& scheme_key) : key_(scheme_key) {}

SchemeHeaderHold::~SchemeHeaderHold() {
  if (handle_ < 0) return;
  // The lock is released while the handle is still open.
  dbi_unlock(handle_, 0);
  dbi_close(handle_, 0);
}

int SchemeHeaderHold::take() {
  // The handle is opened once, so a repeated take only tries the lock again.
  if (handle_ < 0) {
    const std::string path = std::string(FilePrefix(cgchgsch_file)) + FileName(cgchgsch_file);
    handle_ = dbi_open(path.c_str(), update_mode, 0, 0);
    if (handle_ < 0) return *Geterrcode() = handle_;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_.c_str());
  // No row buffer is passed, as only the lock and the status matter here.
  return dbi_read(handle_, readmode::exact, key, 1, lockflag::lock, nullptr, 0);
}

// Deleting rows by key prefix through the data file layer.
#include "src/datafile/access/prefix_delete.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/sleeping.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr int kUpdateInstance = 2;
constexpr int kLockWaitMs = 200;

}  // namespace

int FileDeleteByPrefix(int file, int key_no, const char* prefix, int length) {
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(file)));
  int deleted = 0;
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%.*s", length, prefix);
    // The first row at or after the prefix; only its key is looked at.
    if (!FileFindKey(file, kUpdateInstance, "D", key_no, key) &&
        !FileFindKey(file, kUpdateInstance, "N", key_no, key))
      return dbstatus::no_row(*Geterrcode()) ? deleted : *Geterrcode();
    if (std::strncmp(key, prefix, static_cast<std::size_t>(length)) != 0) return deleted;
    // Read again under the lock; a row held by another user is waited for
    // (within the bound when nobody can be asked), and one deleted meanwhile
    // sends the search back to the prefix.
    bool read = false;
    LockWait wait(std::string("row of ") + FileName(file));
    while (!(read = FileRead(file, kUpdateInstance, "D", key_no, key, 1, row.data(), 0)) &&
           *Geterrcode() == -8) {
      if (!run_attended()) {
        if (!wait.again()) return -8;
        continue;
      }
      sleep_ms(kLockWaitMs);
    }
    if (!read) {
      if (*Geterrcode() == -2) continue;
      return *Geterrcode();
    }
    if (!FileDelete(file, kUpdateInstance)) return *Geterrcode();
    ++deleted;
  }
}

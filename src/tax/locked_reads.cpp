// Locked reads that wait out another user's lock without a message.
#include "src/tax/locked_reads.h"

#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"

int FileReadLockedRetrying(int file, int instance, int key_no, char* key, void* record) {
  LockWait wait(std::string("row of ") + FileName(file));
  for (;;) {
    const int found = FileRead(file, instance, "D", key_no, key, 1, record, 0);
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return found;
  }
}

int FileReadxLockedRetrying(int file, int instance, int key_no, char* key, void* record, void* xstruct,
                            unsigned x_size) {
  LockWait wait(std::string("row of ") + FileName(file));
  for (;;) {
    // Every read clears the selection of extension tables.
    FXSelect(file, -1);
    const int found = FileReadx(file, instance, -1, "D", key_no, key, 1, record, xstruct, 0, 0, x_size);
    if (*Geterrcode() != dbstatus::locked || !wait.again()) return found;
  }
}

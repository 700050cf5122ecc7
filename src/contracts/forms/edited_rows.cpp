// Reading, writing and recording the row of a contract entry screen.
#include "src/contracts/forms/edited_rows.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/contracts/header/maint_locks.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_directory.h"

namespace {
// Reads a row by key for editing or deletion, writes it and records its key for the display. Reads
// for change, locked reads and both kinds of write go through this one instance.
constexpr int edited_rows_write_instance = 2;
}  // namespace

EditedRead EditedRowRead(int file, const char* key, void* row, const char* failed_message, const char* text) {
  // The file read gets a local copy, so the caller's key is not touched; text beyond 120
  // characters is cut off.
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  if (FileRead(file, edited_rows_write_instance, "D", 1, read_key, 0, row, 0)) return EditedRead::found;
  // Status -2 means there is no such row, which is an ordinary answer and brings no message.
  if (*Geterrcode() == -2) return EditedRead::missing;
  fpopmsg(failed_message, text, 0);
  return EditedRead::failed;
}

bool RowToDelete(int file, const char* key, void* row, bool lock) {
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  // The check without lock reads on instance 1, apart from the instance used for writing.
  const int instance = lock ? edited_rows_write_instance : 1;
  if (FileRead(file, instance, "D", 1, read_key, lock ? 1 : 0, row, 0)) return true;
  // A deletion reads its row inside its transaction: why there is none is
  // told once that has ended.
  if (*Geterrcode() == dbstatus::locked)
    tell_after_transaction("record_held", 0);
  else if (!file_row_or_stop(0, FileName(file)))
    tell_after_transaction("record_gone", 0);
  return false;
}

bool EditedRowPut(int file, const void* row, bool is_new) {
  return is_new ? FileWrite(file, edited_rows_write_instance, row, 1) != 0
                : FileRewrite(file, edited_rows_write_instance, row) != 0;
}

bool EditedRowWrite(int file, const void* row, bool is_new, const char* failed_message, const char* text) {
  const bool written = EditedRowPut(file, row, is_new);
  if (!written) fpopmsg(failed_message, text, 0);
  return written;
}

void EditedRowStored(LastKeyStore store, const char* key, bool is_new, contract_maint_ctx* context) {
  char text[121];
  std::snprintf(text, sizeof text, "%s", key);
  int sequence = 0;
  // A new row passes 1, a changed or deleted one 0. The stores let 0 replace only a mark of -1, so
  // a 1 that has not been fetched yet outlasts a later change.
  store(text, "S", is_new ? 1 : 0, &sequence);
  // Release comes first; in the other order the routine would end with the locks given up.
  RBContractMaintLock('U', context, -1);
  RBContractMaintLock('L', context, -1);
}

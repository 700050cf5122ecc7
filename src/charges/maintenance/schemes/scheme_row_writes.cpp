// Writing and removing rows of the charge scheme tables by their key 1.
#include "src/charges/maintenance/schemes/scheme_row_writes.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

// Changes single rows under a record lock, and removes groups of rows by key prefix. cg_row_put
// and cg_row_remove both begin with lock_row, whose three results separate a stored row, no row
// and a failed table. Once a row is found, the later steps release its lock wherever the row still
// stands.
constexpr int instance = 2;  // the update instance

// Taken from the file's first key in the dictionary; 0 for a file that is not registered there.
int key_length(int file) {
  const dictionary::TableDefinition* definition = dictionary::registered_file(file);
  return definition ? dictionary::key_pairs_of(*definition).at(0).length : 0;
}

void report_failed_change(int file) {
  const int status = *Geterrcode();
  // Kept before the message is built and put back after it, so the caller still sees the error of
  // the failed change.
  const std::string code = std::to_string(status);
  CGReportError(cg_message("cg_table_not_written", {FileName(file), code.c_str()}).c_str());
  *Geterrcode() = status;
}

// Reads the row of the key with a lock: 1 found, 0 none, -1 failed.
int lock_row(int file, const std::string& key, std::vector<char>& stored) {
  char buffer[121] = {};
  key.copy(buffer, sizeof buffer - 1);
  stored.assign(static_cast<std::size_t>(FileRecLen(file)), 0);
  if (FileRead(file, instance, "D", 1, buffer, 1, stored.data(), 0)) return 1;
  // A false read means either no such row or a table error, and only the second is a failure.
  if (!cg_read_failed()) return 0;
  cg_report_failed_read(file);
  return -1;
}

}  // namespace

void cg_set_row_key(void* row, const std::string& key) { std::memcpy(row, key.data(), key.size()); }

bool cg_row_put(int file, const void* row) {
  const std::string key(static_cast<const char*>(row), static_cast<std::size_t>(key_length(file)));
  std::vector<char> stored;
  const int found = lock_row(file, key, stored);
  if (found < 0) return false;
  const bool written = found ? FileRewrite(file, instance, row) : FileWrite(file, instance, row, 0);
  if (!written) report_failed_change(file);
  // A newly written row was not locked by lock_row, so it needs no release.
  if (found) FileUnlock(file, instance);
  return written;
}

int cg_row_remove(int file, const std::string& key) {
  std::vector<char> stored;
  const int found = lock_row(file, key, stored);
  if (found <= 0) return found;
  if (FileDelete(file, instance)) return 1;
  report_failed_change(file);
  // When the deletion fails the row is still stored and locked.
  FileUnlock(file, instance);
  return -1;
}

int cg_rows_remove_with_prefix(int file, const std::string& prefix) {
  const int removed = FileDeleteByPrefix(file, 1, prefix.c_str(), static_cast<int>(prefix.size()));
  if (removed >= 0) return removed;
  report_failed_change(file);
  return -1;
}

// Archive copies of cleared tables and their archive-set rows.
#include "src/datafile/clear/archive_copy.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/directory/filedef.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/sequence_numbers.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/access/tracked_handles.h"

namespace {

// Copies the rows of a table to an archive file and records the copy in an archive-set row.
// BeginArchiveDisk opens or creates the file and stores the row as unfinished, WriteArchiveDisk
// adds one row at a time and counts it, and EndArchiveDisk closes the file and stores the counts
// with the finished mark. Between these calls the handle and the record live in
// filedef_state[file], so a table has one copy open at a time.
constexpr int kNumberWidth = 6;

void archive_copy_show(const char* text) { datafile_outside_calls().pop_lines({text}, false); }

ArchiveSetRecord* record_of(int file) {
  return reinterpret_cast<ArchiveSetRecord*>(filedef_state[file].archive_record);
}

// The archive-set number after the last one stored, 0 when none is.
long last_set_number() {
  char key[121] = {};
  // With no set stored yet the result is 0, and numbering starts at 1.
  if (!FileFindKey(ARCHIVE_SET_FILE, 2, "L", 1, key)) return 0;
  return std::atol(key);
}

// Writes the archive-set row under the next free number; a number in use is
// passed over. Any other failure stops the search: false.
bool write_set_row(ArchiveSetRecord* record) {
  // If 41 is the last number, 42 is tried first; should another run have just stored 42, the write
  // fails as a duplicate and 43 is next.
  for (long number = last_set_number() + 1;; ++number) {
    // The number that succeeds stays in the record, where EndArchiveDisk takes it to find the row
    // again.
    std::snprintf(record->archive_number, sizeof record->archive_number, "%s",
                  EncodeSequenceNumber(static_cast<double>(number), kNumberWidth));
    if (FileWrite(ARCHIVE_SET_FILE, 2, record, 0)) return true;
    // The status code is left as it is for BeginArchiveDisk to report.
    if (*Geterrcode() != dbstatus::duplicate) return false;
  }
}

void fill_set_record(ArchiveSetRecord* record, int file, const char* directory, const char* name) {
  // Refreshes the run's system date, which the archive date below is taken from.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  std::snprintf(record->archive_name, sizeof record->archive_name, "%s", name);
  std::snprintf(record->table_name, sizeof record->table_name, "%s", FileDbt(file)->name.c_str());
  record->archive_date = static_cast<std::int32_t>(datchk(Getsysdate()));
  std::snprintf(record->archive_file, sizeof record->archive_file, "%s%sr", ArchivePrefix(file), name);
  std::snprintf(record->archive_path, sizeof record->archive_path, "%s", trimmed_right(directory).c_str());
  std::snprintf(record->archive_user, sizeof record->archive_user, "%s", ch_getuser());
  record->archive_time = systimn(eff_time(nullptr));
  // Stays "N" until EndArchiveDisk has run, so a copy broken off midway can be told from a
  // finished one.
  std::memcpy(record->completed, "N", 2);
}

void close_copy(int file) {
  FileRunState& state = filedef_state[file];
  // EndArchiveDisk has already closed the file and set -1 when it gets here; the test avoids a
  // second close.
  if (state.archive_handle >= 0) dbi_close(state.archive_handle, 0);
  state.archive_handle = -1;
  std::free(state.archive_record);
  state.archive_record = nullptr;
}

}  // namespace

// The name must be a plain file name, without "/" or "..", so that the copy lands in the given
// directory, which must already exist. A refusal is shown to the user.
int ArchiveTargetValid(const char* directory, const char* name) {
  const std::string folder = trimmed_right(directory);
  const std::string file = name ? name : "";
  struct stat info {};
  const bool name_ok = !file.empty() && file.find('/') == std::string::npos &&
                       file.find("..") == std::string::npos;
  if (name_ok && !folder.empty() && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return 1;
  archive_copy_show(fmsg("archive_bad_target", file.c_str(), folder.c_str(), 0));
  return 0;
}

// Directory "/arch", prefix "so" and name "jan" give "/arch/sojanr". The result sits in one static
// string, which the next call overwrites.
const char* ArchivePath(int file, const char* directory, const char* name) {
  static std::string path;
  const char* prefix = ArchivePrefix(file);
  path = trimmed_right(directory) + "/" + (prefix ? prefix : "") + (name ? name : "") + "r";
  return path.c_str();
}

int ArchiveOpen(int file, const char* directory, const char* name, int mode, int* slot,
                int message_mode) {
  const char* path = ArchivePath(file, directory, name);
  *slot = dbi_genopen(path, FileDbt(file)->name.c_str(), mode, 1, 0);
  if (*slot >= 0) return 1;
  if (message_mode) archive_copy_show(fmsg("archive_fail_open", path, 0));
  return 0;
}

// The record, not the handle, marks an open copy.
int ArchiveOpenFor(int file) { return filedef_state[file].archive_record != nullptr; }

int BeginArchiveDisk(int file, const char* directory, const char* name) {
  const DbTable* table = FileDbt(file);
  const std::vector<KeyPair> keys = DescribedKeyPairs(table, "BeginArchiveDisk");
  FileRunState& state = filedef_state[file];
  int handle = -1;
  // An existing file is opened as it stands; only when that fails is one created, with the table's
  // own keys, and opened again.
  if (!ArchiveOpen(file, directory, name, 1, &handle, 0)) {
    // Copied into its own string because the second ArchiveOpen calls ArchivePath again.
    const std::string path = ArchivePath(file, directory, name);
    if (dbi_gencreate_keys(path.c_str(), table->name.c_str(), 1, FileRecLen(file), -1, 1, keys) < 0 ||
        !ArchiveOpen(file, directory, name, 1, &handle, 0))
      aborterr(fmsg("archive_fail_open", (path + ": " + dbi_error_text()).c_str(), 0));
  }
  state.archive_handle = handle;
  // Zeroed memory starts both row counts at 0.
  state.archive_record = static_cast<char*>(std::calloc(1, sizeof(ArchiveSetRecord)));
  fill_set_record(record_of(file), file, directory, name);
  if (write_set_row(record_of(file))) return 1;
  // Saved before the message and the closing, so the caller still sees why the set row was not
  // written.
  const int status = *Geterrcode();
  archive_copy_show(fmsg("archive_set_failed", table->name.c_str(), std::to_string(status).c_str(), 0));
  close_copy(file);
  *Geterrcode() = status;
  return 0;
}

// Returns 1 when the row was copied and also when no copy is open; 0 means an open copy has missed
// the row.
int WriteArchiveDisk(int file) {
  if (!ArchiveOpenFor(file)) return 1;
  ArchiveSetRecord* record = record_of(file);
  // The row comes from the table's first handle, so the caller must have made it current there.
  const char* row = HandleCurrentRow(filedef_state[file].handles[0], nullptr);
  const int saved = *Geterrcode();
  if (row == nullptr) {
    ++record->rows_missed;
    const std::string text = fmsg("archive_no_current", FileDbt(file)->name.c_str(), 0);
    datafile_outside_calls().pop_lines(
        {text, fmsg("press_label", datafile_outside_calls().key_label(fkey::confirm), 0)}, false);
    datafile_outside_calls().log_lines(text.c_str(), "");
  } else if (dbi_write(filedef_state[file].archive_handle, row, FileRecLen(file), 0) < 0) {
    ++record->rows_missed;
    int offset = 0, length = 0;
    PrimaryKeyProperties(FileDbt(file), &offset, &length, nullptr);
    // At most 50 characters of the key go into the log, ending early at a zero byte.
    const std::string key(row + offset, strnlen(row + offset, static_cast<std::size_t>(
                                                                  length < 50 ? length : 50)));
    datafile_outside_calls().log_lines(
        fmsg("archive_write_failed", FileDbt(file)->name.c_str(), key.c_str(), 0), "");
  } else {
    ++record->rows_written;
    *Geterrcode() = saved;
    return 1;
  }
  *Geterrcode() = saved;
  return 0;
}

void EndArchiveDisk(int file) {
  if (!ArchiveOpenFor(file)) return;
  ArchiveSetRecord* record = record_of(file);
  // Closed before the set row is touched, so "Y" is stored only after the file is closed.
  dbi_close(filedef_state[file].archive_handle, 0);
  filedef_state[file].archive_handle = -1;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", record->archive_number);
  ArchiveSetRecord stored{};
  // The read only finds and holds the row. What is written back is the record kept since
  // BeginArchiveDisk, with its counts, not the copy just read.
  if (FileRead(ARCHIVE_SET_FILE, 2, "D", 1, key, 1, &stored, 0)) {
    // The table's enclosing audit reference must still be open here; once it is closed, the set
    // row is stored without it.
    if (const char* reference = SuperAuditRef(file))
      std::snprintf(record->audit_reference, sizeof record->audit_reference, "%s", reference);
    std::memcpy(record->completed, "Y", 2);
    // When this fails the stored row still says "N", though the file itself is complete.
    if (!FileRewrite(ARCHIVE_SET_FILE, 2, record))
      archive_copy_show(fmsg("archive_set_unfinished", FileDbt(file)->name.c_str(), std::to_string(*Geterrcode()).c_str(), 0));
    FileUnlock(ARCHIVE_SET_FILE, 2);
  } else {
    archive_copy_show(fmsg("archive_set_unfinished", FileDbt(file)->name.c_str(), std::to_string(*Geterrcode()).c_str(), 0));
  }
  // Runs whether or not the set row was updated, so the table can begin another copy.
  close_copy(file);
}

// Archive copies: the rows a clear-down drops from a table with an archive
// prefix, written to a copy of the table, and their archive-set rows in
// "cearc.m".
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int ARCHIVE_SET_FILE = 187;  // cearc.m

#pragma pack(push, 1)
// The archive-set record: the extension record of "cearc.m" (row-key mode).
struct ArchiveSetRecord {
  char archive_name[16];       // from the caller: archive set (8) and set instance (6)
  char archive_number[7];      // 16: 6 characters right-justified, key 1
  char table_name[21];         // 23: dictionary table name of the archived table
  std::int32_t archive_date;   // 44: day number of the system date
  char audit_reference[13];    // 48: enclosing audit reference of the clear
  char archive_file[9];        // 61: archive prefix + archive name + "r"
  char archive_path[31];       // 70: archive directory
  char archive_user[9];        // 101
  std::int32_t archive_time;   // 110
  char completed[2];           // 114: "N" while written, "Y" once ended
  std::int32_t rows_written;   // 116
  std::int32_t rows_missed;    // 120
};
#pragma pack(pop)
static_assert(sizeof(ArchiveSetRecord) == 124);
static_assert(offsetof(ArchiveSetRecord, archive_number) == 16);
static_assert(offsetof(ArchiveSetRecord, archive_date) == 44);
static_assert(offsetof(ArchiveSetRecord, archive_file) == 61);
static_assert(offsetof(ArchiveSetRecord, archive_time) == 110);
static_assert(offsetof(ArchiveSetRecord, rows_missed) == 120);

// 1 when the directory exists and the archive name can name a file in it
// (not empty, no "/" and no ".."); otherwise "archive_bad_target" is shown.
int ArchiveTargetValid(const char* directory, const char* name);
// The archive copy's path: directory (trailing blanks removed, "/" added),
// archive prefix, name and "r". A run-wide buffer.
const char* ArchivePath(int file, const char* directory, const char* name);
// Opens the archive copy through the dictionary in the open mode, the
// handle into *slot. 1 or 0; with a message mode a failure is shown.
int ArchiveOpen(int file, const char* directory, const char* name, int mode, int* slot,
                int message_mode);

// Opens (creating it when missing) the archive copy and writes its
// archive-set row. 1 or 0; an archive copy that cannot be created ends the
// run with "archive_fail_open".
int BeginArchiveDisk(int file, const char* directory, const char* name);
// Writes the current row of the table's instance 0 handle to the open copy.
// 0 when a copy is open and the row could not be written to it (counted and
// logged), else 1.
int WriteArchiveDisk(int file);
// Closes the copy and marks its archive-set row complete.
void EndArchiveDisk(int file);
// 1 while an archive copy of the table is open.
int ArchiveOpenFor(int file);

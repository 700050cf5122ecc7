// The archive set and path of a new archive copy of one table: chosen from
// the table's system keys (PFX + "ARCHGEN", "ARCHDD", "ARCHSET") or asked of
// the operator, and checked; and the table's latest archive copy.
#pragma once

struct ArchiveSetRecord;

constexpr int ARCHIVE_PATH_SIZE = 31;      // 30 characters
constexpr int ARCHIVE_SET_CODE_SIZE = 4;   // 3 characters

// The path and set of a new archive run for the table (PFX the code in upper
// case): when PFX + "ARCHGEN" is not "YES" -1 and nothing is chosen;
// otherwise the path of PFX + "ARCHDD" and the set of PFX + "ARCHSET" (its
// first 3 characters), checked, or asked when no set is configured. Nonzero
// when the run may go on, with path and set copied out.
int ArchiveSetFor(const char* code, const char* table_name, char* path, char* set_code);
// The entry of path and set on "Aarchive_set_entry", with the table's latest
// archive shown; F2 takes them from a chosen archive-set row. True when
// accepted with F9.
int ArchiveSetEntry(const char* table_name, char* path, char* set_code);
// True when both are empty, or the path (trailing blanks removed) exists
// ("bad_path") and the set code is valid; the field in error
// ("archive_path_enter" or "archive_set_enter") as its number on the current
// form into *field when given.
int ArchivePathSetValid(const char* path, const char* set_code, int* field, int show_messages);
// True when the code's first 3 characters are letters and digits (an empty
// code passes); "archive_invalid_set" when the flag is -1.
int ArchiveSetValid(const char* set_code, int show_messages);
// The table's latest archive run: of the runs on its latest date, the one
// with the greatest archive number, into the record. True when found.
int LatestArchiveOf(const char* table_name, ArchiveSetRecord* record);

// The table directory `filedef`: every table of the company database by file
// number, with its fixed data and the state the data file layer keeps for it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

constexpr int FILEDEF_COUNT = 1220;  // file numbers run from 0 to 1219
constexpr int FILE_INSTANCES = 5;    // instances 0 to 4 of an open table

// Where a table's data directory comes from.
enum class FileDir : std::uint8_t {
  none,    // no directory: the table name alone is the path ("sysdir.m")
  master,  // the master data directory
  key,     // the directory a system key of the company names (key_dir)
};

// Fixed data of one table.
struct FileDef {
  const char* name;            // table file name, "ophead.m"
  std::int32_t file_no;        // equals the entry's index
  FileDir dir;                 // where its data directory comes from
  const char* key_dir;         // the directory system key ("OPFILESDD"), null unless dir is key
  std::uint8_t per_company;    // 1 when a system key of the company names the directory
  std::uint8_t cd;             // 1: opened through cdopen/cdopenr, clear-down passes the flag
  char audit;                  // 0 never audited; '0' auditable; '1'..'8' primary-key parts
  const char* archive_prefix;  // four letters that begin the names of archive copies, or null
};

extern const FileDef filedef[FILEDEF_COUNT];

// The directory's own consistency rules, checked when the data is compiled:
// entries in file-number order, each named, the per-company flag set exactly
// when a system key names the directory, audit indicator 0 or '0', archive
// prefixes of four letters.
constexpr bool filedef_well_formed(std::span<const FileDef, FILEDEF_COUNT> entries) {
  for (int file = 0; file < FILEDEF_COUNT; ++file) {
    const FileDef& entry = entries[file];
    if (entry.file_no != file || entry.name == nullptr || *entry.name == '\0') return false;
    const bool by_key = entry.dir == FileDir::key;
    if ((entry.per_company == 1) != by_key || (entry.key_dir != nullptr) != by_key) return false;
    if (entry.per_company > 1 || entry.cd > 1) return false;
    if (entry.audit != 0 && entry.audit != '0') return false;
    if (entry.archive_prefix != nullptr &&
        std::string_view(entry.archive_prefix).size() != 4) return false;
  }
  return true;
}

// Caches and handles kept per table for the run; released by the data file
// layer's end-of-run routine.
struct DbTable;           // the dictionary's description of a table
struct Fxi;               // the table's extension information

struct FileRunState {
  DbTable* description = nullptr;           // made on first use (FileDbt)
  Fxi* extensions = nullptr;                // made on first use
  char extensions_mark = 0;                 // 0 not yet asked, 'Y' has extension tables, 'N' none
  std::uint8_t pending_clrdwn = 0;          // set by a clear-down read
  std::uint8_t audit_loaded = 0;            // 1 once the audit-control rows were loaded
  char* audit_control = nullptr;            // audit-control rows, 73 bytes each
  std::int32_t audit_control_count = 0;     // 0: the table is not audited in this run
  std::int32_t audit_key_file = 0;          // file number of its audit key table, 0 until known
  std::int32_t audit_row_handle = -1;       // its audit row-image table, -1 when not open
  char* super_audit_ref = nullptr;          // 17-byte enclosing audit reference while one is open
  char* archive_record = nullptr;           // 124-byte archive-set record while a copy is written
  std::int32_t archive_handle = 0;          // the open archive copy
  std::int32_t handles[FILE_INSTANCES] = {-1, -1, -1, -1, -1};  // platform handle per instance
};

extern FileRunState filedef_state[FILEDEF_COUNT];

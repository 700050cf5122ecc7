// Audit-control rows: which tables and columns are audited, for which
// operations and at which level, loaded once per table and run.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int AUDIT_CONTROL_FILE = 160;       // ceauctl.m
constexpr int AUDIT_CONTROL_DISK_SIZE = 65;   // a row as stored
constexpr int AUDIT_NAME_WIDTH = 20;          // table and column names in keys

#pragma pack(push, 1)
// One audit-control row as held in memory: the stored 65 bytes and two
// run-time fields.
struct AuditControlRow {
  char key[40];          // dictionary table name and column name ("ALL"), 20 each
  char end;              // 40
  char level[4][2];      // 41: add or special event, change, delete, clear
  char notes[4][4];      // 49: notes type per operation, blank for none
  std::int32_t applies;  // 65: set when the row applies to the current operation
  std::int32_t column;   // 69: column index in the table description, -1 for "ALL"
};
#pragma pack(pop)
static_assert(sizeof(AuditControlRow) == 73);
static_assert(offsetof(AuditControlRow, level) == 41);
static_assert(offsetof(AuditControlRow, notes) == 49);
static_assert(offsetof(AuditControlRow, applies) == AUDIT_CONTROL_DISK_SIZE);
static_assert(offsetof(AuditControlRow, column) == 69);

// The slot of an operation letter in the level and notes arrays: "A" and
// "S" 0, "C" 1, "D" 2, "B" 3, anything else -1.
int AuditSlot(char operation);
// The row's level for the operation ('N' for an unknown letter).
char AuditLevel(const AuditControlRow& row, char operation);
// The row's notes type for the operation ("" when blank).
const char* AuditNotesType(const AuditControlRow& row, char operation, char* buffer4);
// Builds the 40-character key of a table and column name.
void AuditControlKey(char* key41, const char* table, const char* column);
// The audited table's name (characters 1-20) and column name (21-40) of a
// control row of file 160, blank-padded, each in a buffer of its own that
// the next call overwrites. Another file number shows "File not defined"
// and gives an empty text.
const char* ExtractAuditTableName(const char* control_row, int file);
const char* ExtractAuditColumnName(const char* control_row, int file);

// 1 when the system key "AU_ON" is exactly "YES" (asked once per run).
// Keeps the status code.
int AuditOn();
// Loads the table's audit-control rows once and gives their count; a table
// without audit indicator has none. Keeps the status code.
int LoadAuditControl(int file);
// The rows and count as loaded so far, without loading.
AuditControlRow* LoadedAuditControl(int file, int* count);
// Loads, then gives the rows and count.
AuditControlRow* AuditControl(int file, int* count);
// 1 when a clear of the table, or of one of its live extension tables, is
// audited: a clear level "C", "E" or "R" ("S" too when flag is 0).
int ClearIsAudited(int file, int flag);
// Forgets the run's answers (the end-of-run release).
void AuditControlFinish();

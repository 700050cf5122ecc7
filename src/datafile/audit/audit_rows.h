// The rows of the audit trail: the event row, the audit key record, value
// rows and row images, and DoFileAudit that writes them for one operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/datafile/audit/audit_control.h"

constexpr int AUDIT_EVENT_FILE = 164;  // ceaueve.m
constexpr int AUDIT_FIRST_VALUE_FILE = 173;  // ceauvf.m; ceauvm, ceauvc, ceauvo follow
constexpr int AUDIT_IMAGE_HEAD = 16;   // bytes before the row in a row image

#pragma pack(push, 1)
struct AuditEventRow {            // ceaueve.m, 116 bytes
  char audit_reference[13];
  char audit_event;               // 13: A, C, D, B or S
  char audit_user[9];             // 14
  char audit_program[33];         // 23
  std::int32_t audit_date;        // 56: day number
  std::int32_t audit_time;        // 60: seconds after midnight
  char audit_key_table;           // 64: '1'..'8'
  char audit_saved;               // 65: E, C or R
  char saved_few_char;            // 66: Y or N, one per value table
  char saved_many_char;
  char saved_common;
  char saved_other;
  char maybe_notes;               // 70
  char super_audit_ref[13];       // 71
  char option_name[21];           // 84
  char event_code[11];            // 105
};
struct AuditKeyRecord {           // the audit key tables' record, 738 bytes
  char table_name[21];
  char key_part[8][79];           // 21
  char display_date[8][9];        // 653
  char audit_reference[13];       // 725
};
struct AuditValueRow {            // the value tables' record, 204 bytes
  char audit_reference[13];
  char column_name[21];           // 13
  std::int32_t column_type;       // 34
  std::int32_t text_kind;         // 38: 'F', 'M' or 0
  char column_value[81];          // 42
  char prev_column_value[81];     // 123
};
struct AuditNotesRow {            // ceaunot.m's record, 171 bytes
  char audit_reference[13];
  char column_name[21];           // 13
  char notes_type[4];             // 34
  char notes_code[11];            // 38
  char notes_text1[61];           // 49
  char notes_text2[61];           // 110
};
#pragma pack(pop)
static_assert(sizeof(AuditEventRow) == 116);
static_assert(offsetof(AuditEventRow, audit_date) == 56);
static_assert(offsetof(AuditEventRow, saved_few_char) == 66);
static_assert(offsetof(AuditEventRow, super_audit_ref) == 71);
static_assert(offsetof(AuditEventRow, event_code) == 105);
static_assert(sizeof(AuditKeyRecord) == 738);
static_assert(offsetof(AuditKeyRecord, audit_reference) == 725);
static_assert(sizeof(AuditValueRow) == 204);
static_assert(offsetof(AuditValueRow, column_value) == 42);
static_assert(offsetof(AuditValueRow, prev_column_value) == 123);
static_assert(sizeof(AuditNotesRow) == 171);
static_assert(offsetof(AuditNotesRow, notes_text2) == 110);

constexpr int AUDIT_NOTES_FILE = 177;  // ceaunot.m

struct DbTable;
struct DbColumn;

// The value table of a column (173 to 176), or -1 when its values cannot be
// kept by column; the size a value row counts for the event.
int AuditValueTable(const DbColumn& column, int* size);

// The column's name, type and values (at most 80 bytes each) in the row and,
// when given, the row before a change, into the value record.
void FillAuditValue(AuditValueRow* value, const DbColumn& column, const void* row, const void* previous);

// Splits the primary-key text into the parts of the table's primary key,
// into the key record at 21 + 79 x (n - 1), at most 78 characters each.
void AudExtractPrimaryKey(const DbTable* table, AuditKeyRecord* record, const char* key_text);
// The reverse: the key as the audited table stores it, each part cut or
// padded with blanks to its column's width, into key (the key's length + 1
// bytes). Without a table the record's table name finds it (an unknown name
// ends the run).
void AudEncodePrimaryKey(const DbTable* table, const AuditKeyRecord* record, char* key);

// Writes the audit rows of one operation (see FileAudit): the event row, the
// key row, the row images or value rows by the level the control rows give.
void DoFileAudit(const char* notes, char operation, int enclosing, int file, const void* row,
                 const void* previous, AuditControlRow* controls, int count);
// Closes the table's enclosing event: its row gets the end reference and
// the enclosing reference is dropped.
void EndSuperAudit(int file);

// What the audit trail reading hands its screens and prints: the view of one
// event (its key, event row, time text and notes) and one line per column.
#pragma once

#include <cstddef>

#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/dictionary/dict_checks.h"

#pragma pack(push, 1)
// One event as read, 1234 bytes, cleared before each read.
struct AuditEventView {
  char key_column_lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE];  // "%-18.18s :" of the key's columns
  AuditKeyRecord key;      // 168
  AuditEventRow event;     // 906
  char time_text[41];      // 1022
  AuditNotesRow notes;     // 1063: the notes on the whole event ("ALL"), zero when none
};

// One column of an event: its value and, for a change, the value before it.
// The notes copy belongs to the line and is freed by FreeAudValues.
struct AuditValueLine {
  char column_name[21];
  char value[81];           // 21
  char previous_value[81];  // 102: change events only
  char changed[2];          // 183: "*" when the column changed
  AuditNotesRow* notes;     // 185: the column's notes, or null
};
#pragma pack(pop)
static_assert(sizeof(AuditEventView) == 1234);
static_assert(offsetof(AuditEventView, key) == 168);
static_assert(offsetof(AuditEventView, event) == 906);
static_assert(offsetof(AuditEventView, time_text) == 1022);
static_assert(offsetof(AuditEventView, notes) == 1063);
static_assert(offsetof(AuditValueLine, changed) == 183);
static_assert(sizeof(AuditValueLine) == 185 + sizeof(void*));

// The operator's notes on an audited operation: the notes form of one
// audited column or row, and the question whether the rows of an enclosing
// event shall have notes.
#pragma once

struct AuditNotesRow;
struct AuditEventRow;
struct AuditKeyRecord;
struct DbKey;
struct DbColumn;

// Asks for the notes of the notes row (reference, column name and notes type
// filled in) on the form "Aaudit_notes_entry"; the column is null for "ALL".
// 1 when accepted with a valid notes code; 0 when abandoned (F1, refused
// while "AUFORCENOT" is "YES") or the form cannot be opened.
int AuditNotesEntry(int file, int enclosing, AuditNotesRow* notes, const AuditEventRow* event,
                    const AuditKeyRecord* key_record, const void* row, const void* previous,
                    const DbKey* key, const DbColumn* column);
// Asks whether the rows of the enclosing event of the table (file -1: of the
// run) shall have notes; 1 only when accepted with "Y".
int AuditSubNotes(const char* event_code, char operation, int file);

// The fields of the audit notes forms: the notes themselves, the key values
// of the audited row and a column value in its external form.
#pragma once

struct AuditNotesRow;
struct AuditKeyRecord;
struct DbKey;
struct DbColumn;

// Shows the notes row in the form's fields named with the prefix: column name
// (unless "ALL"), notes type with its title and notes code with its
// description.
void ShowAudNotes(const char* form, const AuditNotesRow* notes, const char* prefix);
// Takes input of "notes_code", "notes_text1" and "notes_text2" from the start
// field; the got-key value (1 abandon, 2 look-up, 9 accept).
int AudNotesInput(const char* form, int start_field, int flag, AuditNotesRow* notes);
// Shows the names and values of the key parts of a key record in the fields
// "<prefix>key_column_name<n>" and "<prefix>key_column_value<n>".
void AudKeyValues(const char* form, const AuditKeyRecord* key_record, const char* prefix,
                  const DbKey* key, int flag);
// The external text of a column's value in a row (80 characters at most).
void AudValueText(const DbColumn* column, const void* row, char* out);

// The fields of the notes of an audit event or of one of its columns: bound
// to the form (AccessScreen, counted in a running field number), written
// straight into it, or taken as input.
#pragma once

struct AuditNotesRow;

// Binds the notes' display fields: for notes on one column the label
// "notes_column_name_:" and "notes_column_name", then "<prefix>notes_type"
// with "<prefix>notes_type_desc", the labels "<prefix>notes_code_:" and
// "<prefix>free_text_:", and "<prefix>notes_code_desc" (empty for a blank
// code). The texts bound beside the row's own fields are kept until the
// next call. The new count.
int UseAudNotesFields(AuditNotesRow* notes, int* count, const char* prefix);
// Binds "<prefix>notes_code" in the entry format of the notes type and
// "<prefix>notes_text1", "<prefix>notes_text2". The new count.
int UseAudNotesEntryFields(AuditNotesRow* notes, int* count, const char* prefix);
// Both of the above.
int UseAudNotes(AuditNotesRow* notes, int* count, const char* prefix);
// Writes the fields of UseAudNotesFields straight into the form.
void ShowAudNotes(const char* form, const AuditNotesRow* notes, const char* prefix);
// Takes input of "notes_code" (the notes type's entry format), "notes_text1"
// and "notes_text2" from the start field; the got-key value.
int GetAudNotes(const char* form, int start_field, int flag, AuditNotesRow* notes);

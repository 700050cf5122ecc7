// The fields of an audit event on screens and prints: the key values of the
// audited row and the event's own fields, bound to the form (AccessScreen,
// counted in a running field number) or written straight into it.
#pragma once

struct AuditKeyRecord;
struct AuditEventView;
struct DbKey;

// Binds the field (an element of an array field when occurrence is above 0)
// to the buffer for display, as field number ++*count. The new count.
int BindAuditField(int* count, const char* field, char* buffer, const char* format, int occurrence = 0);

// Binds "<prefix>key_column_value<n>" for every part of the key: a part whose
// column is a day number held as text (type 8) as the date in display date n
// (written from the part when flag is set; empty when not above 0), format
// "S8"; other parts as text of the column's width (at most 78). The new count.
int UseKeyValueFields(AuditKeyRecord* key_record, int* count, const char* prefix, const DbKey* key, int,
                      int flag);
// The same values written into the form's fields.
void ShowKeyValues(const char* form, const AuditKeyRecord* key_record, const char* prefix, const DbKey* key,
                   int flag);
// Binds the event's fields (reference, code, user, program, date, time, key
// table, how saved, value-table flags, notes flag, super reference with its
// label, option name with its description, special event name with its
// description, and the text of what happened). The texts bound beside the
// view's own fields are kept until the next call. The new count.
int UseAudHeaderFields(AuditEventView* view, int* count);

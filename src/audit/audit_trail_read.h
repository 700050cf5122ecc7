// Reading the audit trail: the audit key rows of a key range, an event with
// its notes and its column values (from the value tables or from the row
// images). The audit tables are read through instance 1, without locks.
#pragma once

#include "src/audit/audit_event_view.h"
#include "src/datafile/list/linked_list.h"

struct DbTable;
struct DbKey;

// The next audit key row of the range in the key file (165 to 172) into
// key_record; true (-1) when one was read. With *first set the table is
// first positioned at the lower record's key (its reference blank) and
// *first cleared. The scan ends at the end of the table or at the first row
// beyond the upper record. A read that fails for another reason than the
// end leaves its status in the status code.
int ReadNextAuditKey(int key_file, int instance, const AuditKeyRecord* lower, const AuditKeyRecord* upper,
                     AuditKeyRecord* key_record, int* first);
// True when the row is not beyond the upper record: the table names, then
// the key parts the audit key table's key holds (its key columns less the
// table name and the reference), compared up to the first difference.
int AuditKeyNotBeyond(const AuditKeyRecord* upper, const AuditKeyRecord* row, const DbKey* key);
// True when every one of the 8 key parts lies between lower and upper.
int AuditKeyInRange(const AuditKeyRecord* lower, const AuditKeyRecord* upper, const AuditKeyRecord* row);

// Reads the event of the key record (the audited table's file number) into
// the view, with its notes on the whole event and its value lines. -1 when
// the event exists, else 0. Messages: pop-ups for a row-image table that
// cannot be opened or a row image that is missing.
int ReadAuditEvent(int file, const AuditKeyRecord* key_record, AuditEventView* view, LinkedList* values,
                   const char* decimals, int messages);
// Creates the values list (unique on the column name) and fills it from the
// event's row images or value rows; the number of lines.
int LoadAudValues(int file, const AuditEventRow* event, LinkedList* values, const char* decimals, int messages);
// The row image stored under the event's reference and the code ("P" the
// row before a change) into row; -1 when it exists.
int ReadAuditRow(const DbTable* table, int handle, const AuditEventRow* event, char code, void* row,
                 int messages);
// A line for every column outside the primary key: the value in the row and,
// for a change, the previous value and "*" when the column differs.
void BuildAudValsFromRow(const DbTable* table, const AuditEventRow* event, const void* row,
                         const void* previous, LinkedList* values, const char* decimals);
// The lines of the event's rows in one value table (173 to 176), when the
// event's flag for that table is "Y".
void LoadAudValueRows(const char* table_name, const AuditEventRow* event, LinkedList* values, int value_file,
                      char saved, const char* decimals);
// Hangs a copy of the column's notes on the line when the event may have notes.
void AttachAudValNotes(const AuditEventRow* event, const char* column_name, AuditValueLine* line);
// Frees every line's notes copy, then the list.
void FreeAudValues(LinkedList* values);

// The live rows of the audit report: a key range of a table read in key
// order, and one row printed column by column.
#pragma once

struct AuditKeyRecord;
struct DbKey;
struct DbTable;

// A cleared key record of the table holding the parts of the primary-key
// text (at most 78 characters each); parts past the end of a shorter text
// are empty.
void KeyRecordOfText(const DbTable* table, const char* key_text, AuditKeyRecord* record);
// The same from the primary key of a row.
void KeyRecordOfRow(const DbTable* table, const void* row, AuditKeyRecord* record);

// True when the record's key parts, compared in order up to the first that
// differs, are not beyond the upper record's.
int MasterKeyNotBeyond(const AuditKeyRecord* upper, const AuditKeyRecord* record, const DbKey* key);
// The next live row of the range into row: the first call (*first set)
// reads the lower record's key exactly, which positions the table, and
// takes that row when it exists; later calls read on. Rows outside the
// parts' ranges are passed over; the scan ends at the first row beyond the
// upper record or the end of the table. True when a row was read.
int ReadNextMasterRow(const DbTable* table, int open_table, const AuditKeyRecord* lower,
                      const AuditKeyRecord* upper, void* row, int* first);

// Prints a live row: with the key flag the section "key", then, when the
// table has columns outside its primary key, the text "column_head" and a
// section "column" for each of them in name order.
void SpoolRowData(const DbTable* table, const void* row, const char* decimals, int key_flag);

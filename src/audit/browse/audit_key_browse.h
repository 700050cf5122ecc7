// The audit browse by key: the keys of one audited table as its audit key
// table knows them, one line per key (or per event when the key table
// cannot tell keys apart), a key chosen.
#pragma once

struct AuditKeyRecord;
struct DbTable;

// Browses the table's audited keys from the record's key; F9 writes the
// chosen key into the record (its reference cleared): true then.
int BrowseAuditKey(const DbTable* table, AuditKeyRecord* record);
// One browse of the audit key table (file number) from the stored start key,
// with the stored row buffer; the function key that ended it.
int AuditKeyBrowseWindow(const DbTable* table, int key_file, const char* start_key, char* row);
// Shows a stored audit key row when its event exists and is not the start
// row of an enclosing event.
int AuditKeyRowFilter(char* row);
// The key a typed text moves the browse to: the audited table's name cut or
// padded to 20 characters, then the text.
void AuditKeyReposition(const char* typed, char* key);

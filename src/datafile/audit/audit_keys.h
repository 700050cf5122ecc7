// Where the audit trail of a table goes: its audit key table (one per number
// of primary-key parts) and its row-image table.
#pragma once

constexpr int AUDIT_KEY_RECORD_SIZE = 738;  // the audit key tables' extension record

// The table's audit indicator '1' to '8' (its number of primary-key parts),
// worked out on first use; '0' when the key has more parts, 0 for a table
// that is never audited.
char AuditKeyTableInd(int file);
// The file number of the table's audit key table (165 to 172); a table
// without one ends the run with "No audit key table for " and its name.
int AuditKeyFile(int file);
// '1'..'8' give 165..172; anything else -1, with abort mode -1 the pop-up
// "AuditKeyTableFile - invalid call", with abort mode 1 the end of the run.
int AuditKeyTableFile(char indicator, int abort_mode);
// AuditKeyFile of the table with that dictionary name.
int AuditKeyFileByName(const char* table_name);
// The handle of the table's row-image table ("ophead.a" for "ophead.m"),
// opened once; -1 when it cannot be opened, with the message (given the
// dictionary table name) shown when a message key is given.
int AuditRowHandle(int file, const char* message_key);
void CloseAuditRowHandle(int file);

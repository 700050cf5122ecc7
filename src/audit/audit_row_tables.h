// The row-image table of an audited table ("ophead.a" beside "ophead.m"):
// its definition written into the data dictionary's tables, and its file,
// made when every table is audited.
#pragma once

// The audit row table's name: in append mode (append 1) the table's name
// without trailing blanks and "a" (its first 17 characters and "a" when it
// has 18 or more); in replace mode (append 0) the name, at most 18
// characters, with its last character replaced by "a" (the file name).
// A buffer of 21 bytes that the next call overwrites.
const char* AudDictName(const char* name, int append);

// Makes sure the dictionary defines the table's audit row table: the table
// row, the column rows (audit_reference, audit_type, audit_pad and every
// column of the table 16 bytes on), the key row and two join rows. 1, or 0
// with "audit_create_failed".
int AudCreateRowDef(const char* table_name20);
// Makes sure the audit row table's file exists, creating it from its
// dictionary row (one key, the reference and the event code). 1, or 0 with
// "audit_row_bad_def" (no fitting definition) or "audit_row_failed".
int AudCreateRowFile(const char* table_name20);

// The steps of AudCreateRowDef, each true (1) or false (0).
int AudRowDefExists(const char* table_name);
int AudAddTableDef(const char* table_name);
int AudAddColumnDefs(const char* table_name);
int AudAddKeyDef(const char* table_name);
int AudAddJoinDefs(const char* table_name);
// Writes one column row (decimals 0) through the columns handle.
int AudAddColumnDef(int columns_handle, const char* audit_table, const char* column, int type, int offset,
                    int length, char storage, char usage);

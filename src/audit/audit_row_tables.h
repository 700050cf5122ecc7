// The row-image table of an audited table ("ophead.a" beside "ophead.m"):
// its dictionary definition and its file, made when every table is audited.
#pragma once

// Makes sure the dictionary defines the table's row-image table: the table's
// name with "a" appended, the file name ending in "a", rows of the record
// length + 16 keyed on the reference and letter (13 bytes). 1, or 0 with
// "audit_create_failed".
int AuditDefsEnsure(const char* table_name20);
// Makes sure the row-image table's file exists, creating it from its
// dictionary row. 1, or 0 with "audit_row_bad_def" (no fitting definition)
// or "audit_row_failed" (it cannot be created or opened).
int AuditRowTableEnsure(const char* table_name20);

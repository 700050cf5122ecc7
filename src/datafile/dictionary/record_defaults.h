// Default values of a new row taken from the initial values that a form
// gives the fields named like the table's columns.
#pragma once

struct DbTable;

// Fills the row's columns from the first column index on with the initial
// values of the form's fields of the same names: a text "?" is the system
// date and "=" the system time; empty values are written only with the all
// flag, and never into date columns. 1, or 0 when the table cannot be
// described ("bad_dbtable_name").
int DdInitRecord(const char* table_name, const char* form, void* row, int first_column, int all);
// The greatest column length from the first column index on, at least 10.
int DdInitColumnWidth(const DbTable* table, int first_column);

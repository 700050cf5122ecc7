// Statements over described tables, for the report language's reads: one
// select joining several table files, its values bound by position, its
// result columns delivered in the forms db_col_read gives them.
//
// A statement has its own SQLite connection. Each table it names is
// attached to it read-only and seen through a view whose columns are the
// described columns of the record, under their dictionary names, decoded as
// db_col_read decodes them (texts compare and sort with trailing blanks
// ignored, as the report language compares them). The text a caller
// prepares names those views, never a value: values go through the bind
// calls. The statement sees the rows committed on the table files; a table
// with this process's uncommitted changes or read in its run transaction's
// snapshot is refused, and the caller reads it by keys.
//
// A statement naming tables on the company's PostgreSQL server runs there
// instead, on a read-only connection of its own, through views of the same
// columns (platform/pg/pg_select.h), while no run transaction is open; it
// names no table file then. Placeholders "?" are numbered for the server.
// A concatenation is refused there (the server drops a text's trailing
// blanks in it), and what the server refuses as it runs (a division by
// zero, an integer overflow) fails the fetch: the caller reads by keys.
//
// With the environment variable CYCLOR_SQL_TRACE naming a file, each
// prepared text and the kind of each bound value (never the value) are
// appended to it.
#pragma once

struct DbColumn;
struct DbTable;

// The dialect of the statements: joins " left outer join ... on" and "||"
// concatenation.
constexpr int kStatementDriver = 5;

// DBAllocStmt (dbi.h) makes a statement; DBFreeResults frees it (null is
// nothing to free). Calls on a statement answer 0, or -1 with the reason in
// dbi_error_text().
int DBDriverType(void* statement);
// 1 when statements read the table open by the handle (a table file or a
// table on the company's server), else 0.
int DBIsStatementTablefd(int handle);
// The name under which the statement's text names the table open by the
// handle, described by the description; null (-1) for a table it cannot
// read (with uncommitted changes of this process or in its snapshot, more
// tables than a statement attaches, a failed attach, tables both on the
// server and in files). Lives as long as the
// statement, which keeps the table's file open until it is freed.
const char* DBStatementTable(void* statement, int handle, const DbTable* description);
int DBPrepare(void* statement, const char* text);
// Values of the prepared text's placeholders, numbered from 1: a text, an
// integer, a double, a day number against a date column.
int DBBindText(void* statement, int position, const char* text);
int DBBindInteger(void* statement, int position, long value);
int DBBindReal(void* statement, int position, double value);
int DBBindDate(void* statement, int position, long day);
int DBExecute(void* statement);
// Where result column n (from 1) goes: kind 6 (the column's own form),
// the column read, a buffer of at least its length + 1 bytes and 8, and an
// indicator set at each fetch to the length delivered, or -7 for null.
int DBBindCol(void* statement, int column, int kind, const DbColumn* described, void* buffer, int* indicator);
// The next row into the bound buffers: 0 a row, 1 the end, -1 a failure.
int DBFetchResults(void* statement);
void DBFreeResults(void* statement);

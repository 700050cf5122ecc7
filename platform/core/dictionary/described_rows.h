// Rows of a described table (db_describe): opening it by its description,
// keyed reads and scans, key and row buffers, and each column moved between
// its stored form in a row and a value.
#pragma once

struct DbColumn;
struct DbTable;

// Opens the table at its description's path (mode as dbi_open: 0 read,
// 1 update) into table->handle; the handle or a negative status.
int db_open(DbTable* table, int mode);
// Closes the handle db_open took; 0 or a status.
int db_close(DbTable* table);

// Reads the table by a key (key index 0 the first key) in a dbi_read mode
// (1 exact ... 5 last) into the row (the record length); key_length is how
// many characters of the key count, -1 the whole key. The status: negative
// when no row matches.
int db_read(DbTable* table, int mode, int key_index, int lock, char* key, void* row, int key_length);
// Starts a scan of a key: mode 1 at the first row whose key is not below the
// key's first key_length characters, mode 5 at the last row. The status.
int db_scan(DbTable* table, int mode, int key_index, char* key, int key_length, void* row);
// The next and the previous row of the scan; the status (-4 at the end).
int db_next(DbTable* table, int key_index, char* key, void* row);
int db_prev(DbTable* table, int key_index, char* key, void* row);

// A key buffer of the key's length and a zero byte, blank-filled (free
// it with dy_free); null for no such key.
char* db_keyfor(const DbTable* table, int key_index);

// The column of a row into a value: texts (1, 61) into a buffer of the
// width and a zero byte, every other type into 8 bytes (a 32-bit integer or
// a double; money and unit columns their amount). Integer texts are read
// into 32 bits, clamped. 0, or -1 for a type it does not know.
int db_col_read(const DbColumn* column, const void* row, void* destination);
// The value written at the column's place in a row (or in a key buffer):
// texts cut to the width and zero-filled, numbers in their stored forms.
// 0, or -1 for a type it does not know.
int _db_col_write(const DbColumn* column, void* place, const void* source);

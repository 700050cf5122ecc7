// Rows of the wide table (4,809 bytes natively) read and written through
// their short SQL form (1,701 bytes) when the company's data lie in an SQL
// database, mapped to and from the native layout the programs work with.
#pragma once

inline constexpr int wide_row_native_size = 4809;
inline constexpr int wide_row_sql_size = 1701;

// The next row after the key (key 1) into the native row, cleared when the
// read fails. The status of the read.
int wide_row_read_next(int handle, char* key, int lock, void* native_row);
// The row of the key (key 1); a failed read leaves the native row as it was.
int wide_row_read(int handle, char* key, int lock, void* native_row);
// Writes the native row as a new row. The status of the write.
int wide_row_write(int handle, const void* native_row);

// Direction nonzero: the SQL row (cleared first) from the native row; zero:
// the native row (cleared first) from the SQL row. The SQL form keeps the
// first ten elements of each 31-element group.
void wide_row_map(int direction, void* sql_row, void* native_row);

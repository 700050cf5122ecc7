// For tests: rows written straight into a company's table files.
#pragma once

#include <string>

namespace fixture {

// Writes a system key into a sysdir.m file, replacing the key's row when it
// is there. False when the table cannot be opened or written.
bool put_syskey(const std::string& sysdir_path, const char* name, const char* value);

// Reads the row of key 1 (the key as stored) from a table file, without a
// lock. False when the table cannot be opened or has no such row.
bool read_row(const std::string& table_path, const std::string& key, void* row, int length);

// Adds a row to a table file. False when the table cannot be opened or the
// row not written (a duplicate key among them).
bool write_row(const std::string& table_path, const void* row, int length);

}  // namespace fixture

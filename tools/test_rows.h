// For tests: rows written straight into a company's table files.
#pragma once

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"

namespace fixture {

// Zeroes the stored record of the table file's rows that the condition
// selects ("WHERE k1 = CAST('...' AS BLOB)", on the row's columns; every row
// when empty), so that reading them fails as a damaged row does. The count
// of rows changed, -1 when the file could not be changed.
int damage_rows(const std::string& table_path, const std::string& condition = "");

// Makes every insert ("INSERT") or erase ("DELETE") of a table file's rows
// fail from now on, as a full disk or a damaged file would refuse it. False
// when the file could not be changed.
bool refuse_changes(const std::string& table_path, const char* change = "INSERT");

// A table that exists but cannot be opened, as a damaged one: every open
// of it fails (-9) until mend_table puts it back as it was. False when the
// table is not there or could not be changed.
bool damage_table(const std::string& table_path);
bool mend_table(const std::string& table_path);

// Takes a table away, rows and all, as if it had never been made. False
// when it was not there.
bool remove_table(const std::string& table_path);

// Whether a table of that path exists (opened or not).
bool table_exists(const std::string& table_path);

// Keeps a copy of a table's rows as they are now, to put back later (a test
// that damages rows and then reads them again sound).
bool keep_table_copy(const std::string& table_path);
bool restore_table_copy(const std::string& table_path);

// Writes a system key into a sysdir.m file, replacing the key's row when it
// is there. False when the table cannot be opened or written.
bool put_syskey(const std::string& sysdir_path, const char* name, const char* value);

// Reads the row of key 1 (the key as stored) from a table file, without a
// lock. False when the table cannot be opened or has no such row.
bool read_row(const std::string& table_path, const std::string& key, void* row, int length);

// Adds a row to a table file. False when the table cannot be opened or the
// row not written (a duplicate key among them).
bool write_row(const std::string& table_path, const void* row, int length);

// Every row of a table file in the order of key 1, read without locks;
// none when the table cannot be opened.
template <class Row>
std::vector<Row> rows_of(const std::string& path) {
  std::vector<Row> rows;
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) return rows;
  Row row{};
  for (int st = dbi_read(handle, readmode::first, nullptr, 1, lockflag::none, &row, sizeof row); st >= 0;
       st = dbi_read(handle, readmode::next, nullptr, 1, lockflag::none, &row, sizeof row))
    rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

}  // namespace fixture

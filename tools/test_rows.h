// For tests: rows of a company's tables read and written, and (stored_tables.h)
// its tables changed behind the program's back.
#pragma once

#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "tools/server_tables.h"
#include "tools/stored_tables.h"

namespace fixture {

// Writes a system key into a sysdir.m file, replacing the key's row when it
// is there. False when the table cannot be opened or written.
bool put_syskey(const std::string& sysdir_path, const char* name, const char* value);

// Reads the row of key 1 (the key as stored) from a table, without a lock. False when the table cannot be opened or has no such row.
bool read_row(const std::string& table_path, const std::string& key, void* row, int length);

// Adds a row to a table. False when the table cannot be opened or the
// row not written (a duplicate key among them).
bool write_row(const std::string& table_path, const void* row, int length);

// Every row of a table in the order of key 1, read without locks;
// none when the table cannot be opened.
//
// These routines take the table of the path's company on either store (on
// a server from inside the company: InCompanyOf).
template <class Row>
std::vector<Row> rows_of(const std::string& path) {
  std::vector<Row> rows;
  const InCompanyOf in(path);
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

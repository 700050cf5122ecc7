// Rows written straight into table files for tests.
#include "tools/test_rows.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"

namespace fixture {

bool put_syskey(const std::string& sysdir_path, const char* name, const char* value) {
  const int handle = dbi_open(sysdir_path.c_str(), 1, 0, 0);
  if (handle < 0) return false;
  sysdir_rec row{};
  std::strncpy(row.key_name, name, sizeof row.key_name - 1);
  std::strncpy(row.value, value, sizeof row.value - 1);
  sysdir_rec old{};
  const bool present = dbi_read(handle, 1, static_cast<const char*>(row.key_name), 1, 1, &old, sizeof old) >= 0;
  const int status = present ? dbi_rewrt(handle, &row, sizeof row, 1) : dbi_write(handle, &row, sizeof row, 0);
  dbi_close(handle, 0);
  return status >= 0;
}

bool read_row(const std::string& table_path, const std::string& key, void* row, int length) {
  const int handle = dbi_open(table_path.c_str(), 0, 0, 0);
  if (handle < 0) return false;
  const int status = dbi_read(handle, 1, key.c_str(), 1, 0, row, length);
  dbi_close(handle, 0);
  return status >= 0;
}

bool write_row(const std::string& table_path, const void* row, int length) {
  const int handle = dbi_open(table_path.c_str(), 1, 0, 0);
  if (handle < 0) return false;
  const int status = dbi_write(handle, row, length, 0);
  dbi_close(handle, 0);
  return status >= 0;
}

int damage_rows(const std::string& table_path, const std::string& condition) {
  sqlite3* db = nullptr;
  int changed = -1;
  const std::string sql = "UPDATE rows SET record = x'00'" + (condition.empty() ? "" : " " + condition);
  if (sqlite3_open_v2(table_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
    changed = sqlite3_changes(db);
  sqlite3_close(db);
  return changed;
}

bool refuse_changes(const std::string& table_path, const char* change) {
  sqlite3* db = nullptr;
  const std::string sql = std::string("CREATE TRIGGER cyclor_test_refusal BEFORE ") + change +
                          " ON rows BEGIN SELECT RAISE(ABORT, 'refused'); END";
  const bool done = sqlite3_open_v2(table_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

}  // namespace fixture

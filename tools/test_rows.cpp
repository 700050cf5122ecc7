// Rows written straight into table files for tests.
#include "tools/test_rows.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>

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

namespace {

std::string kept_path(const std::string& table_path, const char* what) { return table_path + "." + what; }

void remove_sidecars_of(const std::string& table_path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) std::filesystem::remove(table_path + suffix);
}

// The table's file with its log folded in, so that a copy of the file alone is whole.
bool checkpoint(const std::string& table_path) {
  sqlite3* db = nullptr;
  const bool done = sqlite3_open_v2(table_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

bool copy_over(const std::string& from, const std::string& to) {
  std::error_code error;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

}  // namespace

bool damage_table(const std::string& table_path) {
  if (!table_exists(table_path) || !checkpoint(table_path) || !copy_over(table_path, kept_path(table_path, "sound")))
    return false;
  remove_sidecars_of(table_path);
  std::ofstream(table_path, std::ios::trunc) << std::string(4096, 'x');
  return true;
}

bool mend_table(const std::string& table_path) {
  const std::string sound = kept_path(table_path, "sound");
  const bool done = copy_over(sound, table_path);
  std::filesystem::remove(sound);
  return done;
}

bool remove_table(const std::string& table_path) {
  std::error_code error;
  if (!std::filesystem::remove(table_path, error)) return false;
  remove_sidecars_of(table_path);
  std::filesystem::remove(table_path + "-lock", error);
  return true;
}

bool table_exists(const std::string& table_path) {
  std::error_code error;
  return std::filesystem::is_regular_file(table_path, error);
}

bool keep_table_copy(const std::string& table_path) {
  return checkpoint(table_path) && copy_over(table_path, kept_path(table_path, "kept"));
}

bool restore_table_copy(const std::string& table_path) {
  const std::string kept = kept_path(table_path, "kept");
  remove_sidecars_of(table_path);
  const bool done = copy_over(kept, table_path);
  std::filesystem::remove(kept);
  return done;
}

}  // namespace fixture

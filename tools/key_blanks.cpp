// The scan of a company's tables for key texts padded with zero bytes. The
// company databases are read through SQLite itself, read-only, so that the
// scan leaves no handle, lock or kept failure in the test's own storage
// layer.
#include "tools/key_blanks.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/database.h"

namespace fs = std::filesystem;

namespace fixture {
namespace {

// A key text as it lies in the row, its zero bytes shown as \0.
std::string shown(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return "\"" + text + "\"";
}

// The key (from 1) and its name that a column belongs to, for the report.
std::string key_of_column(const dictionary::TableDefinition& d, const std::string& column) {
  std::string keys;
  for (std::size_t k = 0; k < d.keys.size(); ++k)
    if (std::find(d.keys[k].columns.begin(), d.keys[k].columns.end(), column) != d.keys[k].columns.end())
      keys += (keys.empty() ? "key " : ", key ") + std::to_string(k + 1) + " " + d.keys[k].name;
  return keys;
}

// The faults of the rows of one table, each on a line of its own.
std::string scan_table(sqlite3* db, std::int64_t id, const std::string& name, const std::string& shown_path) {
  const dictionary::TableDefinition* d = name.empty() ? nullptr : dictionary::registered(name);
  if (!d || d->keys.empty()) return "";
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT seq, record FROM t" + std::to_string(id) + " ORDER BY seq";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return shown_path + ": cannot be read to check its keys\n";
  }
  std::string faults;
  const auto columns = dictionary::key_text_columns(*d);
  const KeyPair first = dictionary::key_pairs_of(*d).front();
  while (sqlite3_step(st) == SQLITE_ROW) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 1));
    const std::string row(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    for (const auto* c : columns) {
      if (static_cast<std::size_t>(c->offset + c->length) > row.size()) continue;
      const std::string text = row.substr(static_cast<std::size_t>(c->offset), static_cast<std::size_t>(c->length));
      if (text.find('\0') == std::string::npos) continue;
      faults += shown_path + " (" + name + ") " + key_of_column(*d, c->name) + ", column " + c->name + " " +
                shown(text) + " in row " + std::to_string(sqlite3_column_int64(st, 0)) + " (key 1 " +
                shown(row.substr(static_cast<std::size_t>(first.offset), static_cast<std::size_t>(first.length))) +
                ")\n";
    }
  }
  sqlite3_finalize(st);
  return faults;
}

// The faults of every table of one company database, its tables named by
// their paths below the directory scanned.
std::string scan_database(const fs::path& file, const fs::path& directory) {
  sqlite3* db = nullptr;
  const std::string shown_file = file.lexically_relative(directory).string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return shown_file + ": cannot be opened to check its keys\n";
  }
  std::vector<std::tuple<std::int64_t, std::string, std::string>> tables;
  sqlite3_stmt* st = nullptr;
  std::string faults;
  if (sqlite3_prepare_v2(db, "SELECT id, name, dictionary_name FROM cyclor_tables ORDER BY name", -1, &st,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto text = [&](int column) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        return std::string(value ? value : "");
      };
      tables.emplace_back(sqlite3_column_int64(st, 0), text(1), text(2));
    }
  } else {
    faults = shown_file + ": its catalog cannot be read to check its keys\n";
  }
  sqlite3_finalize(st);
  const fs::path place = file.parent_path().lexically_relative(directory);
  for (const auto& [id, table, name] : tables)
    faults += scan_table(db, id, name, (place / table).lexically_normal().string());
  sqlite3_close(db);
  return faults;
}

}  // namespace

std::string zero_bytes_in_keys(const std::string& directory) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path().filename() == storage::Database::kFileName) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::string faults;
  for (const auto& file : files) faults += scan_database(file, directory);
  return faults;
}

}  // namespace fixture

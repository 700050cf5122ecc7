// The scan of a company's table files for key texts padded with zero bytes.
// The files are read through SQLite itself, read-only, so that the scan
// leaves no handle, lock or kept failure in the test's own storage layer.
#include "tools/key_blanks.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"

namespace fs = std::filesystem;

namespace fixture {
namespace {

// A key text as it lies in the row, its zero bytes shown as \0.
std::string shown(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += c == '\0' ? std::string("\\0") : std::string(1, c);
  return "\"" + text + "\"";
}

bool is_database(const fs::path& path) {
  char head[16] = {};
  std::ifstream(path, std::ios::binary).read(head, sizeof head);
  return std::string(head, sizeof head) == std::string("SQLite format 3\0", 16);
}

// The key (from 1) and its name that a column belongs to, for the report.
std::string key_of_column(const dictionary::TableDefinition& d, const std::string& column) {
  std::string keys;
  for (std::size_t k = 0; k < d.keys.size(); ++k)
    if (std::find(d.keys[k].columns.begin(), d.keys[k].columns.end(), column) != d.keys[k].columns.end())
      keys += (keys.empty() ? "key " : ", key ") + std::to_string(k + 1) + " " + d.keys[k].name;
  return keys;
}

// The faults of one table file, each on a line of its own.
std::string scan_table(const fs::path& path, const std::string& shown_path) {
  sqlite3* db = nullptr;
  std::string faults;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return shown_path + ": cannot be opened to check its keys\n";
  }
  sqlite3_stmt* st = nullptr;
  std::string name;
  if (sqlite3_prepare_v2(db, "SELECT dictionary_name FROM cyclor_layout WHERE id = 1", -1, &st, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  st = nullptr;
  const dictionary::TableDefinition* d = name.empty() ? nullptr : dictionary::registered(name);
  if (d && !d->keys.empty() &&
      sqlite3_prepare_v2(db, "SELECT seq, record FROM rows ORDER BY seq", -1, &st, nullptr) == SQLITE_OK) {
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
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return faults;
}

}  // namespace

std::string zero_bytes_in_keys(const std::string& directory) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && is_database(it->path())) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::string faults;
  for (const auto& file : files) faults += scan_table(file, file.lexically_relative(directory).string());
  return faults;
}

}  // namespace fixture

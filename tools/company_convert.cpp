// A company of table files moved into one company database.
#include "tools/company_convert.h"

#include <sqlite3.h>

#include <filesystem>
#include <vector>

#include "platform/core/storage/catalog_keys.h"
#include "platform/core/storage/database.h"
#include "platform/core/storage/table_places.h"

namespace fs = std::filesystem;

namespace company_convert {
namespace {

// Moves a company of separate SQLite table files into one database, where file number n becomes
// the table tn and a row of cyclor_tables. convert first looks for reasons to stop, then collects
// the files and their layouts, creates the database and has copy_tables fill it. The old files are
// moved into the folder named here only after every copy has committed, so a failed copy removes
// the new database and leaves them where they were. The failure string carries errors between the
// steps: empty means go on.
constexpr const char* kKeptFolder = "table-files-before-conversion";

// The relative name does two jobs: it is stored in the table's cyclor_tables row, and it gives the
// file's place under the kept folder.
struct TableFile {
  fs::path path;
  std::string name;  // its path below the company directory
  storage::TableLayout layout;
};

// The layout a file of the earlier form keeps in its cyclor_layout row;
// false when the file is no table of that form.
bool read_layout(const fs::path& file, storage::TableLayout& layout, std::string& failure) {
  sqlite3* db = nullptr;
  bool table = false;
  const std::string uri = "file:" + file.string() + "?mode=ro";
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // SQLite reads a file's content at the first statement, not at the open, so a file of another
    // kind fails here. It then counts as no table and failure stays empty.
    if (sqlite3_prepare_v2(db, "SELECT record_length, dictionary_name, keys FROM cyclor_layout WHERE id = 1", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      layout.record_length = sqlite3_column_int(st, 0);
      const auto* dict = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      const auto* keys = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
      layout.dictionary_name = dict ? dict : "";
      // Once the row is found, null or undecodable keys are an error rather than a file to pass
      // over, and table_files stops its walk on it.
      table = keys && storage::decode_keys(keys, layout);
      if (!table) failure = file.string() + " is a damaged table file";
    }
    // The column texts belong to the statement and were copied into the layout before this. The
    // statement must also go before the close, which refuses while one is open.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return table;
}

bool is_sidecar(const fs::path& file) {
  const std::string name = file.filename().string();
  // The name must be longer than the ending: "a-wal" is a sidecar, a file called just "-wal" is
  // not.
  for (const char* end : {"-lock", "-wal", "-shm", "-journal"})
    if (name.size() > std::char_traits<char>::length(end) && name.ends_with(end)) return true;
  return false;
}

std::vector<TableFile> table_files(const fs::path& root, std::string& failure) {
  std::vector<TableFile> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator(); ++it) {
    // Without this the walk would go down into the kept folder and take files moved there earlier
    // for tables of the company.
    if (it->path().filename() == kKeptFolder) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || is_sidecar(it->path())) continue;
    TableFile table{it->path(), fs::relative(it->path(), root).string(), {}};
    if (read_layout(table.path, table.layout, failure)) found.push_back(table);
    if (!failure.empty()) break;
  }
  if (error) failure = "cannot list " + root.string() + ": " + error.message();
  return found;
}

// A journal with anything in it is a run that ended inside its transaction.
bool journal_left(const fs::path& root) {
  std::error_code error;
  // A missing journal directory gives an empty loop and so false. A size that cannot be read comes
  // back as the largest value, so such a journal counts as not empty.
  for (const auto& entry : fs::directory_iterator(root / "journal", error))
    if (entry.path().extension() == ".jnl" && fs::file_size(entry.path(), error) > 0) return true;
  return false;
}

int run(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

// Each table's rows copied into the new database in a transaction of its
// own (a file attached is detached only outside one); a failure leaves the
// new database to be removed whole.
std::string copy_tables(const fs::path& root, const std::vector<TableFile>& tables, long long& rows) {
  const std::string file = (root / storage::Database::kFileName).string();
  sqlite3* db = nullptr;
  std::string failure;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) failure = sqlite3_errmsg(db);
  for (std::size_t i = 0; i < tables.size() && failure.empty(); ++i) {
    const TableFile& t = tables[i];
    // Numbers start at 1 and follow the order of the walk; the same number goes into the table's
    // name and its cyclor_tables row, which ties the two together.
    const std::string id = std::to_string(i + 1);
    // For the first file with two keys, the first unique, schema gets the columns seq, record, k1
    // and k2, then a unique index t1_k1 and a plain index t1_k2. The string keys becomes ", k1,
    // k2" and serves both column lists of the row copy below.
    std::string keys, schema = "CREATE TABLE t" + id + "(seq INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB NOT NULL";
    for (std::size_t k = 0; k < t.layout.keys.size(); ++k) {
      keys += ", k" + std::to_string(k + 1);
      schema += ", k" + std::to_string(k + 1) + " BLOB NOT NULL";
    }
    schema += ");";
    for (std::size_t k = 0; k < t.layout.keys.size(); ++k)
      schema += std::string("CREATE ") + (t.layout.keys[k].unique ? "UNIQUE " : "") + "INDEX t" + id + "_k" +
                std::to_string(k + 1) + " ON t" + id + "(k" + std::to_string(k + 1) + ");";
    sqlite3_stmt* attach = nullptr;
    bool ok = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS old", -1, &attach, nullptr) == SQLITE_OK &&
              sqlite3_bind_text(attach, 1, ("file:" + t.path.string() + "?mode=ro").c_str(), -1, SQLITE_TRANSIENT) ==
                  SQLITE_OK &&
              sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    ok = ok && run(db, "BEGIN IMMEDIATE") == SQLITE_OK;
    sqlite3_stmt* entry = nullptr;
    ok = ok && run(db, schema) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO cyclor_tables VALUES (?1, ?2, ?3, ?4, ?5)", -1, &entry, nullptr) ==
                  SQLITE_OK;
    if (ok) {
      const std::string encoded = storage::encode_keys(t.layout);
      sqlite3_bind_int64(entry, 1, static_cast<sqlite3_int64>(i + 1));
      sqlite3_bind_text(entry, 2, t.name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(entry, 3, t.layout.record_length);
      sqlite3_bind_text(entry, 4, t.layout.dictionary_name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(entry, 5, encoded.c_str(), -1, SQLITE_TRANSIENT);
      ok = sqlite3_step(entry) == SQLITE_DONE;
    }
    sqlite3_finalize(entry);
    // Copying seq explicitly keeps each row's number; left out, SQLite would number the rows
    // afresh and close the gaps.
    ok = ok && run(db, "INSERT INTO t" + id + "(seq, record" + keys + ") SELECT seq, record" + keys + " FROM old.rows") ==
                   SQLITE_OK;
    if (ok) rows += sqlite3_changes(db);
    ok = ok && run(db, "COMMIT") == SQLITE_OK;
    // The message is read before the rollback and the detach, since each later call on the
    // connection replaces it.
    if (!ok) failure = t.path.string() + ": " + sqlite3_errmsg(db);
    // Autocommit is off only while a transaction is open, so this runs when a step failed after
    // BEGIN. It has to come before the detach, which SQLite refuses inside a transaction.
    if (!sqlite3_get_autocommit(db)) (void)run(db, "ROLLBACK");
    (void)run(db, "DETACH DATABASE old");
  }
  sqlite3_close(db);
  return failure;
}

}  // namespace

Outcome convert(const std::string& directory) {
  Outcome out;
  const fs::path root = fs::absolute(directory).lexically_normal();
  if (storage::Database::exists_in(root.string())) {
    out.failure = root.string() + " has its company database already";
    return out;
  }
  // Checked before any table is read, because the files may still hold changes that the journal
  // would undo.
  if (journal_left(root)) {
    out.failure = "a run ended inside its transaction in " + root.string() +
                  " (its journal is not empty): the earlier build rolls it back at its next run";
    return out;
  }
  const std::vector<TableFile> tables = table_files(root, out.failure);
  if (!out.failure.empty()) return out;
  if (tables.empty()) {
    out.failure = root.string() + " holds no table file of the earlier form";
    return out;
  }
  if (storage::Database::create(root.string()) != 0) {
    out.failure = storage::Database::last_error();
    return out;
  }
  out.failure = copy_tables(root, tables, out.rows);
  if (!out.failure.empty()) {
    storage::Database::remove(root.string());
    return out;
  }
  // The earlier files moved aside, not removed: the site removes them once
  // it has seen the company work.
  const fs::path kept = root / kKeptFolder;
  std::error_code error;
  for (const TableFile& t : tables) {
    // The empty ending stands for the table file itself; the others are files SQLite or the
    // earlier form kept beside it, and those that do not exist are skipped.
    for (const char* end : {"", "-lock", "-wal", "-shm"}) {
      const fs::path from = t.path.string() + end;
      if (!fs::exists(from, error)) continue;
      const fs::path to = kept / (t.name + end);
      fs::create_directories(to.parent_path(), error);
      // This overwrites any error of create_directories, but a missing folder makes the rename
      // fail too. From here on a problem is listed in not_moved and failure stays empty, as the
      // new database is already complete.
      fs::rename(from, to, error);
      if (error) out.not_moved.push_back(from.string() + ": " + error.message());
    }
  }
  if (fs::exists(root / "journal", error)) {
    fs::rename(root / "journal", kept / "journal", error);
    if (error) out.not_moved.push_back((root / "journal").string() + ": " + error.message());
  }
  out.tables = static_cast<int>(tables.size());
  out.kept = kept.string();
  return out;
}

}  // namespace company_convert

// The process's view of a table file: connection, layout, statements, locks.
#include "platform/core/storage/storage_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/run/file_policy.h"
#include "platform/core/storage/journal.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/globals/status.h"

namespace storage {
namespace {

constexpr int kLayoutFormat = 1;
constexpr int kBusyTimeoutMs = 5000;

std::map<std::string, TableFile*>& open_tables() {
  static std::map<std::string, TableFile*> tables;
  return tables;
}

// The spellings open views were asked for by, made absolute with the working
// directory: a view asked for again by one of them is found without
// resolving the path again (a lookup for every open and roll-back).
std::map<std::string, TableFile*>& spellings() {
  static std::map<std::string, TableFile*> known;
  return known;
}

std::string spelling_of(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char directory[4096];
  return ::getcwd(directory, sizeof directory) ? std::string(directory) + "/" + path : std::string();
}

TableFile* known_spelling(const std::string& spelling) {
  auto found = spelling.empty() ? spellings().end() : spellings().find(spelling);
  return found == spellings().end() ? nullptr : found->second;
}

void forget_spellings(const TableFile* table) {
  std::erase_if(spellings(), [table](const auto& entry) { return entry.second == table; });
}

long long& statement_count() {
  static long long n = 0;
  return n;
}

// CYCLOR_COUNT_STATEMENTS set: the process says on standard error at its exit
// how many SQLite statements it ran (the cost figures of the benchmarks).
void report_statements() { std::fprintf(stderr, "sqlite statements: %lld\n", statement_count()); }

void count_statements_if_asked() {
  static const bool asked = [] {
    const char* text = std::getenv("CYCLOR_COUNT_STATEMENTS");
    if (text && *text) std::atexit(report_statements);
    return true;
  }();
  (void)asked;
}

std::string& error_text() {
  static std::string text;
  return text;
}

bool is_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A table is never reached through a symbolic link: a link planted beside
// the company's tables would make every run read and write another file
// (another company's) under locks of its own.
std::string link_refusal(const std::string& path) { return "table " + path + " is a symbolic link: refused"; }

bool file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void remove_sidecars(const std::string& path) {
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

std::string key_column(int key) { return "k" + std::to_string(key + 1); }

std::string encode_keys(const std::vector<KeyRange>& keys) {
  std::string text;
  for (const auto& k : keys) {
    if (!text.empty()) text += ';';
    text += std::to_string(k.offset) + "," + std::to_string(k.length) + (k.unique ? ",U" : ",D");
  }
  return text;
}

bool decode_keys(const std::string& text, std::vector<KeyRange>& keys) {
  keys.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    KeyRange k;
    char kind = 0;
    if (std::sscanf(text.substr(at, end - at).c_str(), "%d,%d,%c", &k.offset, &k.length, &kind) != 3)
      return false;
    k.unique = kind == 'U';
    keys.push_back(k);
    at = end + 1;
  }
  return !keys.empty() && keys.size() <= static_cast<std::size_t>(kMaxKeys);
}

int exec(sqlite3* db, const std::string& sql) {
  ++statement_count();
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    TableFile::set_last_error(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
  }
  return rc;
}

int status_of(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: case SQLITE_DONE: case SQLITE_ROW: return dbstatus::ok;
    case SQLITE_CONSTRAINT: return dbstatus::duplicate;
    case SQLITE_BUSY: case SQLITE_LOCKED: return dbstatus::table_held;
    default: return dbstatus::damaged;
  }
}

std::string schema_of(const TableLayout& layout) {
  std::string sql =
      "CREATE TABLE cyclor_layout(id INTEGER PRIMARY KEY CHECK (id = 1), format INTEGER NOT NULL,"
      " record_length INTEGER NOT NULL, dictionary_name TEXT NOT NULL, keys TEXT NOT NULL);"
      "CREATE TABLE rows(seq INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB NOT NULL";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) sql += ", " + key_column(k) + " BLOB NOT NULL";
  sql += ");";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    sql += std::string("CREATE ") + (layout.keys[k].unique ? "UNIQUE " : "") + "INDEX rows_" +
           key_column(k) + " ON rows(" + key_column(k) + ");";
  }
  return sql;
}

int insert_layout(sqlite3* db, const TableLayout& layout) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "INSERT INTO cyclor_layout VALUES (1, ?1, ?2, ?3, ?4)", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    const std::string keys = encode_keys(layout.keys);
    sqlite3_bind_int(st, 1, kLayoutFormat);
    sqlite3_bind_int(st, 2, layout.record_length);
    sqlite3_bind_text(st, 3, layout.dictionary_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, keys.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
  }
  sqlite3_finalize(st);
  return rc;
}

int turn_to_wal(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    const bool wal = sqlite3_step(st) == SQLITE_ROW &&
                     sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    if (!wal) rc = sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errcode(db) : SQLITE_ERROR;
  }
  sqlite3_finalize(st);
  return rc;
}

// Writes a new table file with its layout and no rows; "" when it is whole,
// else why not. It is built without a journal, every page written to the
// file by the commit, and only then turned to WAL: a full disk fails a
// statement here, never the checkpoint of the closing connection (whose
// failure left a file shorter than its header said, its last pages in a WAL
// removed with the sidecars).
std::string build_table_file(const std::string& temp, const TableLayout& layout) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc == SQLITE_OK) rc = exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;" + schema_of(layout));
  if (rc == SQLITE_OK) rc = insert_layout(db, layout);
  if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
  if (rc == SQLITE_OK) rc = turn_to_wal(db);
  std::string failure = rc == SQLITE_OK ? "" : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  const int closed = sqlite3_close_v2(db);
  if (failure.empty() && closed != SQLITE_OK) failure = sqlite3_errstr(closed);
  return failure;
}

void tune(sqlite3* db) {
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  exec(db, "PRAGMA synchronous=NORMAL");
}

}  // namespace

std::string canonical(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

const std::string& TableFile::last_error() { return error_text(); }
long long TableFile::statements() { return statement_count(); }
void TableFile::set_last_error(std::string text) { error_text() = std::move(text); }

TableFile* TableFile::find_open(const std::string& path) {
  if (TableFile* known = known_spelling(spelling_of(path))) return known;
  auto found = open_tables().find(canonical(path));
  return found == open_tables().end() ? nullptr : found->second;
}

TableFile* TableFile::acquire(const std::string& path, int& status) {
  count_statements_if_asked();
  const std::string spelling = spelling_of(path);
  if (TableFile* known = known_spelling(spelling)) {
    known->retain();
    status = dbstatus::ok;
    return known;
  }
  // One lstat tells a missing table (a company without an optional table
  // is asked for it on every use) and a link, before the path is resolved.
  struct stat st = {};
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
    set_last_error("no table " + path);
    status = dbstatus::missing;
    return nullptr;
  }
  if (S_ISLNK(st.st_mode)) {
    set_last_error(link_refusal(path));
    note_failure(last_error());
    status = dbstatus::damaged;
    return nullptr;
  }
  std::string name = canonical(path);
  if (auto found = open_tables().find(name); found != open_tables().end()) {
    found->second->retain();
    if (!spelling.empty()) spellings()[spelling] = found->second;
    status = dbstatus::ok;
    return found->second;
  }
  if (!file_exists(name)) {
    set_last_error("no table " + path);
    status = dbstatus::missing;
    return nullptr;
  }
  auto* table = new TableFile(name);
  table->lock_fd_ = locks::open_lock_file(name, false);
  if (table->lock_fd_ < 0) {
    set_last_error(locks::open_failure(name));
    note_failure(last_error());
    status = dbstatus::damaged;
  } else if (const locks::Outcome held = locks::hold_shared(table->lock_fd_); held.kind == locks::Outcome::failed) {
    set_last_error(held.failure("table " + path));
    note_failure(last_error());
    status = dbstatus::damaged;
  } else if (!held) {
    set_last_error("table " + path + " is held by another user");
    status = dbstatus::table_held;
  } else {
    status = table->open_connection();
  }
  if (status != dbstatus::ok) {
    delete table;
    return nullptr;
  }
  table->users_ = 1;
  open_tables()[name] = table;
  if (!spelling.empty()) spellings()[spelling] = table;
  return table;
}

void TableFile::forget_inherited() {
  for (auto& [name, table] : open_tables()) {
    ::close(table->lock_fd_);  // the parent's descriptor keeps its locks
    table->lock_fd_ = -1;
    table->db_ = nullptr;  // left to the parent, never closed here
    table->all_statements_.clear();
    delete table;
  }
  open_tables().clear();
  spellings().clear();
}

void TableFile::release() {
  if (--users_ > 0) return;
  open_tables().erase(path_);
  forget_spellings(this);
  delete this;
}

TableFile::~TableFile() {
  close_connection();
  if (lock_fd_ >= 0) ::close(lock_fd_);  // drops every lock of this process
}

int TableFile::open_connection() {
  // The path is canonical: a link met now was put there since.
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) {
    set_last_error("cannot open table " + path_ + ": " + sqlite3_errstr(rc));
    close_connection();
    if (rc == SQLITE_CANTOPEN && !file_exists(path_)) return dbstatus::missing;
    note_failure(last_error());
    return dbstatus::damaged;
  }
  tune(db_);
  int status = load_layout();
  if (status == dbstatus::ok) status = prepare_statements();
  if (status != dbstatus::ok) close_connection();
  return status;
}

void TableFile::close_connection() {
  batch_ = snapshot_ = false;
  kept_.clear();
  for (auto* st : all_statements_) sqlite3_finalize(st);
  all_statements_.clear();
  key_statements_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

int TableFile::replace_with(const std::string& other_path) {
  const std::string other = canonical(other_path);
  close_connection();
  remove_sidecars(path_);
  int status = ::rename(other.c_str(), path_.c_str()) == 0 ? dbstatus::ok : dbstatus::error;
  if (status == dbstatus::ok) {
    remove_sidecars(other);
    ::unlink(locks::lock_file_of(other).c_str());
  } else {
    set_last_error("cannot move " + other_path + " over " + path_);
  }
  note_change(0);
  int reopened = open_connection();
  return status != dbstatus::ok ? status : reopened;
}

int TableFile::load_layout() {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(
      db_, "SELECT format, record_length, dictionary_name, keys FROM cyclor_layout WHERE id = 1", -1,
      &st, nullptr);
  bool ok = false;
  if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kLayoutFormat) {
    layout_.record_length = sqlite3_column_int(st, 1);
    const auto* dict = sqlite3_column_text(st, 2);
    layout_.dictionary_name = dict ? reinterpret_cast<const char*>(dict) : "";
    const auto* keys = sqlite3_column_text(st, 3);
    ok = keys && decode_keys(reinterpret_cast<const char*>(keys), layout_.keys) &&
         layout_.record_length > 0;
    for (const auto& k : layout_.keys)
      ok = ok && k.offset >= 0 && k.length > 0 && k.offset + k.length <= layout_.record_length;
    key_texts_.load(layout_);
  }
  if (rc != SQLITE_OK && (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)) {
    sqlite3_finalize(st);
    set_last_error("table " + path_ + " is busy");
    return dbstatus::table_held;
  }
  sqlite3_finalize(st);
  if (!ok) {
    set_last_error("file " + path_ + " is not a table of this system or is damaged");
    note_failure(last_error());
    return dbstatus::damaged;
  }
  return dbstatus::ok;
}

sqlite3_stmt* TableFile::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    set_last_error("table " + path_ + " is damaged: " + sqlite3_errmsg(db_));
    note_failure(last_error());
    return nullptr;
  }
  all_statements_.push_back(st);
  return st;
}

int TableFile::prepare_statements() {
  const int n = static_cast<int>(layout_.keys.size());
  std::string columns = "record", params = "?1", sets = "record = ?1";
  for (int k = 0; k < n; ++k) {
    columns += ", " + key_column(k);
    params += ", ?" + std::to_string(k + 3);
    sets += ", " + key_column(k) + " = ?" + std::to_string(k + 3);
  }
  insert_ = prepare("INSERT INTO rows(" + columns + ") VALUES (" + params + ")");
  insert_seq_ = prepare("INSERT INTO rows(seq, " + columns + ") VALUES (?2, " + params + ")");
  std::string same_keys;
  for (int k = 0; k < n; ++k) same_keys += " AND " + key_column(k) + " = ?" + std::to_string(k + 3);
  update_ = prepare("UPDATE rows SET " + sets + " WHERE seq = ?2");
  // Leaving the key columns alone spares SQLite every index entry.
  update_same_keys_ = prepare("UPDATE rows SET record = ?1 WHERE seq = ?2" + same_keys);
  update_record_ = prepare("UPDATE rows SET record = ?1 WHERE seq = ?2");
  erase_ = prepare("DELETE FROM rows WHERE seq = ?1");
  by_seq_ = prepare("SELECT seq, record FROM rows WHERE seq = ?1");
  count_ = prepare("SELECT count(*) FROM rows");
  begin_read_ = prepare("BEGIN");
  begin_write_ = prepare("BEGIN IMMEDIATE");
  claim_write_ = prepare("DELETE FROM rows WHERE 0");
  commit_ = prepare("COMMIT");
  rollback_ = prepare("ROLLBACK");
  bool ok = insert_ && insert_seq_ && update_ && update_same_keys_ && update_record_ && erase_ && by_seq_ && count_ &&
            begin_read_ && begin_write_ && claim_write_ && commit_ && rollback_;
  for (int k = 0; k < n && ok; ++k) {
    const std::string c = key_column(k);
    const std::string head = "SELECT seq, record FROM rows ";
    KeyStatements s;
    s.exact = prepare(head + "WHERE " + c + " = ?1 ORDER BY seq LIMIT 1");
    s.exact_seq = prepare("SELECT seq FROM rows WHERE " + c + " = ?1 ORDER BY seq LIMIT 1");
    s.after = prepare(head + "WHERE (" + c + ", seq) > (?1, ?2) ORDER BY " + c + ", seq LIMIT 1");
    s.before = prepare(head + "WHERE (" + c + ", seq) < (?1, ?2) ORDER BY " + c +
                       " DESC, seq DESC LIMIT 1");
    s.first = prepare(head + "ORDER BY " + c + ", seq LIMIT 1");
    s.last = prepare(head + "ORDER BY " + c + " DESC, seq DESC LIMIT 1");
    ok = s.exact && s.exact_seq && s.after && s.before && s.first && s.last;
    key_statements_.push_back(s);
  }
  return ok ? dbstatus::ok : dbstatus::damaged;
}

int TableFile::create(const std::string& path, const TableLayout& layout, bool replace) {
  if (layout.record_length <= 0 || layout.keys.empty() ||
      layout.keys.size() > static_cast<std::size_t>(kMaxKeys)) {
    set_last_error("bad layout for table " + path);
    return dbstatus::error;
  }
  for (const auto& k : layout.keys) {
    if (k.offset < 0 || k.length <= 0 || k.offset + k.length > layout.record_length) {
      set_last_error("key outside the record of table " + path);
      return dbstatus::error;
    }
  }
  if (is_link(path)) {
    set_last_error(link_refusal(path));
    return dbstatus::error;
  }
  const std::string name = canonical(path);
  if (file_exists(name) && !replace) {
    set_last_error("table " + path + " exists");
    return dbstatus::duplicate;
  }
  if (find_open(name)) {
    set_last_error("table " + path + " is open");
    return dbstatus::table_held;
  }
  int fd = locks::open_lock_file(name, true);
  if (fd < 0) {
    set_last_error(locks::open_failure(name));
    return dbstatus::error;
  }
  if (const locks::Outcome held = locks::hold_exclusive(fd); !held) {
    ::close(fd);
    if (held.kind == locks::Outcome::failed) {
      set_last_error(held.failure("table " + path));
      return dbstatus::error;
    }
    set_last_error("table " + path + " is in use");
    return dbstatus::table_held;
  }
  // Build the new file aside and move it into place in one rename.
  const std::string temp = name + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  remove_sidecars(temp);
  // Made empty by the file policy first: SQLite gives its sidecars the mode of the file.
  const int made = file_policy::create_file(temp, O_RDWR);
  if (made < 0) {
    set_last_error("cannot create table " + path + ": " + std::strerror(errno));
    ::close(fd);
    return dbstatus::error;
  }
  ::close(made);
  std::string failure = build_table_file(temp, layout);
  if (failure.empty()) {
    remove_sidecars(name);
    if (::rename(temp.c_str(), name.c_str()) != 0) failure = "cannot move the new file into place";
  }
  int status = failure.empty() ? dbstatus::ok : dbstatus::error;
  if (status != dbstatus::ok) {
    ::unlink(temp.c_str());
    set_last_error("cannot create table " + path + ": " + failure);
  }
  remove_sidecars(temp);
  ::close(fd);
  return status;
}

int TableFile::drop(const std::string& path) {
  if (is_link(path)) {
    set_last_error(link_refusal(path));
    return dbstatus::error;
  }
  const std::string name = canonical(path);
  if (!file_exists(name)) return dbstatus::missing;
  if (find_open(name)) return dbstatus::table_held;
  int fd = locks::open_lock_file(name, false);
  if (fd < 0) {
    set_last_error(locks::open_failure(name));
    return dbstatus::error;
  }
  if (const locks::Outcome held = locks::hold_exclusive(fd); !held) {
    ::close(fd);
    if (held.kind == locks::Outcome::failed) {
      set_last_error(held.failure("table " + path));
      return dbstatus::error;
    }
    return dbstatus::table_held;
  }
  int status = ::unlink(name.c_str()) == 0 ? dbstatus::ok : dbstatus::error;
  remove_sidecars(name);
  ::unlink(locks::lock_file_of(name).c_str());
  ::close(fd);
  return status;
}

int TableFile::failure_status(int rc) {
  const int status = status_of(rc);
  set_last_error("table " + path_ + ": " + sqlite3_errstr(rc));
  if (status == dbstatus::damaged) note_failure(last_error());
  return status;
}

int TableFile::step_row(sqlite3_stmt* st, FoundRow& out) {
  ++statement_count();
  const int rc = sqlite3_step(st);
  int status = dbstatus::missing;
  if (rc == SQLITE_ROW) {
    out.seq = sqlite3_column_int64(st, 0);
    const void* data = sqlite3_column_blob(st, 1);
    out.row.assign(static_cast<const char*>(data), sqlite3_column_bytes(st, 1));
    status = out.row.size() == static_cast<std::size_t>(layout_.record_length) ? dbstatus::ok
                                                                                  : failure_status(SQLITE_CORRUPT);
  } else if (rc != SQLITE_DONE) {
    status = failure_status(sqlite3_extended_errcode(db_));
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return status;
}

int TableFile::find_exact(int key, const std::string& key_bytes, FoundRow& out) {
  constexpr std::size_t kKeptMissing = 16;
  bool kept_missing = false;
  if (const FoundRow* kept = kept_by_key(key, key_bytes, kept_missing)) {
    out = *kept;
    return dbstatus::ok;
  }
  if (kept_missing) return dbstatus::missing;
  sqlite3_stmt* st = key_statements_[key].exact;
  sqlite3_bind_blob(st, 1, key_bytes.data(), static_cast<int>(key_bytes.size()), SQLITE_STATIC);
  const int status = kept_or_read(st, out);
  if (status == dbstatus::missing && layout_.keys[key].unique && keeping()) {
    if (kept_.missing.size() == kKeptMissing) kept_.missing.erase(kept_.missing.begin());
    kept_.missing.emplace_back(key, key_bytes);
  }
  return status;
}

int TableFile::find_exact_seq(int key, const std::string& key_bytes, std::int64_t& seq) {
  sqlite3_stmt* st = key_statements_[key].exact_seq;
  sqlite3_bind_blob(st, 1, key_bytes.data(), static_cast<int>(key_bytes.size()), SQLITE_STATIC);
  ++statement_count();
  const int rc = sqlite3_step(st);
  int status = dbstatus::missing;
  if (rc == SQLITE_ROW) {
    seq = sqlite3_column_int64(st, 0);
    status = dbstatus::ok;
  } else if (rc != SQLITE_DONE) {
    status = failure_status(sqlite3_extended_errcode(db_));
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return status;
}

int TableFile::find_next(int key, Direction dir, const std::string& key_bytes, std::int64_t seq,
                         FoundRow& out) {
  sqlite3_stmt* st = dir == Direction::after ? key_statements_[key].after : key_statements_[key].before;
  sqlite3_bind_blob(st, 1, key_bytes.data(), static_cast<int>(key_bytes.size()), SQLITE_STATIC);
  sqlite3_bind_int64(st, 2, seq);
  return kept_or_read(st, out);
}

int TableFile::find_end(int key, bool last, FoundRow& out) {
  return kept_or_read(last ? key_statements_[key].last : key_statements_[key].first, out);
}

int TableFile::find_seq(std::int64_t seq, FoundRow& out) {
  if (const FoundRow* kept = kept_row(seq)) {
    out = *kept;
    return dbstatus::ok;
  }
  sqlite3_bind_int64(by_seq_, 1, seq);
  return kept_or_read(by_seq_, out);
}

std::int64_t TableFile::count_rows() {
  ++statement_count();
  const int rc = sqlite3_step(count_);
  std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(count_, 0)
                                    : failure_status(sqlite3_extended_errcode(db_));
  sqlite3_reset(count_);
  return n;
}

int TableFile::change_status(sqlite3_stmt* st) {
  ++statement_count();
  const int rc = sqlite3_step(st);
  int status = dbstatus::ok;
  if (rc != SQLITE_DONE) {
    const int code = sqlite3_extended_errcode(db_);
    status = status_of(code);
    set_last_error("table " + path_ + ": " + sqlite3_errmsg(db_));
    if (status == dbstatus::damaged) note_failure(last_error());
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return status;
}

bool TableFile::fits(const std::string& record) {
  if (record.size() == static_cast<std::size_t>(layout_.record_length)) return true;
  set_last_error("a row of " + std::to_string(record.size()) + " bytes for table " + path_ + ", whose rows are " +
                 std::to_string(layout_.record_length) + " bytes: refused");
  return false;
}

// A failure (a full disk, an I/O error) may have made SQLite roll the run's
// write transaction of the file back: a change now would commit at once,
// outside the transaction, before its journal entry is written.
bool TableFile::batch_lost() {
  if (!batch_ || !sqlite3_get_autocommit(db_)) return false;
  set_last_error("table " + path_ + ": its transaction was rolled back by a failure");
  return true;
}

int TableFile::insert(const std::string& record, std::int64_t& seq) {
  if (!fits(record)) return dbstatus::error;
  if (batch_lost()) return dbstatus::damaged;
  end_snapshot();
  sqlite3_stmt* st = seq > 0 ? insert_seq_ : insert_;
  sqlite3_bind_blob(st, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
  if (seq > 0) sqlite3_bind_int64(st, 2, seq);
  for (std::size_t k = 0; k < layout_.keys.size(); ++k) {
    const KeyRange& r = layout_.keys[k];
    sqlite3_bind_blob(st, static_cast<int>(k) + 3, record.data() + r.offset, r.length, SQLITE_STATIC);
  }
  int status = change_status(st);
  if (status == dbstatus::ok) seq = sqlite3_last_insert_rowid(db_);
  if (status == dbstatus::ok) note_change(0);  // a key missing before may be there now
  if (status == dbstatus::ok) keep_row(seq, record);
  return status;
}

bool TableFile::same_keys(const std::string& a, const std::string& b) const {
  for (const KeyRange& r : layout_.keys) {
    if (std::memcmp(a.data() + r.offset, b.data() + r.offset, r.length) != 0) return false;
  }
  return true;
}

int TableFile::run_update(sqlite3_stmt* st, std::int64_t seq, const std::string& record, bool bind_keys) {
  sqlite3_bind_blob(st, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
  sqlite3_bind_int64(st, 2, seq);
  for (std::size_t k = 0; bind_keys && k < layout_.keys.size(); ++k) {
    const KeyRange& r = layout_.keys[k];
    sqlite3_bind_blob(st, static_cast<int>(k) + 3, record.data() + r.offset, r.length, SQLITE_STATIC);
  }
  int status = change_status(st);
  if (status == dbstatus::ok && sqlite3_changes(db_) == 0) status = dbstatus::missing;
  if (status == dbstatus::ok) note_change(seq);
  if (status == dbstatus::ok) keep_row(seq, record);
  return status;
}

// A rewrite that keeps every key touches no index; one that changes a key
// sets every key column again (the unique keys checked by their indexes).
int TableFile::update(std::int64_t seq, const std::string& record, const std::string* current) {
  if (!fits(record)) return dbstatus::error;
  if (batch_lost()) return dbstatus::damaged;
  end_snapshot();
  if (current) {
    if (*current == record) {  // the row as it stands: nothing to write
      note_change(seq);
      keep_row(seq, record);
      return dbstatus::ok;
    }
    const bool keep = current->size() == record.size() && same_keys(*current, record);
    return keep ? run_update(update_record_, seq, record, false) : run_update(update_, seq, record, true);
  }
  // Not known: one statement that changes the record alone where the stored
  // keys are the new ones (so a key changed meanwhile is never left stale),
  // else the whole row.
  const int status = run_update(update_same_keys_, seq, record, true);
  return status == dbstatus::missing ? run_update(update_, seq, record, true) : status;
}

int TableFile::erase(std::int64_t seq) {
  if (batch_lost()) return dbstatus::damaged;
  end_snapshot();
  sqlite3_bind_int64(erase_, 1, seq);
  int status = change_status(erase_);
  if (status == dbstatus::ok && sqlite3_changes(db_) == 0) status = dbstatus::missing;
  if (status == dbstatus::ok) note_change(seq);
  return status;
}

int TableFile::begin_immediate() {
  // No SQLite transaction is waited for while the run holds others.
  const int flushed = journal::flush();
  end_snapshot();
  return flushed != dbstatus::ok ? flushed : outcome(run_control(begin_write_));
}

int TableFile::commit() {
  batch_ = false;
  kept_.clear();
  // A file failure may have ended the transaction already: nothing commits then.
  if (sqlite3_get_autocommit(db_)) {
    untaken_.clear();
    set_last_error("table " + path_ + ": its transaction was rolled back by a failure");
    return dbstatus::damaged;
  }
  // The rows inserted are locked before anyone else can see them.
  if (const int status = take_inserted_locks(); status != dbstatus::ok) return status;
  return outcome(run_control(commit_));
}

void TableFile::rollback() {
  batch_ = snapshot_ = false;
  untaken_.clear();  // the rows are gone with the transaction
  kept_.clear();
  note_change(0);
  if (!sqlite3_get_autocommit(db_)) (void)run_control(rollback_);
}

int TableFile::begin_batch(bool wait_if_busy) {
  if (take_over_snapshot()) return dbstatus::ok;
  end_snapshot();  // the write transaction reads the rows as they stand now
  if (!wait_if_busy) sqlite3_busy_timeout(db_, 0);
  const int status = outcome(run_control(begin_write_));
  if (!wait_if_busy) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  batch_ = status == dbstatus::ok;
  kept_.clear();
  return status;
}

// The file's read transaction becomes its write transaction where no other
// process has committed a change of the file since the snapshot was taken
// (SQLite refuses the write lock to a stale snapshot) and none is writing it
// now: the snapshot then shows the rows as they stand, and the rows it kept
// stay true. Otherwise nothing is taken, and the snapshot is ended and the
// write transaction begun as for a file without one. A statement that
// changes nothing takes the lock: it spares ending the read transaction and
// beginning another, with their WAL locks.
bool TableFile::take_over_snapshot() {
  if (!snapshot_ || sqlite3_get_autocommit(db_)) return false;
  ++statement_count();
  sqlite3_busy_timeout(db_, 0);  // a busy file is the ordinary path's to wait for or refuse
  const int rc = sqlite3_step(claim_write_);
  sqlite3_reset(claim_write_);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (rc != SQLITE_DONE || sqlite3_get_autocommit(db_)) return false;
  snapshot_ = false;
  batch_ = true;
  return true;
}

// Every change of the file by this process: a key found missing may be
// there now, and a changed row's kept image goes (the change keeps its new
// one).
void TableFile::note_change(std::int64_t seq) {
  recent_.note(seq);
  kept_.missing.clear();
  if (seq != 0) forget_row(seq);
}

bool TableFile::keeping() const {
  // A failure that ended the transaction ends what it vouched for.
  return (batch_ || snapshot_) && !sqlite3_get_autocommit(db_);
}

void TableFile::keep_row(std::int64_t seq, const std::string& row) {
  constexpr std::size_t kKeptRows = 16;
  if (!keeping()) return;
  forget_row(seq);
  if (kept_.rows.size() == kKeptRows) kept_.rows.erase(kept_.rows.begin());
  kept_.rows.push_back({seq, row});
}

void TableFile::forget_row(std::int64_t seq) {
  std::erase_if(kept_.rows, [seq](const FoundRow& kept) { return kept.seq == seq; });
}

const FoundRow* TableFile::kept_row(std::int64_t seq) const {
  if (kept_.rows.empty() || !keeping()) return nullptr;
  for (const FoundRow& kept : kept_.rows)
    if (kept.seq == seq) return &kept;
  return nullptr;
}

const FoundRow* TableFile::kept_by_key(int key, const std::string& key_bytes, bool& kept_missing) const {
  kept_missing = false;
  const KeyRange& range = layout_.keys[key];
  if (!range.unique || key_bytes.size() != static_cast<std::size_t>(range.length) || !keeping()) return nullptr;
  for (const FoundRow& kept : kept_.rows)
    if (std::memcmp(kept.row.data() + range.offset, key_bytes.data(), key_bytes.size()) == 0) return &kept;
  for (const auto& [missing_key, bytes] : kept_.missing)
    if (missing_key == key && bytes == key_bytes) kept_missing = true;
  return nullptr;
}

// A search's row, kept while the transaction that found it lasts.
int TableFile::kept_or_read(sqlite3_stmt* st, FoundRow& out) {
  const int status = step_row(st, out);
  if (status == dbstatus::ok) keep_row(out.seq, out.row);
  return status;
}

// A deferred BEGIN: the read transaction starts at the next read, which
// takes the snapshot that the reads after it share.
int TableFile::begin_snapshot() {
  if (batch_ || snapshot_) return dbstatus::ok;
  const int status = outcome(run_control(begin_read_));
  snapshot_ = status == dbstatus::ok;
  return status;
}

// A read transaction has nothing to keep: one that cannot end is let go.
void TableFile::end_snapshot() {
  if (!snapshot_) return;
  snapshot_ = false;
  kept_.clear();
  if (sqlite3_get_autocommit(db_)) return;  // a failure has ended it already
  if (run_control(commit_) != SQLITE_OK) (void)run_control(rollback_);
}

int TableFile::run_control(sqlite3_stmt* st) {
  ++statement_count();
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc == SQLITE_DONE) return SQLITE_OK;
  const int code = sqlite3_extended_errcode(db_);
  set_last_error(sqlite3_errmsg(db_));
  return code == SQLITE_OK ? rc : code;
}

int TableFile::outcome(int rc) {
  const int status = status_of(rc);
  if (status == dbstatus::damaged) note_failure("table " + path_ + ": " + last_error());
  return status;
}

int TableFile::take_row_lock(std::int64_t seq, int holder) {
  auto found = row_holders_.find(seq);
  if (found != row_holders_.end()) {
    found->second.insert(holder);
    return dbstatus::ok;
  }
  if (const int status = lock_status(locks::lock_row(lock_fd_, seq), "a row of table " + path_);
      status != dbstatus::ok)
    return status;
  row_holders_[seq].insert(holder);
  return dbstatus::ok;
}

void TableFile::lock_inserted_row(std::int64_t seq, int holder) {
  auto [found, added] = row_holders_.try_emplace(seq);
  found->second.insert(holder);
  if (added) untaken_.push_back(seq);
}

// The status of a lock call: -8 when another process holds the lock, -9
// (noted as the table's failure) when the call itself failed.
int TableFile::lock_status(const locks::Outcome& taken, const std::string& what) const {
  if (taken) return dbstatus::ok;
  if (taken.kind == locks::Outcome::held_elsewhere) return dbstatus::locked;
  set_last_error(taken.failure(what));
  note_failure(last_error());
  return dbstatus::damaged;
}

// The locks of the rows inserted, each run of consecutive sequence numbers
// in one call; -8 when another process holds one (nothing of that run is
// taken then), or the failure of the lock call.
int TableFile::take_inserted_locks() {
  int status = dbstatus::ok;
  for (std::size_t at = 0; at < untaken_.size() && status == dbstatus::ok;) {
    std::size_t end = at + 1;
    while (end < untaken_.size() && untaken_[end] == untaken_[end - 1] + 1) ++end;
    status = lock_status(locks::lock_rows(lock_fd_, untaken_[at], static_cast<std::int64_t>(end - at)),
                         "the rows inserted into table " + path_);
    at = end;
  }
  untaken_.clear();
  if (status == dbstatus::locked)
    set_last_error("table " + path_ + ": a row it inserted is locked by another process");
  return status;
}

int TableFile::lock_row(std::int64_t seq, int holder) {
  if (row_holders_.count(seq)) return take_row_lock(seq, holder);
  int status = take_row_lock(seq, holder);
  // A run that died inside its transaction left this row free: its changes
  // are rolled back before anyone reads the row under the lock.
  if (status == dbstatus::ok) status = journal::settle_dead();
  if (status != dbstatus::ok && status != dbstatus::locked) unlock_row(seq, holder);
  return status;
}

void TableFile::unlock_row(std::int64_t seq, int holder) {
  auto found = row_holders_.find(seq);
  if (found == row_holders_.end()) return;
  found->second.erase(holder);
  if (found->second.empty()) {
    row_holders_.erase(found);
    locks::unlock_row(lock_fd_, seq);
  }
}

// The rows let go, consecutive ones in one call.
void TableFile::unlock_holder(int holder) {
  std::int64_t first = 0, count = 0;
  for (auto it = row_holders_.begin(); it != row_holders_.end();) {
    it->second.erase(holder);
    if (!it->second.empty()) {
      ++it;
      continue;
    }
    if (count > 0 && it->first != first + count) {
      locks::unlock_rows(lock_fd_, first, count);
      count = 0;
    }
    if (count == 0) first = it->first;
    ++count;
    it = row_holders_.erase(it);
  }
  if (count > 0) locks::unlock_rows(lock_fd_, first, count);
}

int TableFile::others_lock(std::int64_t seq) const {
  if (holds_row(seq)) return dbstatus::ok;
  return lock_status(locks::probe_row(lock_fd_, seq), "a row of table " + path_);
}

int TableFile::hold_exclusive() {
  if (batch_ || snapshot_) {
    if (const int flushed = journal::flush(); flushed != dbstatus::ok) return flushed;
  }
  const locks::Outcome held = locks::hold_exclusive(lock_fd_);
  if (held.kind == locks::Outcome::held_elsewhere) return dbstatus::table_held;
  if (const int status = lock_status(held, "table " + path_); status != dbstatus::ok) return status;
  exclusive_ = true;
  return dbstatus::ok;
}

void TableFile::release_exclusive() {
  if (exclusive_) locks::hold_shared(lock_fd_);
  exclusive_ = false;
}

}  // namespace storage

// A table of a company database as the process sees it: layout, statements, locks.
#include "platform/core/storage/stored_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/core/storage/catalog_keys.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/core/storage/table_places.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

namespace storage {
namespace {

// The spellings open views were asked for by, made absolute: a view asked
// for again by one of them is found without looking for its database again.
std::map<std::string, StoredTable*>& spellings() {
  // The views here are borrowed, not owned, and one view may stand under several spellings.
  // release() takes all of them out before the view is deleted.
  static std::map<std::string, StoredTable*> known;
  return known;
}

// The process's own work tables, by absolute path.
std::map<std::string, StoredTable*>& private_tables() {
  // The key is the same absolute path that create_private() passes as the view's name, so
  // release() can remove the entry by name_.
  static std::map<std::string, StoredTable*> tables;
  return tables;
}

// Goes by the view and not by one name, since acquire() adds an entry for each new spelling. One
// left behind would hand out a deleted view.
void forget_spellings(const StoredTable* table) {
  std::erase_if(spellings(), [table](const auto& entry) { return entry.second == table; });
}

// CYCLOR_COUNT_STATEMENTS set: the process says on standard error at its
// exit how many SQLite statements it ran (the cost figures of the benchmarks).
void report_statements() { std::fprintf(stderr, "sqlite statements: %lld\n", Database::statements()); }

void count_statements_if_asked() {
  // The initializer of a function-local static runs once, so the exit report is registered at most
  // once however often acquire() calls this. A variable set to empty text counts as not set.
  static const bool asked = [] {
    const char* text = std::getenv("CYCLOR_COUNT_STATEMENTS");
    if (text && *text) std::atexit(report_statements);
    return true;
  }();
  (void)asked;
}

// Keys are counted from 0 in the layout and from 1 in the column names: key 0 is column k1.
std::string key_column(std::size_t key) { return "k" + std::to_string(key + 1); }

// Number 3 with two keys, the first unique, gives table w3 with columns seq, record, k1 and k2, a
// unique index temp.w3_k1 and a plain index temp.w3_k2. AUTOINCREMENT keeps the number of a
// deleted row from being given out again.
std::string private_schema(long number, const TableLayout& layout) {
  const std::string table = "w" + std::to_string(number);
  std::string sql = "CREATE TEMP TABLE " + table + "(seq INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB NOT NULL";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) sql += ", " + key_column(k) + " BLOB NOT NULL";
  sql += ");";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    // SQLite takes the schema name on the index, not on the table after ON, so only the index
    // carries "temp.".
    sql += std::string("CREATE ") + (layout.keys[k].unique ? "UNIQUE " : "") + "INDEX temp." + table + "_" +
           key_column(k) + " ON " + table + "(" + key_column(k) + ");";
  }
  return sql;
}

// The tries a new row's sequence number makes past numbers that other
// processes hold for rows of theirs not committed yet.
constexpr int kReserveTries = 1000;

}  // namespace

// Answers a borrowed pointer: no user is added, so a caller that keeps the view must retain() it.
// The two maps by spelling are tried first; a table open under another spelling is found by its
// catalog name in its database.
StoredTable* StoredTable::find_open(const std::string& path) {
  const std::string spelling = absolute_path(path);
  if (auto found = spellings().find(spelling); found != spellings().end()) return found->second;
  if (auto found = private_tables().find(spelling); found != private_tables().end()) return found->second;
  TablePlace place;
  if (place_of(path, place) != dbstatus::ok) return nullptr;
  int status = 0;
  Database* db = Database::acquire(place.directory, status);
  if (!db) return nullptr;
  auto found = db->open_tables().find(place.name);
  StoredTable* table = found == db->open_tables().end() ? nullptr : found->second;
  // Only the reference taken for this search is given back. An open view has a reference of its
  // own on the database, so the pointer found stays good.
  db->release();
  return table;
}

// Answers a view with one user counted for the caller, who gives it back with release(), or null
// with the reason in status. A view already open is shared; otherwise the table is held in the
// lock file before its statements are prepared.
StoredTable* StoredTable::acquire(const std::string& path, int& status) {
  count_statements_if_asked();
  const std::string spelling = absolute_path(path);
  // Work tables are found by this loop alone: they have no catalog entry, so the search through
  // the database further down would not see them.
  for (auto* known : {&spellings(), &private_tables()}) {
    if (auto found = known->find(spelling); found != known->end()) {
      found->second->retain();
      status = dbstatus::ok;
      return found->second;
    }
  }
  TablePlace place;
  if ((status = place_of(path, place)) != dbstatus::ok) {
    if (status == dbstatus::missing) set_last_error("no table " + path + ": no company database holds it");
    return nullptr;
  }
  Database* db = Database::acquire(place.directory, status);
  if (!db) {
    if (status == dbstatus::missing) set_last_error("no table " + path);
    return nullptr;
  }
  // Open already, but asked for by a new spelling. The spelling is remembered for next time, and
  // the database reference just taken goes back because the view has its own.
  if (auto found = db->open_tables().find(place.name); found != db->open_tables().end()) {
    found->second->retain();
    spellings()[spelling] = found->second;
    db->release();
    status = dbstatus::ok;
    return found->second;
  }
  // The entry is read again once the table is held: a table dropped and
  // its number given to another meanwhile is not taken for this one.
  CatalogEntry entry;
  for (int tries = 0;; ++tries) {
    status = db->find(place.name, entry);
    if (status == dbstatus::missing) set_last_error("no table " + path);
    if (status != dbstatus::ok) break;
    const locks::Outcome held = locks::hold_shared(db->lock_fd(), lock_base(entry.id));
    // A lock call that failed says nothing about other users, so it is noted as a failure of the
    // storage and answered as damaged. A hold refused because of another user is an ordinary
    // answer and is not noted.
    if (held.kind == locks::Outcome::failed) {
      set_last_error(held.failure("table " + path));
      note_failure(last_error());
      status = dbstatus::damaged;
      break;
    }
    if (!held) {
      set_last_error("table " + path + " is held by another user");
      status = dbstatus::table_held;
      break;
    }
    // The hold is on the catalog number, not the name. If the name had number 5 at the first
    // reading and 7 now, the hold on 5 protects nothing of ours: it is let go and the next pass
    // starts again with 7.
    CatalogEntry again;
    status = db->find(place.name, again);
    if (status == dbstatus::ok && again.id == entry.id) break;
    locks::unlock_range(db->lock_fd(), lock_base(entry.id), 1);
    if (status == dbstatus::missing) set_last_error("no table " + path);
    if (status != dbstatus::ok || tries == 8) break;
  }
  if (status != dbstatus::ok) {
    db->release();
    return nullptr;
  }
  // From here the view owns the database reference, and its destructor gives it back. That is why
  // the failure path below calls release() on the view and not on db.
  auto* table = new StoredTable(db, path, place.name);
  table->id_ = entry.id;
  table->layout_ = entry.layout;
  table->key_texts_.load(table->layout_);
  // The SQL name comes from the catalog number, not from the path: number 12 is main.t12.
  table->sql_name_ = "main.t" + std::to_string(entry.id);
  status = table->prepare_statements(table->sql_name_);
  if (status != dbstatus::ok) {
    locks::unlock_range(db->lock_fd(), lock_base(entry.id), 1);
    // With one user set, release() counts down to zero and deletes the view, which finalizes the
    // statements that were prepared and lets the database go. The view is not in any map yet.
    table->users_ = 1;
    table->release();
    return nullptr;
  }
  table->users_ = 1;
  db->open_tables()[place.name] = table;
  spellings()[spelling] = table;
  return table;
}

// A work table is a temporary table on the database's connection, which no other connection can
// see, so the rest of the class skips the file locks for it. It lives until its last user releases
// it.
StoredTable* StoredTable::create_private(const std::string& path, const TableLayout& layout, int& status) {
  static long made = 0;
  const std::string spelling = absolute_path(path);
  if (!valid_layout(layout) || private_tables().count(spelling)) {
    set_last_error("bad layout or name for work table " + path);
    status = dbstatus::error;
    return nullptr;
  }
  TablePlace place;
  if (place_of(path, place) != dbstatus::ok) {
    set_last_error("no company database for work table " + path);
    status = dbstatus::error;
    return nullptr;
  }
  Database* db = Database::acquire(place.directory, status);
  if (!db) return nullptr;
  // The number is used up even when the creation fails, so two work tables of the process do not
  // get the same SQL name.
  const long number = ++made;
  ++Database::statements();
  const std::string sql = private_schema(number, layout);
  if (sqlite3_exec(db->connection(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    status = db->status_of(sqlite3_extended_errcode(db->connection()), "cannot create work table " + path);
    // A busy database keeps its own status so that the caller can tell it apart; every other
    // reason becomes a plain error.
    if (status != dbstatus::table_held) status = dbstatus::error;
    db->release();
    return nullptr;
  }
  // The third argument is the absolute path here, where acquire() passes the catalog name.
  // release() relies on this to pick the map it erases name_ from.
  auto* table = new StoredTable(db, path, spelling);
  table->private_ = true;
  table->layout_ = layout;
  table->key_texts_.load(table->layout_);
  table->users_ = 1;
  table->sql_name_ = "temp.w" + std::to_string(number);
  status = table->prepare_statements(table->sql_name_);
  // private_, users_ and sql_name_ are set by now, so release() also drops the temporary table
  // just made.
  if (status != dbstatus::ok) {
    table->release();
    return nullptr;
  }
  private_tables()[spelling] = table;
  return table;
}

int StoredTable::create(const std::string& path, const TableLayout& layout, bool replace) {
  if (!valid_layout(layout)) {
    set_last_error("bad layout for table " + path);
    return dbstatus::error;
  }
  // Refused even when replacing: an open view has the old layout and statements prepared for the
  // old table.
  if (find_open(path)) {
    set_last_error("table " + path + " is open");
    return dbstatus::table_held;
  }
  TablePlace place;
  if (const int found = place_of(path, place); found != dbstatus::ok) {
    // A missing database is told in the text but answered as an error, so that "missing" does not
    // reach a caller who asked for a new table.
    if (found == dbstatus::missing)
      set_last_error("cannot create table " + path + ": no company database in " + master_directory());
    return dbstatus::error;
  }
  int status = 0;
  Database* db = Database::acquire(place.directory, status);
  if (!db) return dbstatus::error;
  status = db->create_table(place.name, layout, replace);
  db->release();
  return status;
}

int StoredTable::drop(const std::string& path) {
  // An open catalog table is refused, whoever in this process has it open. A work table may go
  // while it has one user, and the drop then counts as that user's release.
  if (StoredTable* open = find_open(path)) {
    if (!open->private_) return dbstatus::table_held;
    if (open->users_ > 1) return dbstatus::table_held;
    open->release();  // a work table goes with its last user
    return dbstatus::ok;
  }
  TablePlace place;
  if (place_of(path, place) != dbstatus::ok) return dbstatus::missing;
  int status = 0;
  Database* db = Database::acquire(place.directory, status);
  // No database means no table, so that reads as missing. Any other reason must not look like a
  // table already gone.
  if (!db) return status == dbstatus::missing ? dbstatus::missing : dbstatus::error;
  status = db->drop_table(place.name);
  db->release();
  return status;
}

int StoredTable::rename(const std::string& from, const std::string& to) {
  // Both names must be closed here, because open views are kept under their old names in the maps.
  if (find_open(from) || find_open(to)) return dbstatus::table_held;
  TablePlace was, will;
  if (place_of(from, was) != dbstatus::ok) return dbstatus::missing;
  // A rename changes a name within one database and moves no rows, so both places must lie in the
  // same directory.
  if (place_of(to, will) != dbstatus::ok || will.directory != was.directory) {
    set_last_error("table " + from + " cannot be moved to another company's database");
    return dbstatus::error;
  }
  int status = 0;
  Database* db = Database::acquire(was.directory, status);
  if (!db) return status == dbstatus::missing ? dbstatus::missing : dbstatus::error;
  status = db->rename_table(was.name, will.name);
  db->release();
  return status;
}

// Answers 1 or 0, or the status of a failed look-up, so a caller must compare with 1 and not
// merely test for non-zero. A table open in this process, work tables included, exists without a
// look at the catalog.
int StoredTable::exists(const std::string& path) {
  if (find_open(path)) return 1;
  TablePlace place;
  if (const int found = place_of(path, place); found != dbstatus::ok) return found == dbstatus::missing ? 0 : found;
  int status = 0;
  Database* db = Database::acquire(place.directory, status);
  if (!db) return status == dbstatus::missing ? 0 : status;
  CatalogEntry entry;
  status = db->find(place.name, entry);
  db->release();
  return status == dbstatus::ok ? 1 : status == dbstatus::missing ? 0 : status;
}

// The destructor does the letting go, so what it would touch is disarmed before each delete: the
// emptied list leaves it no statement to finalize, and a negative user count makes it return
// before the locks and the database.
void StoredTable::forget_inherited() {
  std::set<StoredTable*> inherited;  // a table may be known by several spellings
  for (auto* tables : {&spellings(), &private_tables()})
    for (auto& [name, table] : *tables) inherited.insert(table);
  spellings().clear();
  private_tables().clear();
  for (StoredTable* table : inherited) {
    table->all_statements_.clear();  // the parent's, never finalized here
    table->users_ = -1;              // nor its locks or database let go
    delete table;
  }
}

// Each acquire() or retain() needs one release(). The last one removes the view from the maps
// before deleting it, so no later search can find a dead pointer.
void StoredTable::release() {
  if (--users_ > 0) return;
  forget_spellings(this);
  if (private_) {
    private_tables().erase(name_);
    // The statements go before the table they were prepared on. The list is then cleared, since
    // the destructor walks it again and would finalize them twice.
    for (auto* st : all_statements_) sqlite3_finalize(st);
    all_statements_.clear();
    // Dropped with the rows of the run's transaction, if one is open.
    ++Database::statements();
    (void)sqlite3_exec(db_->connection(), ("DROP TABLE IF EXISTS " + sql_name_).c_str(), nullptr, nullptr, nullptr);
  } else {
    db_->open_tables().erase(name_);
  }
  delete this;
}

StoredTable::~StoredTable() {
  for (auto* st : all_statements_) sqlite3_finalize(st);
  if (users_ < 0) return;  // a forked child's copy of the parent's view
  if (!private_ && id_ > 0) locks::unlock_range(db_->lock_fd(), lock_base(id_), 1);
  for (const auto& [seq, holders] : row_holders_) locks::unlock_range(db_->lock_fd(), row_lock_at(seq), 1);
  // Comes last: the statements belong to this database's connection, and the unlocking above uses
  // its lock file.
  db_->release();
}

// Each statement made is put on the list at once, so the destructor finalizes it even when a later
// one fails. Any failure here counts as damage, since the SQL is built from the table's own
// layout.
sqlite3_stmt* StoredTable::prepare(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_->connection(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
    set_last_error("table " + path_ + " is damaged: " + sqlite3_errmsg(db_->connection()));
    note_failure(last_error());
    return nullptr;
  }
  all_statements_.push_back(st);
  return st;
}

// Record changes share one numbering: ?1 the record, ?2 the sequence number, ?3 onward the keys.
// With two keys the insert reads (record, k1, k2) VALUES (?1, ?3, ?4). bind_and_insert() and
// run_update() depend on it. The statements that take a sequence number alone have it at ?1.
int StoredTable::prepare_statements(const std::string& table) {
  const int n = static_cast<int>(layout_.keys.size());
  std::string columns = "record", params = "?1", sets = "record = ?1";
  for (int k = 0; k < n; ++k) {
    columns += ", " + key_column(k);
    params += ", ?" + std::to_string(k + 3);
    sets += ", " + key_column(k) + " = ?" + std::to_string(k + 3);
  }
  insert_ = prepare("INSERT INTO " + table + "(" + columns + ") VALUES (" + params + ")");
  insert_seq_ = prepare("INSERT INTO " + table + "(seq, " + columns + ") VALUES (?2, " + params + ")");
  // Gives a row another number: ?1 is the old one, ?2 the new one. insert_reserved() uses it when
  // the number SQLite chose is held elsewhere.
  move_ = prepare("UPDATE " + table + " SET seq = ?2 WHERE seq = ?1");
  std::string same_keys;
  for (int k = 0; k < n; ++k) same_keys += " AND " + key_column(k) + " = ?" + std::to_string(k + 3);
  update_ = prepare("UPDATE " + table + " SET " + sets + " WHERE seq = ?2");
  // Leaving the key columns alone spares SQLite every index entry.
  update_same_keys_ = prepare("UPDATE " + table + " SET record = ?1 WHERE seq = ?2" + same_keys);
  update_record_ = prepare("UPDATE " + table + " SET record = ?1 WHERE seq = ?2");
  erase_ = prepare("DELETE FROM " + table + " WHERE seq = ?1");
  by_seq_ = prepare("SELECT seq, record FROM " + table + " WHERE seq = ?1");
  count_ = prepare("SELECT count(*) FROM " + table);
  bool ok = insert_ && insert_seq_ && move_ && update_ && update_same_keys_ && update_record_ && erase_ && by_seq_ &&
            count_;
  for (int k = 0; k < n && ok; ++k) {
    const std::string c = key_column(k);
    const std::string head = "SELECT seq, record FROM " + table + " ";
    KeyStatements s;
    // Where several rows share a key, the one with the lowest sequence number is found; exact_seq
    // orders the same way, so both name the same row.
    s.exact = prepare(head + "WHERE " + c + " = ?1 ORDER BY seq LIMIT 1");
    s.exact_seq = prepare("SELECT seq FROM " + table + " WHERE " + c + " = ?1 ORDER BY seq LIMIT 1");
    // Compares the pair of key and number, so rows with equal keys are neither skipped nor
    // repeated. After key B, number 7, comes B with number 9, and then C with number 2 although 2
    // is below 7.
    s.after = prepare(head + "WHERE (" + c + ", seq) > (?1, ?2) ORDER BY " + c + ", seq LIMIT 1");
    // The mirror of the one above: both columns must run downward, or equal keys would be walked
    // in a different order backward than forward.
    s.before = prepare(head + "WHERE (" + c + ", seq) < (?1, ?2) ORDER BY " + c + " DESC, seq DESC LIMIT 1");
    s.first = prepare(head + "ORDER BY " + c + ", seq LIMIT 1");
    s.last = prepare(head + "ORDER BY " + c + " DESC, seq DESC LIMIT 1");
    ok = s.exact && s.exact_seq && s.after && s.before && s.first && s.last;
    key_statements_.push_back(s);
  }
  return ok ? dbstatus::ok : dbstatus::damaged;
}

int StoredTable::failure_status(int rc) { return db_->status_of(rc, "table " + path_); }

// Runs a bound search and leaves the statement ready for the next one on every path. When there is
// no row, out keeps what it held.
int StoredTable::step_row(sqlite3_stmt* st, FoundRow& out) {
  ++Database::statements();
  const int rc = sqlite3_step(st);
  int status = dbstatus::missing;
  if (rc == SQLITE_ROW) {
    out.seq = sqlite3_column_int64(st, 0);
    const void* data = sqlite3_column_blob(st, 1);
    out.row.assign(static_cast<const char*>(data), sqlite3_column_bytes(st, 1));
    // A record of another length than the layout's is treated as corruption, so callers may use
    // key offsets in a found row without checking its size.
    status = out.row.size() == static_cast<std::size_t>(layout_.record_length) ? dbstatus::ok
                                                                                  : failure_status(SQLITE_CORRUPT);
  } else if (rc != SQLITE_DONE) {
    status = failure_status(sqlite3_extended_errcode(db_->connection()));
  }
  // The reset ends the read, which would otherwise stay open on the connection. Clearing the
  // bindings drops pointers into the caller's key bytes, which may be gone after the call.
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return status;
}

int StoredTable::find_exact(int key, const std::string& key_bytes, FoundRow& out) {
  sqlite3_stmt* st = key_statements_[key].exact;
  // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. That holds because
  // step_row() is done with them before this call returns.
  sqlite3_bind_blob(st, 1, key_bytes.data(), static_cast<int>(key_bytes.size()), SQLITE_STATIC);
  return step_row(st, out);
}

// Steps by itself instead of through step_row(), as its result has no record column to check. seq
// is written only when a row is found.
int StoredTable::find_exact_seq(int key, const std::string& key_bytes, std::int64_t& seq) {
  sqlite3_stmt* st = key_statements_[key].exact_seq;
  sqlite3_bind_blob(st, 1, key_bytes.data(), static_cast<int>(key_bytes.size()), SQLITE_STATIC);
  ++Database::statements();
  const int rc = sqlite3_step(st);
  int status = dbstatus::missing;
  if (rc == SQLITE_ROW) {
    seq = sqlite3_column_int64(st, 0);
    status = dbstatus::ok;
  } else if (rc != SQLITE_DONE) {
    status = failure_status(sqlite3_extended_errcode(db_->connection()));
  }
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return status;
}

// The position is a key and a number, compared by value, so the row it came from need not exist
// any more: a walk goes on after that row was erased.
int StoredTable::find_next(int key, Direction dir, const std::string& key_bytes, std::int64_t seq, FoundRow& out) {
  sqlite3_stmt* st = dir == Direction::after ? key_statements_[key].after : key_statements_[key].before;
  sqlite3_bind_blob(st, 1, key_bytes.data(), static_cast<int>(key_bytes.size()), SQLITE_STATIC);
  sqlite3_bind_int64(st, 2, seq);
  return step_row(st, out);
}

int StoredTable::find_end(int key, bool last, FoundRow& out) {
  return step_row(last ? key_statements_[key].last : key_statements_[key].first, out);
}

int StoredTable::find_seq(std::int64_t seq, FoundRow& out) {
  sqlite3_bind_int64(by_seq_, 1, seq);
  return step_row(by_seq_, out);
}

// count(*) yields one row even for an empty table, so anything else is a failure. Its status comes
// back in place of the count.
std::int64_t StoredTable::count_rows() {
  ++Database::statements();
  const int rc = sqlite3_step(count_);
  std::int64_t n = rc == SQLITE_ROW ? sqlite3_column_int64(count_, 0)
                                    : failure_status(sqlite3_extended_errcode(db_->connection()));
  sqlite3_reset(count_);
  return n;
}

// Runs a bound change. The extended code lets a unique-key clash be told from other constraint
// failures. The reset does not disturb sqlite3_changes(), which run_update() and erase() read
// afterwards.
int StoredTable::change_status(sqlite3_stmt* st) {
  ++Database::statements();
  const int rc = sqlite3_step(st);
  int status = dbstatus::ok;
  if (rc != SQLITE_DONE) status = failure_status(sqlite3_extended_errcode(db_->connection()));
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  return status;
}

// Guards more than the stored size: keys are bound as pointers into the record at the layout's
// offsets, and a short record would be read past its end.
bool StoredTable::fits(const std::string& record) {
  if (record.size() == static_cast<std::size_t>(layout_.record_length)) return true;
  set_last_error("a row of " + std::to_string(record.size()) + " bytes for table " + path_ + ", whose rows are " +
                 std::to_string(layout_.record_length) + " bytes: refused");
  return false;
}

int StoredTable::bind_and_insert(sqlite3_stmt* st, const std::string& record, std::int64_t seq) {
  sqlite3_bind_blob(st, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
  // Without a number the statement is insert_, which has no ?2, and SQLite picks the number.
  if (seq > 0) sqlite3_bind_int64(st, 2, seq);
  for (std::size_t k = 0; k < layout_.keys.size(); ++k) {
    const KeyRange& r = layout_.keys[k];
    // The key columns are filled from the record's own bytes, so the two agree: a key at offset 4
    // of length 6 is bytes 4 to 9 of the record.
    sqlite3_bind_blob(st, static_cast<int>(k) + 3, record.data() + r.offset, r.length, SQLITE_STATIC);
  }
  return change_status(st);
}

// Splits the answer in two: a row not found is a good status with there false, so the status is
// left to speak of real failures.
int StoredTable::row_is_there(std::int64_t seq, bool& there) {
  FoundRow row;
  const int found = find_seq(seq, row);
  there = found == dbstatus::ok;
  return found == dbstatus::missing ? dbstatus::ok : found;
}

// A row made outside the run's transaction (a copy, a counter): its number
// is reserved only while the statement runs.
int StoredTable::insert(const std::string& record, std::int64_t& seq) {
  const int status = insert_reserved(record, seq, kStatementHolder);
  // insert_reserved() may have moved the row, so the number let go is the one the row ended with,
  // not the one first chosen.
  if (status == dbstatus::ok) unlock_row(seq, kStatementHolder);
  return status;
}

// A row's number is held by its inserter's lock until its transaction
// ends: another process's transaction rolled back before a wait holds the
// numbers of its rows to make them again, so a new row takes the next free
// number past them.
int StoredTable::insert_reserved(const std::string& record, std::int64_t& seq, int holder) {
  if (!fits(record)) return dbstatus::error;
  const bool asked = seq > 0;
  int status = bind_and_insert(asked ? insert_seq_ : insert_, record, seq);
  if (status != dbstatus::ok) return status;
  // Read before any other insert on this connection can replace it.
  if (!asked) seq = sqlite3_last_insert_rowid(db_->connection());
  note_change(0);
  // No other process can see a work table, so its holder is recorded without a file lock.
  if (private_) {
    row_holders_[seq].insert(holder);
    return dbstatus::ok;
  }
  status = take_row_lock(seq, holder);
  // Ends here for a lock obtained, for a failure, and for a number the caller asked for. Only a
  // number that SQLite chose may be exchanged for another.
  if (status != dbstatus::locked || asked) return status;
  // If 41 is held elsewhere, the numbers 42 to 1040 are tried. Each is locked before the look for
  // a row, so no other process can claim it between the look and the move.
  for (std::int64_t candidate = seq + 1; candidate < seq + kReserveTries; ++candidate) {
    if (take_row_lock(candidate, holder) != dbstatus::ok) continue;
    bool there = false;
    status = row_is_there(candidate, there);
    if (status == dbstatus::ok && !there) {
      sqlite3_bind_int64(move_, 1, seq);
      sqlite3_bind_int64(move_, 2, candidate);
      status = change_status(move_);
      if (status == dbstatus::ok) {
        seq = candidate;
        return status;
      }
    }
    // The number had a row already, or the look or the move failed. Its lock is let go either way;
    // a failure ends the search, a number in use does not.
    unlock_row(candidate, holder);
    if (status != dbstatus::ok) return status;
  }
  set_last_error("table " + path_ + ": no free row number for a new row");
  return dbstatus::error;
}

// Both records must have the full record length, since the key ranges are compared without a size
// check. update() sees to that first.
bool StoredTable::same_keys(const std::string& a, const std::string& b) const {
  for (const KeyRange& r : layout_.keys) {
    if (std::memcmp(a.data() + r.offset, b.data() + r.offset, r.length) != 0) return false;
  }
  return true;
}

// bind_keys must be false for update_record_, which has no parameters from ?3 on.
int StoredTable::run_update(sqlite3_stmt* st, std::int64_t seq, const std::string& record, bool bind_keys) {
  sqlite3_bind_blob(st, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
  sqlite3_bind_int64(st, 2, seq);
  for (std::size_t k = 0; bind_keys && k < layout_.keys.size(); ++k) {
    const KeyRange& r = layout_.keys[k];
    sqlite3_bind_blob(st, static_cast<int>(k) + 3, record.data() + r.offset, r.length, SQLITE_STATIC);
  }
  int status = change_status(st);
  // SQLite counts the rows matched, even when the new bytes equal the old ones, so zero means that
  // no row met the condition.
  if (status == dbstatus::ok && sqlite3_changes(db_->connection()) == 0) status = dbstatus::missing;
  if (status == dbstatus::ok) note_change(seq);
  return status;
}

// A rewrite that keeps every key touches no index; one that changes a key
// sets every key column again (the unique keys checked by their indexes).
int StoredTable::update(std::int64_t seq, const std::string& record, const std::string* current) {
  if (!fits(record)) return dbstatus::error;
  if (current) {
    if (*current == record) {  // the row as it stands: nothing to write
      note_change(seq);
      return dbstatus::ok;
    }
    // With the row known, the keys are compared here in memory, and the statement that leaves the
    // indexes alone is chosen without asking SQLite.
    const bool keep = current->size() == record.size() && same_keys(*current, record);
    return keep ? run_update(update_record_, seq, record, false) : run_update(update_, seq, record, true);
  }
  // Not known: one statement that changes the record alone where the stored
  // keys are the new ones (so a key changed meanwhile is never left stale),
  // else the whole row.
  const int status = run_update(update_same_keys_, seq, record, true);
  // Missing from the first statement means either that a key differs or that there is no such row.
  // The second asks for the number alone, so if it also answers missing, the row is not there.
  return status == dbstatus::missing ? run_update(update_, seq, record, true) : status;
}

int StoredTable::erase(std::int64_t seq) {
  sqlite3_bind_int64(erase_, 1, seq);
  int status = change_status(erase_);
  // Deleting a number that has no row is no error to SQLite, so the count of changed rows has to
  // tell. The row's lock is left as it is.
  if (status == dbstatus::ok && sqlite3_changes(db_->connection()) == 0) status = dbstatus::missing;
  if (status == dbstatus::ok) note_change(seq);
  return status;
}

// A row held elsewhere is an everyday answer and leaves the last error alone. A lock call that
// failed is noted with its text and answered as damaged.
int StoredTable::lock_status(int error, bool held_elsewhere, const std::string& what) const {
  if (held_elsewhere) return dbstatus::locked;
  locks::Outcome failed{locks::Outcome::failed, error};
  set_last_error(failed.failure(what));
  note_failure(last_error());
  return dbstatus::damaged;
}

// The process takes one file lock per row, however many holders share it: the first takes the
// lock, later ones join its set. Holders within this process therefore do not keep each other out.
int StoredTable::take_row_lock(std::int64_t seq, int holder) {
  auto found = row_holders_.find(seq);
  if (found != row_holders_.end()) {
    found->second.insert(holder);
    return dbstatus::ok;
  }
  if (!private_) {
    if (seq <= 0 || seq > kMaxSeq) {
      set_last_error("table " + path_ + ": row number " + std::to_string(seq) + " out of range");
      return dbstatus::error;
    }
    const locks::Outcome taken = locks::lock_range(db_->lock_fd(), row_lock_at(seq), 1);
    if (!taken)
      return lock_status(taken.error, taken.kind == locks::Outcome::held_elsewhere, "a row of table " + path_);
  }
  // Entered only after the lock was obtained, since holds_row() and others_lock() take an entry as
  // proof that this process has the row.
  row_holders_[seq].insert(holder);
  return dbstatus::ok;
}

int StoredTable::lock_row(std::int64_t seq, int holder) { return take_row_lock(seq, holder); }

// A row or holder not recorded is passed over, so a second unlock does nothing. The file lock goes
// with the last holder.
void StoredTable::unlock_row(std::int64_t seq, int holder) {
  auto found = row_holders_.find(seq);
  if (found == row_holders_.end()) return;
  found->second.erase(holder);
  if (found->second.empty()) {
    row_holders_.erase(found);
    if (!private_) locks::unlock_range(db_->lock_fd(), row_lock_at(seq), 1);
  }
}

// The rows let go, consecutive ones in one call.
void StoredTable::unlock_holder(int holder) {
  std::int64_t first = 0, count = 0;
  auto flush = [&] {
    if (count > 0 && !private_) locks::unlock_range(db_->lock_fd(), row_lock_at(first), count);
    count = 0;
  };
  for (auto it = row_holders_.begin(); it != row_holders_.end();) {
    it->second.erase(holder);
    if (!it->second.empty()) {
      ++it;
      continue;
    }
    // The map runs in order of number, so rows 5, 6, 7 and 9 become one call for three rows from 5
    // and one for row 9. A row still held by someone else breaks the run too: with 6 kept, 7 is
    // not 5 + 1.
    if (count > 0 && it->first != first + count) flush();
    if (count == 0) first = it->first;
    ++count;
    it = row_holders_.erase(it);
  }
  flush();
}

// A look that takes no lock: another process may lock the row right after it. Rows held by this
// process are answered without asking the lock file.
int StoredTable::others_lock(std::int64_t seq) const {
  if (private_ || holds_row(seq)) return dbstatus::ok;
  const locks::Outcome probe = locks::probe_exclusive(db_->lock_fd(), row_lock_at(seq));
  if (probe) return dbstatus::ok;
  return lock_status(probe.error, probe.kind == locks::Outcome::held_elsewhere, "a row of table " + path_);
}

int StoredTable::hold_exclusive() {
  if (private_) return dbstatus::ok;
  const locks::Outcome held = locks::hold_exclusive(db_->lock_fd(), lock_base(id_));
  // Sorted out before lock_status(), which would answer with the status of a locked row instead of
  // a held table.
  if (held.kind == locks::Outcome::held_elsewhere) return dbstatus::table_held;
  if (!held) return lock_status(held.error, false, "table " + path_);
  exclusive_ = true;
  return dbstatus::ok;
}

void StoredTable::release_exclusive() {
  // Goes back to the shared hold that acquire() took and the view keeps until it closes. Without
  // an exclusive hold nothing is done, so a work table, which never sets the flag, passes through.
  if (exclusive_) (void)locks::hold_shared(db_->lock_fd(), lock_base(id_));
  exclusive_ = false;
}

// The view passes its own number and layout, with no new look at the catalog. The change is noted
// before the attempt, so it is noted even when the attempt fails. A work table is refused and
// keeps its rows.
int StoredTable::keep_only(const std::vector<std::int64_t>& kept) {
  CatalogEntry entry;
  entry.id = id_;
  entry.layout = layout_;
  note_change(0);
  if (!private_) return db_->keep_only(entry, kept);
  // A work table's own rows: the same statement on its temporary table.
  set_last_error("a work table is not cleared down");
  return dbstatus::error;
}

}  // namespace storage

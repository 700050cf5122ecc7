// A company's database: its connection, catalog, transaction state and lock file.
#include "platform/core/storage/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/core/run/file_policy.h"
#include "platform/core/storage/catalog_keys.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/globals/status.h"

namespace storage {
namespace {

// Marks a database of this system: "cycl" as the application id, the
// catalog's format as the user version.
constexpr int kApplicationId = 0x6379636c;
// open accepts only this exact number, so changing it makes the databases already on disk be
// refused.
constexpr int kFormat = 1;

// One Database for each directory, keyed by the text acquire was given. Users of the same
// directory in this process therefore share one connection, one transaction state and one lock
// file descriptor.
std::map<std::string, Database*>& databases() {
  static std::map<std::string, Database*> open;
  return open;
}

std::string& error_text() {
  static std::string text;
  return text;
}

std::string file_in(const std::string& directory) { return directory + "/" + Database::kFileName; }

// The database file by its directory's own path, links above it resolved
// (a site may place a company's directory so): only the file itself may not
// be a link.
std::string real_file_in(const std::string& directory) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(directory, error);
  return file_in(error ? directory : real.string());
}

// Device and inode tell whether the path still leads to the file that was opened. A path that no
// longer exists answers false, so acquire treats a removed file like a replaced one.
bool same_file(const std::string& path, dev_t device, ino_t inode) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

// Waits for the write lock another connection holds: short sleeps that
// grow to 2 ms, for as long as a row another user holds is waited for (at
// least 5 s), then gives up (-6). No connection holds the lock while it
// waits for anything, so the wait is the other's commit.
int busy_wait(void* started_at, int tries) {
  auto* started = static_cast<std::chrono::steady_clock::time_point*>(started_at);
  const auto now = std::chrono::steady_clock::now();
  // SQLite counts the tries from 0 for each new wait, so the clock shared through busy_started
  // restarts here.
  if (tries == 0) *started = now;
  const long long bound = std::max(5'000LL, lock_wait_bound_ms());
  // Answering 0 makes SQLite give up, and the waiting statement fails with SQLITE_BUSY, which
  // status_of turns into table_held.
  if (now - *started >= std::chrono::milliseconds(bound)) return 0;
  // Tries 0 to 5 sleep 50, 100, 200, 400, 800 and 1600 microseconds; from try 6 on the shift stays
  // at 6 and its 3200 is cut to 2000.
  std::this_thread::sleep_for(std::chrono::microseconds(std::min(2'000, 50 << std::min(tries, 6))));
  return 1;
}

std::chrono::steady_clock::time_point& busy_started() {
  static std::chrono::steady_clock::time_point started;
  return started;
}

constexpr const char* kCatalog =
    "CREATE TABLE cyclor_tables(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
    " record_length INTEGER NOT NULL, dictionary_name TEXT NOT NULL, keys TEXT NOT NULL)";

// Rows live under the table's number and not its name, which is why rename_table needs to change
// only the catalog.
std::string rows_table(std::int64_t id) { return "t" + std::to_string(id); }

// For number 7 with a unique and a repeatable key this makes table t7 with columns seq, record, k1
// and k2, a unique index t7_k1 and a plain index t7_k2. AUTOINCREMENT keeps SQLite from giving the
// seq of a deleted row to a later one.
std::string schema_of(std::int64_t id, const TableLayout& layout) {
  const std::string table = rows_table(id);
  std::string sql = "CREATE TABLE " + table + "(seq INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB NOT NULL";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) sql += ", k" + std::to_string(k + 1) + " BLOB NOT NULL";
  sql += ");";
  for (std::size_t k = 0; k < layout.keys.size(); ++k) {
    const std::string column = "k" + std::to_string(k + 1);
    sql += std::string("CREATE ") + (layout.keys[k].unique ? "UNIQUE " : "") + "INDEX " + table + "_" + column +
           " ON " + table + "(" + column + ");";
  }
  return sql;
}

}  // namespace

const std::string& Database::last_error() { return error_text(); }
void Database::set_last_error(std::string text) { error_text() = std::move(text); }

// Counts the statements sent through run, exec, find and Bound::step; a text of several statements
// given to exec counts once.
long long& Database::statements() {
  static long long n = 0;
  return n;
}

// lstat does not follow a link, so even a dangling link under the database's name counts as
// present and create will not replace it.
bool Database::exists_in(const std::string& directory) {
  struct stat st;
  return ::lstat(file_in(directory).c_str(), &st) == 0;
}

int Database::create(const std::string& directory) {
  const std::string file = file_in(directory);
  if (exists_in(directory)) {
    set_last_error("a company database is already in " + directory);
    return dbstatus::duplicate;
  }
  // The lock file first: a database is never there without it.
  const int lock = file_policy::open_or_create(file + kLockSuffix, O_RDWR);
  if (lock < 0) {
    set_last_error("cannot create " + file + kLockSuffix + ": " + std::strerror(errno));
    return dbstatus::error;
  }
  ::close(lock);
  // Built aside, whole, and moved into place in one rename: made empty by
  // the file policy first, as SQLite gives its sidecars the mode of the file.
  const std::string temp = file + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  const int made = file_policy::create_file(temp, O_RDWR);
  if (made < 0) {
    set_last_error("cannot create " + file + ": " + std::strerror(errno));
    return dbstatus::error;
  }
  ::close(made);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  // The application id, the format and WAL mode are stored in the file itself, so they survive the
  // rename, and open checks all three.
  const std::string setup = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                            "; PRAGMA user_version = " + std::to_string(kFormat) + "; " + kCatalog +
                            "; PRAGMA journal_mode = WAL";
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
  std::string failure = rc == SQLITE_OK ? "" : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  // Closing the only connection moves the WAL's content into the main file. The rename below takes
  // only that file, so a failed close has to count as a failed creation.
  const int closed = sqlite3_close_v2(db);
  if (failure.empty() && closed != SQLITE_OK) failure = sqlite3_errstr(closed);
  if (failure.empty() && ::rename(temp.c_str(), file.c_str()) != 0) failure = std::strerror(errno);
  // The sidecar names are removed in either case; the empty suffix, the temporary file itself,
  // only after a failure, since on success it has already been renamed.
  for (const char* sidecar : {"", "-wal", "-shm"}) {
    if (!failure.empty() || *sidecar) ::unlink((temp + sidecar).c_str());
  }
  if (!failure.empty()) {
    set_last_error("cannot create " + file + ": " + failure);
    return dbstatus::error;
  }
  return dbstatus::ok;
}

bool Database::remove(const std::string& directory) {
  if (auto found = databases().find(directory); found != databases().end()) {
    set_last_error("the company database " + found->second->file_ + " is open");
    return false;
  }
  const std::string file = file_in(directory);
  // The lock file goes last, so a removal that stops halfway never leaves a database without one.
  // Files already gone are passed over, which lets a broken-off removal be repeated.
  for (const char* suffix : {"", "-wal", "-shm", kLockSuffix}) {
    if (::unlink((file + suffix).c_str()) != 0 && errno != ENOENT) {
      set_last_error("cannot remove " + file + suffix + ": " + std::strerror(errno));
      return false;
    }
  }
  return true;
}

// Gives the directory's shared Database and counts the caller as a user, to be matched by one
// release. Null comes back with the reason in status and last_error.
Database* Database::acquire(const std::string& directory, int& status) {
  auto& open_list = databases();
  if (auto found = open_list.find(directory); found != open_list.end()) {
    Database* known = found->second;
    // A database removed and made again under the same name is a new one.
    if (same_file(known->file_, known->device_, known->inode_)) {
      known->retain();
      status = dbstatus::ok;
      return known;
    }
    // Current users still hold the connection to the old file, so it cannot be swapped under them;
    // with no users left the stale object is dropped and the new file opened.
    if (known->users_ > 0) {
      set_last_error("the company database " + known->file_ + " was replaced while it was open");
      note_failure(last_error());
      status = dbstatus::damaged;
      return nullptr;
    }
    open_list.erase(found);
    delete known;
  }
  auto* db = new Database(directory, real_file_in(directory));
  status = db->open();
  // Deleting the half-opened object is enough: the destructor copes with statements, a connection
  // or a descriptor that were never set.
  if (status != dbstatus::ok) {
    delete db;
    return nullptr;
  }
  db->users_ = 1;
  open_list[directory] = db;
  return db;
}

// The last user's release rolls back whatever is uncommitted and destroys the object, so no caller
// may touch the pointer after its own release.
void Database::release() {
  if (--users_ > 0) return;
  // Kept open while it is the run's master data directory's: its tables
  // are opened and closed all through a run.
  if (txn_ != Txn::none) rollback();
  databases().erase(directory_);
  delete this;
}

// For a child process after a fork: drops every Database taken over from the parent without
// touching SQLite, whose connections must not be used across a fork. The child has to acquire its
// databases anew.
void Database::forget_inherited() {
  for (auto& [directory, db] : databases()) {
    ::close(db->lock_fd_);  // the parent's descriptor keeps the locks
    db->lock_fd_ = -1;
    db->db_ = nullptr;  // never closed here: it is the parent's
    // With the pointers cleared, the destructor has nothing to finalize or close; finalizing a
    // null statement does nothing.
    db->begin_read_ = db->begin_write_ = db->commit_ = db->rollback_ = db->find_ = nullptr;
    db->tables_.clear();
    delete db;
  }
  databases().clear();
}

Database::~Database() {
  // Statements are finalized first, because sqlite3_close_v2 keeps a connection alive until its
  // last statement is gone.
  for (sqlite3_stmt* st : {begin_read_, begin_write_, commit_, rollback_, find_}) sqlite3_finalize(st);
  if (db_) sqlite3_close_v2(db_);
  if (lock_fd_ >= 0) ::close(lock_fd_);  // drops every lock of this process
}

// Checks the file, opens the lock file and the connection, verifies the marks create wrote, and
// only then prepares the statements used all through the run. A failure returns at once and leaves
// the clean-up to acquire.
int Database::open() {
  struct stat st;
  if (::lstat(file_.c_str(), &st) != 0) {
    set_last_error("no company database " + file_);
    return dbstatus::missing;
  }
  if (!S_ISREG(st.st_mode)) {
    set_last_error("the company database " + file_ + " is not a file: refused");
    note_failure(last_error());
    return dbstatus::damaged;
  }
  // Kept for same_file, by which a later acquire notices that the file was replaced.
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // Opened without O_CREAT, so a missing lock file is reported and not quietly made anew.
  lock_fd_ = ::open((file_ + kLockSuffix).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (lock_fd_ < 0) {
    set_last_error(errno == ENOENT ? "the lock file " + file_ + kLockSuffix + " of the company database is missing"
                                   : "cannot open the lock file " + file_ + kLockSuffix + ": " + std::strerror(errno));
    note_failure(last_error());
    return dbstatus::damaged;
  }
  // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use this
  // Database at the same time.
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) return status_of(rc, "cannot open the company database " + file_);
  sqlite3_busy_handler(db_, busy_wait, &busy_started());
  // Every commit is on disk before it is reported: a power cut loses only
  // what was never reported done.
  if (int failed = exec("PRAGMA synchronous = FULL"); failed != dbstatus::ok) return failed;
  sqlite3_stmt* marks = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT (SELECT application_id FROM pragma_application_id),"
                               " (SELECT user_version FROM pragma_user_version),"
                               " (SELECT journal_mode FROM pragma_journal_mode)", -1, &marks, nullptr);
  bool ours = false;
  if (rc == SQLITE_OK && (rc = sqlite3_step(marks)) == SQLITE_ROW) {
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(marks, 2));
    // A file with the right id and format is still refused when it is not in WAL mode.
    ours = sqlite3_column_int(marks, 0) == kApplicationId && sqlite3_column_int(marks, 1) == kFormat && mode &&
           sqlite3_stricmp(mode, "wal") == 0;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(marks);
  if (rc != SQLITE_OK) return status_of(rc, "cannot read the company database " + file_);
  if (!ours) {
    set_last_error("file " + file_ + " is not a company database of this system or is damaged");
    note_failure(last_error());
    return dbstatus::damaged;
  }
  auto prepare = [&](const char* sql, sqlite3_stmt*& st) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
  };
  rc = prepare("BEGIN", begin_read_);
  if (rc == SQLITE_OK) rc = prepare("BEGIN IMMEDIATE", begin_write_);
  if (rc == SQLITE_OK) rc = prepare("COMMIT", commit_);
  if (rc == SQLITE_OK) rc = prepare("ROLLBACK", rollback_);
  if (rc == SQLITE_OK)
    rc = prepare("SELECT id, record_length, dictionary_name, keys FROM cyclor_tables WHERE name = ?1", find_);
  return rc == SQLITE_OK ? dbstatus::ok : status_of(rc, "the company database " + file_ + " is damaged");
}

// Turns a SQLite code into a table status and records the message. Only failures that come out as
// damaged go to note_failure; a duplicate key or a busy database is an ordinary answer.
int Database::status_of(int rc, const std::string& what) {
  int status;
  // The low byte is the primary code: a unique key violation, 2067, gives 19, which is
  // SQLITE_CONSTRAINT, and so becomes duplicate.
  switch (rc & 0xff) {
    case SQLITE_OK: case SQLITE_DONE: case SQLITE_ROW: return dbstatus::ok;
    case SQLITE_CONSTRAINT: status = dbstatus::duplicate; break;
    case SQLITE_BUSY: case SQLITE_LOCKED: status = dbstatus::table_held; break;
    default: status = dbstatus::damaged; break;
  }
  const char* detail = db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  set_last_error(what + ": " + detail);
  if (status == dbstatus::damaged) note_failure(last_error());
  return status;
}

// Steps a prepared statement once and resets it for its next use. The extended error code stays
// readable on the connection after the reset.
int Database::run(sqlite3_stmt* st) {
  ++statements();
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db_);
}

int Database::exec(const std::string& sql) {
  ++statements();
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? dbstatus::ok : status_of(sqlite3_extended_errcode(db_), "company database " + file_);
}

// SQLite may roll a transaction back by itself after a serious error, such as a full disk.
// Autocommit is then on again while txn_ still says write, and the writes are gone.
bool Database::lost_write() const { return txn_ == Txn::write && sqlite3_get_autocommit(db_); }

// Does nothing inside a transaction of either kind, so reads within a write transaction see its
// own changes. A plain BEGIN takes no lock; the snapshot is fixed by the first read.
int Database::begin_read() {
  if (txn_ != Txn::none) return dbstatus::ok;
  const int rc = run(begin_read_);
  if (rc != SQLITE_OK) return status_of(rc, "company database " + file_);
  txn_ = Txn::read;
  return dbstatus::ok;
}

// BEGIN IMMEDIATE takes the write lock at the start, so the wait for another writer happens here
// and not at the first changed row. When a write transaction is already open the call joins it.
int Database::begin_write() {
  if (txn_ == Txn::write) return dbstatus::ok;
  if (txn_ == Txn::read) rollback();  // a read transaction has nothing to keep
  const int rc = run(begin_write_);
  if (rc != SQLITE_OK) {
    const int status = status_of(rc, "company database " + file_);
    // Replaces SQLite's general text set by status_of with one that names the cause.
    if ((rc & 0xff) == SQLITE_BUSY) set_last_error("the company database " + file_ + " is busy: another run writes it");
    return status;
  }
  txn_ = Txn::write;
  return dbstatus::ok;
}

// Tries for the write lock once, without waiting. False leaves last_error as it was, but a read
// transaction open before the call has ended in either case.
bool Database::begin_write_at_once() {
  if (txn_ == Txn::write) return true;
  if (txn_ == Txn::read) rollback();
  // Without a handler SQLite answers busy at once; it must be put back whatever the result, or
  // later statements would not wait either.
  sqlite3_busy_handler(db_, nullptr, nullptr);
  const int rc = run(begin_write_);
  sqlite3_busy_handler(db_, busy_wait, &busy_started());
  if (rc != SQLITE_OK) return false;
  txn_ = Txn::write;
  return true;
}

// Ends a read or write transaction; whatever the answer, none is open afterwards.
int Database::commit() {
  const Txn was = txn_;
  if (was == Txn::none) return dbstatus::ok;
  if (lost_write()) {
    txn_ = Txn::none;
    set_last_error("company database " + file_ + ": its transaction was rolled back by a failure");
    note_failure(last_error());
    return dbstatus::damaged;
  }
  const int rc = run(commit_);
  if (rc == SQLITE_OK) {
    txn_ = Txn::none;
    return dbstatus::ok;
  }
  const int status = status_of(rc, "cannot commit to the company database " + file_);
  // A failed COMMIT can leave the transaction open, and with it the write lock, so it is ended
  // here.
  rollback();
  return status == dbstatus::ok ? dbstatus::damaged : status;
}

void Database::rollback() {
  txn_ = Txn::none;
  // When SQLite has already rolled back by itself, a ROLLBACK would only fail, so autocommit is
  // asked first.
  if (db_ && !sqlite3_get_autocommit(db_)) (void)run(rollback_);
}

// Looks a name up in the catalog through the shared prepared statement. Missing is an ordinary
// answer without a message; a row that cannot be a valid table is damaged.
int Database::find(const std::string& name, CatalogEntry& out) {
  sqlite3_bind_text(find_, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
  ++statements();
  int rc = sqlite3_step(find_);
  int status = dbstatus::missing;
  if (rc == SQLITE_ROW) {
    out.id = sqlite3_column_int64(find_, 0);
    // Set before decode_keys runs, which checks each key against this length.
    out.layout.record_length = sqlite3_column_int(find_, 1);
    const auto* dict = reinterpret_cast<const char*>(sqlite3_column_text(find_, 2));
    const auto* keys = reinterpret_cast<const char*>(sqlite3_column_text(find_, 3));
    out.layout.dictionary_name = dict ? dict : "";
    status = keys && decode_keys(keys, out.layout) && out.id > 0 && out.id <= kMaxTableId ? dbstatus::ok
                                                                                           : dbstatus::damaged;
    if (status != dbstatus::ok) {
      set_last_error("table " + name + " of " + file_ + " is not a table of this system or is damaged");
      note_failure(last_error());
    }
  } else if (rc != SQLITE_DONE) {
    status = status_of(sqlite3_extended_errcode(db_), "table " + name + " of " + file_);
  }
  // Resetting ends the statement's hold on its read; the column texts were copied before, as they
  // do not outlive it. The bindings are cleared because they point into the caller's name.
  sqlite3_reset(find_);
  sqlite3_clear_bindings(find_);
  return status;
}

// Finds the smallest unused table number, so numbers of dropped tables are used again. With 1, 2
// and 4 taken, 2 and 4 have no successor and the smaller gives 3; without a number 1 the answer is
// 1.
int Database::lowest_free_id(std::int64_t& id) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_,
                              "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM cyclor_tables WHERE id = 1) THEN 1"
                              " ELSE (SELECT min(id) + 1 FROM cyclor_tables c WHERE NOT EXISTS"
                              " (SELECT 1 FROM cyclor_tables d WHERE d.id = c.id + 1)) END",
                              -1, &st, nullptr);
  if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) id = sqlite3_column_int64(st, 0);
  else rc = sqlite3_extended_errcode(db_);
  sqlite3_finalize(st);
  // Larger numbers have no place in the lock file, so the limit is enforced before anything is
  // inserted.
  if (rc == SQLITE_OK && id > kMaxTableId) {
    set_last_error("company database " + file_ + " holds as many tables as it can");
    return dbstatus::error;
  }
  return rc == SQLITE_OK ? dbstatus::ok : status_of(rc, "company database " + file_);
}

// Holds a table against every other process (its hold is shared while a
// process has it open) for a change of the catalog: 0, -6 when another has
// it open, -9 when the lock call failed. Let go by let_go_of.
int Database::hold_table(std::int64_t id) {
  const locks::Outcome held = locks::hold_exclusive(lock_fd_, lock_base(id));
  if (held) return dbstatus::ok;
  if (held.kind == locks::Outcome::held_elsewhere) return dbstatus::table_held;
  set_last_error(held.failure("a table of " + file_));
  note_failure(last_error());
  return dbstatus::damaged;
}

void Database::let_go_of(std::int64_t id) { locks::unlock_range(lock_fd_, lock_base(id), 1); }

namespace {

// One statement with values bound as texts or numbers, run to its end.
struct Bound {
  sqlite3* db;
  sqlite3_stmt* st = nullptr;
  // Holds the first failure: once it is set, further binds and the step are skipped and step
  // returns it, so a chain of calls needs one check at its end.
  int rc;
  Bound(sqlite3* connection, const char* sql) : db(connection) {
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  }
  ~Bound() { sqlite3_finalize(st); }
  Bound& text(int at, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the bound string need not live until the
    // step.
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(st, at, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Bound& number(int at, std::int64_t value) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st, at, value);
    return *this;
  }
  int step() {
    if (rc != SQLITE_OK) return rc;
    ++Database::statements();
    const int stepped = sqlite3_step(st);
    return stepped == SQLITE_DONE || stepped == SQLITE_ROW ? SQLITE_OK : sqlite3_extended_errcode(db);
  }
};

}  // namespace

// Makes the catalog row and the rows table in one transaction, after removing an existing table of
// that name when replace is set. Any failure rolls all of it back, so the old table then stays as
// it was.
int Database::create_table(const std::string& name, const TableLayout& layout, bool replace) {
  // begin_write would join the open transaction, and the commit or rollback below would then
  // settle the caller's own changes too.
  if (txn_ == Txn::write) {
    set_last_error("table " + name + " cannot be made inside an open write transaction");
    return dbstatus::error;
  }
  int status = begin_write();
  if (status != dbstatus::ok) return status == dbstatus::damaged ? dbstatus::error : status;
  CatalogEntry old;
  status = find(name, old);
  bool held = false;
  if (status == dbstatus::ok && !replace) {
    set_last_error("table " + name + " exists");
    status = dbstatus::duplicate;
  } else if (status == dbstatus::ok) {
    // Taken before the old table is touched, so a table another process has open is refused and
    // not dropped under it.
    status = hold_table(old.id);
    held = status == dbstatus::ok;
    if (status == dbstatus::table_held) set_last_error("table " + name + " is in use");
    if (status == dbstatus::ok) status = status_of(Bound(db_, "DELETE FROM cyclor_tables WHERE id = ?1").number(1, old.id).step(), "table " + name);
    if (status == dbstatus::ok) status = exec("DROP TABLE " + rows_table(old.id));
  } else if (status == dbstatus::missing) {
    status = dbstatus::ok;
  }
  std::int64_t id = 0;
  // Asked after the old catalog row is deleted, so a replaced table may get its old number back:
  // replacing 2 among 1, 2 and 3 gives 2 again.
  if (status == dbstatus::ok) status = lowest_free_id(id);
  if (status == dbstatus::ok) {
    status = status_of(Bound(db_, "INSERT INTO cyclor_tables VALUES (?1, ?2, ?3, ?4, ?5)")
                           .number(1, id)
                           .text(2, name)
                           .number(3, layout.record_length)
                           .text(4, layout.dictionary_name)
                           .text(5, encode_keys(layout))
                           .step(),
                       "table " + name);
  }
  if (status == dbstatus::ok) status = exec(schema_of(id, layout));
  if (status == dbstatus::ok) status = commit();
  else rollback();
  // Let go only after the commit or rollback, so nobody can take the old number while its fate is
  // open.
  if (held) let_go_of(old.id);
  if (status == dbstatus::ok || status == dbstatus::duplicate || status == dbstatus::table_held) return status;
  set_last_error("cannot create table " + name + ": " + last_error());
  return dbstatus::error;
}

int Database::drop_table(const std::string& name) {
  if (txn_ == Txn::write) {
    set_last_error("table " + name + " cannot be dropped inside an open write transaction");
    return dbstatus::error;
  }
  int status = begin_write();
  CatalogEntry entry;
  if (status == dbstatus::ok) status = find(name, entry);
  if (status == dbstatus::ok) status = hold_table(entry.id);
  // Remembered at once, because a later step may change status while the hold must still be let
  // go.
  const bool held = status == dbstatus::ok;
  if (status == dbstatus::ok)
    status = status_of(Bound(db_, "DELETE FROM cyclor_tables WHERE id = ?1").number(1, entry.id).step(), "table " + name);
  if (status == dbstatus::ok) status = exec("DROP TABLE " + rows_table(entry.id));
  if (status == dbstatus::ok) status = commit();
  else rollback();
  if (held) let_go_of(entry.id);
  if (status == dbstatus::ok || status == dbstatus::missing || status == dbstatus::table_held) return status;
  return dbstatus::error;
}

// Changes only the name in the catalog row; the table keeps its number, rows and indexes. Renaming
// a table to its own name answers duplicate, since the lookup of the new name finds the table
// itself.
int Database::rename_table(const std::string& from, const std::string& to) {
  if (txn_ == Txn::write) {
    set_last_error("table " + from + " cannot be renamed inside an open write transaction");
    return dbstatus::error;
  }
  int status = begin_write();
  CatalogEntry entry, taken;
  if (status == dbstatus::ok) status = find(from, entry);
  if (status == dbstatus::ok) {
    status = find(to, taken);
    if (status == dbstatus::ok) {
      set_last_error("table " + to + " exists");
      status = dbstatus::duplicate;
    } else if (status == dbstatus::missing) {
      status = dbstatus::ok;
    }
  }
  // Another process that has the table open makes the rename fail with table_held.
  if (status == dbstatus::ok) status = hold_table(entry.id);
  const bool held = status == dbstatus::ok;
  if (status == dbstatus::ok)
    status = status_of(Bound(db_, "UPDATE cyclor_tables SET name = ?2 WHERE id = ?1").number(1, entry.id).text(2, to).step(),
                       "table " + from);
  if (status == dbstatus::ok) status = commit();
  else rollback();
  if (held) let_go_of(entry.id);
  if (status == dbstatus::ok || status == dbstatus::missing || status == dbstatus::duplicate ||
      status == dbstatus::table_held)
    return status;
  return dbstatus::error;
}

// Deletes the rows whose seq is not in kept. An empty list deletes every row, and repeated numbers
// do no harm, as the insert ignores them.
int Database::keep_only(const CatalogEntry& entry, const std::vector<std::int64_t>& kept) {
  // Inside a caller's write transaction the work joins it, and the caller must commit, or roll
  // back after a failure; otherwise this call does both itself.
  const bool own = txn_ != Txn::write;
  int status = own ? begin_write() : dbstatus::ok;
  const std::string table = rows_table(entry.id);
  if (status == dbstatus::ok) status = exec("CREATE TEMP TABLE IF NOT EXISTS cyclor_kept(seq INTEGER PRIMARY KEY)");
  // The temporary table lasts as long as the connection, so numbers left from an earlier call must
  // go first, or their rows would be kept as well.
  if (status == dbstatus::ok) status = exec("DELETE FROM temp.cyclor_kept");
  for (std::size_t i = 0; i < kept.size() && status == dbstatus::ok; ++i)
    status = status_of(Bound(db_, "INSERT OR IGNORE INTO temp.cyclor_kept VALUES (?1)").number(1, kept[i]).step(),
                       "the rows kept of " + table);
  if (status == dbstatus::ok)
    status = exec("DELETE FROM main." + table + " WHERE seq NOT IN (SELECT seq FROM temp.cyclor_kept)");
  if (status == dbstatus::ok) status = exec("DELETE FROM temp.cyclor_kept");
  if (own) {
    if (status == dbstatus::ok) status = commit();
    else rollback();
  }
  return status;
}

}  // namespace storage

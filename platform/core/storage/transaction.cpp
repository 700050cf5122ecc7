// The run's transaction: one SQLite write transaction a document, rolled
// back and made again around every wait (transaction.h).
#include "platform/core/storage/transaction.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/core/storage/table_places.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_session.h"

namespace storage::transaction {
namespace {

enum class Op { inserted, updated, erased };

// A change as it is made again: the row's number, and its record after the
// change (none for an erasure).
struct Change {
  StoredTable* table;
  Op op;
  std::int64_t seq;
  std::string record;
};

// Changes in the order made. A rewrite that keeps the keys of the row's
// last change is folded into it: its keys, so what the unique keys see,
// are the same whichever comes first.
struct ChangeLog {
  std::vector<Change> changes;
  std::map<std::pair<const StoredTable*, std::int64_t>, std::size_t> last;  // the row's last change
  bool empty() const { return changes.empty(); }
  void clear() {
    changes.clear();
    last.clear();
  }
  void add(Change change, const TableLayout& layout) {
    const auto at = std::make_pair(static_cast<const StoredTable*>(change.table), change.seq);
    if (change.op == Op::updated) {
      if (auto found = last.find(at); found != last.end()) {
        Change& before = changes[found->second];
        if (before.op != Op::erased && same_keys(layout, before.record, change.record)) {
          before.record = std::move(change.record);
          return;
        }
      }
    }
    last[at] = changes.size();
    changes.push_back(std::move(change));
  }
  static bool same_keys(const TableLayout& layout, const std::string& a, const std::string& b) {
    for (const KeyRange& k : layout.keys)
      if (a.compare(k.offset, k.length, b, k.offset, k.length) != 0) return false;
    return true;
  }
};

struct HeldRow {
  StoredTable* table;
  std::int64_t seq;
  int holder;
};

struct Run {
  bool open = false;
  int discrete_depth = 0;
  int discrete_failure = dbstatus::ok;  // of a discrete change committed at its own end
  std::string failure;                  // why it cannot commit; empty while it can
  ChangeLog document;                   // the document's changes
  ChangeLog discrete;                   // discrete changes made in the transaction, not committed yet
  bool suspended = false;               // the document's changes were rolled back at a wait
  std::vector<Database*> databases;     // with a transaction of the run open, retained
  std::set<StoredTable*> tables;        // retained until the end
  std::vector<HeldRow> read_locks;      // rows read with lock inside it, released at its end
  // On the company's server: its session, whose transaction this is, and
  // the rows read with lock inside it, on views kept open until its end.
  pg::Session* server = nullptr;
  struct ServerRow {
    TableView view;
    std::int64_t seq;
    int holder;
  };
  std::vector<ServerRow> server_locks;
};

Run& run() {
  static Run r;
  return r;
}

// The row last refused for another process's lock: its lock file and byte.
struct Refused {
  int fd = -1;
  std::int64_t at = 0;
};

Refused& refused() {
  static Refused r;
  return r;
}

int abort_run();

// At exit: a transaction still open is rolled back (a run that ends on a
// fatal message commits nothing half). The routine of the transaction's end
// is not called: the run's screen and its libraries are already going.
void roll_back_at_exit() {
  if (run().open) abort_run();
}

void exit_rolls_back() {
  static bool registered = false;
  if (!registered) std::atexit(roll_back_at_exit);
  registered = true;
}

void touch(StoredTable& table) {
  if (run().tables.insert(&table).second) table.retain();
}

void track(Database& db) {
  auto& list = run().databases;
  if (std::find(list.begin(), list.end(), &db) == list.end()) {
    db.retain();
    list.push_back(&db);
  }
}

int holder_now() { return run().discrete_depth > 0 ? kDiscreteHolder : kTransactionHolder; }

ChangeLog& log_now() { return run().discrete_depth > 0 ? run().discrete : run().document; }

// The write transaction of a table's database, tracked; a write transaction
// that SQLite ended on a failure (a full disk) refuses every later change,
// which would otherwise commit at once.
int enter_write(StoredTable& table) {
  Database& db = table.database();
  if (db.lost_write()) {
    Database::set_last_error("company database " + db.file() + ": its transaction was rolled back by a failure");
    note_failure(Database::last_error());
    return dbstatus::damaged;
  }
  const int status = db.begin_write();
  if (status == dbstatus::ok) track(db);
  return status;
}

// Makes a logged change again, its row numbers as first given (held by
// this process since).
int apply(const Change& c) {
  int status = enter_write(*c.table);
  if (status != dbstatus::ok) return status;
  std::int64_t seq = c.seq;
  switch (c.op) {
    case Op::inserted: status = c.table->insert_reserved(c.record, seq, kTransactionHolder); break;
    case Op::updated: status = c.table->update(c.seq, c.record, nullptr); break;
    case Op::erased: status = c.table->erase(c.seq); break;
  }
  if (status == dbstatus::duplicate)
    Database::set_last_error("table " + c.table->path() + ": a row another user wrote meanwhile has a key of this one");
  else if (status == dbstatus::missing)
    Database::set_last_error("table " + c.table->path() + ": a row of it was taken away meanwhile");
  return status;
}

int apply_all(const ChangeLog& log) {
  for (const Change& c : log.changes)
    if (const int status = apply(c); status != dbstatus::ok) return status;
  return dbstatus::ok;
}

// The master data directory's database commits last: a document that also
// wrote another company's (an archive) is then never in neither.
bool is_master(const Database& db) { return db.directory() == master_directory(); }

int commit_all() {
  int status = dbstatus::ok;
  auto& list = run().databases;
  // Most documents write one database: its place needs no look-up.
  if (list.size() > 1)
    std::stable_partition(list.begin(), list.end(), [](const Database* db) { return !is_master(*db); });
  for (Database* db : list) {
    if (status == dbstatus::ok) status = db->commit();
    else db->rollback();
  }
  return status;
}

void rollback_all() {
  for (Database* db : run().databases) db->rollback();
  for (StoredTable* table : run().tables) table->note_change(0);
}

void release_discrete_rows() {
  for (StoredTable* table : run().tables) table->unlock_holder(kDiscreteHolder);
}

// Discrete changes made in a transaction that is rolled back: made again on
// their own and committed, so they stand. A failure is the run's to see.
int commit_discrete_alone() {
  Run& r = run();
  if (r.discrete.empty()) return dbstatus::ok;
  int status = apply_all(r.discrete);
  if (status == dbstatus::ok) status = commit_all();
  else rollback_all();
  if (status != dbstatus::ok) {
    const std::string why = "discrete changes not kept: " + Database::last_error();
    Database::set_last_error(why);
    note_failure(why);
  }
  r.discrete.clear();
  release_discrete_rows();
  return status;
}

// A document rolled back at a wait, made again before its next use.
int resume() {
  Run& r = run();
  if (!r.suspended) return dbstatus::ok;
  r.suspended = false;
  const int status = apply_all(r.document);
  if (status != dbstatus::ok) fail("cannot make the document again after a wait: " + Database::last_error());
  return status;
}

void end_transaction() {
  Run& r = run();
  for (const auto& held : r.read_locks) held.table->unlock_row(held.seq, held.holder);
  r.read_locks.clear();
  for (auto& held : r.server_locks) {
    held.view.rows->unlock_row(held.seq, held.holder);
    release_view(held.view);
  }
  r.server_locks.clear();
  for (StoredTable* table : r.tables) {
    table->unlock_holder(kTransactionHolder);
    table->unlock_holder(kDiscreteHolder);
    table->uncommitted_changes() = 0;
    table->release();
  }
  for (Database* db : r.databases) db->release();
  // A discrete change is the caller's bracket, which may outlive the run
  // transaction it was begun in.
  const int depth = r.discrete_depth;
  r = Run{};
  r.discrete_depth = depth;
}

// A change outside the run transaction: its own write transaction,
// committed at once; a row inserted is held only until then.
template <class Change>
int committed_at_once(StoredTable& table, Change change) {
  Database& db = table.database();
  const bool own = db.txn() != Database::Txn::write;
  int status = own ? db.begin_write() : dbstatus::ok;
  if (status == dbstatus::ok) status = change();
  if (own) {
    if (status == dbstatus::ok) status = db.commit();
    else db.rollback();
  }
  table.unlock_holder(kStatementHolder);
  return status;
}

int abort_run() {
  Run& r = run();
  if (!r.open) return *Geterrcode() = dbstatus::error;
  if (r.server) {
    r.server->rollback();
    end_transaction();
    return *Geterrcode() = dbstatus::ok;
  }
  rollback_all();
  const int status = commit_discrete_alone();
  end_transaction();
  return *Geterrcode() = status;
}

}  // namespace

bool is_open() { return run().open; }
bool in_document() { return run().open && run().discrete_depth == 0; }

void fail(const std::string& why) {
  if (run().open && run().failure.empty()) run().failure = why;
}

const std::string& failure() { return run().failure; }

int before_read(StoredTable& table, bool with_lock) {
  Run& r = run();
  if (!r.open || r.server) return dbstatus::ok;
  if (const int status = resume(); status != dbstatus::ok) return status;
  Database& db = table.database();
  if (with_lock) {
    // A row read with lock inside the run's transaction is one it will most
    // likely change: its write transaction, begun now when no other process
    // writes the database, finds the row once as it stands (no other
    // process changes it between the find and the lock). Else the row is
    // found, then read again once held; a snapshot is let go either way.
    if (db.txn() != Database::Txn::write && !db.lost_write() && db.begin_write_at_once()) track(db);
    if (db.txn() == Database::Txn::read) db.rollback();
    return dbstatus::ok;
  }
  if (db.txn() != Database::Txn::none) return dbstatus::ok;
  const int status = db.begin_read();
  if (status == dbstatus::ok) track(db);
  return status;
}

void note_lock(const TableView& view, std::int64_t seq, int holder) {
  Run& r = run();
  if (view.server) {
    retain_view(view);
    r.server_locks.push_back({view, seq, holder});
    return;
  }
  touch(*view.file);
  r.read_locks.push_back({view.file, seq, holder});
}

int insert(StoredTable& table, const std::string& record, std::int64_t& seq) {
  seq = 0;
  if (!run().open || run().server) {
    return committed_at_once(table, [&] { return table.insert_reserved(record, seq, kStatementHolder); });
  }
  int status = resume();
  if (status == dbstatus::ok) status = enter_write(table);
  if (status != dbstatus::ok) return status;
  touch(table);
  status = table.insert_reserved(record, seq, holder_now());
  if (status != dbstatus::ok) return status;
  ++table.uncommitted_changes();
  log_now().add({&table, Op::inserted, seq, record}, table.layout());
  return status;
}

namespace {

int change(StoredTable& table, std::int64_t seq, const std::string* record) {
  auto statement = [&] { return record ? table.update(seq, *record, nullptr) : table.erase(seq); };
  if (!run().open || run().server) return committed_at_once(table, statement);
  int status = resume();
  if (status == dbstatus::ok) status = table.lock_row(seq, holder_now());
  if (status == dbstatus::ok) status = enter_write(table);
  if (status != dbstatus::ok) return status;
  touch(table);
  status = statement();
  if (status != dbstatus::ok) return status;
  ++table.uncommitted_changes();
  log_now().add({&table, record ? Op::updated : Op::erased, seq, record ? *record : std::string()}, table.layout());
  return status;
}

}  // namespace

int update(StoredTable& table, std::int64_t seq, const std::string& record) { return change(table, seq, &record); }

int unchanged(StoredTable& table, std::int64_t seq) {
  if (run().open && !run().server) {
    int status = resume();
    if (status == dbstatus::ok) status = table.lock_row(seq, holder_now());
    if (status != dbstatus::ok) return status;
    touch(table);
    ++table.uncommitted_changes();
  }
  table.note_change(seq);
  return dbstatus::ok;
}

int erase(StoredTable& table, std::int64_t seq) { return change(table, seq, nullptr); }

int before_wait() {
  Run& r = run();
  if (!r.open || r.server || r.databases.empty()) return dbstatus::ok;
  bool writing = false;
  for (Database* db : r.databases) writing = writing || db->txn() == Database::Txn::write;
  if (!writing) {
    for (Database* db : r.databases) db->rollback();  // snapshots let go
    return dbstatus::ok;
  }
  if (r.document.empty() && !r.suspended) {
    // Only discrete changes: they are committed as they are.
    const int status = commit_all();
    if (status != dbstatus::ok) rollback_all();
    r.discrete.clear();
    release_discrete_rows();
    return status;
  }
  rollback_all();
  r.suspended = true;
  return commit_discrete_alone();
}

int before_catalog_change() { return before_wait(); }

void note_refused(const StoredTable& table, std::int64_t seq) {
  if (table.is_private()) return;
  refused() = {table.database().lock_fd(), table.row_lock_at(seq)};
}

// A row still held at the bound stays the one refused: the next wait (a
// caller's bounded wait after a read's brief one) watches it too.
bool wait_for_refused(long long ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  const Refused known = refused();
  if (known.fd < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
  }
  for (;;) {
    const locks::Outcome free = locks::probe_exclusive(known.fd, known.at);
    if (free.kind != locks::Outcome::held_elsewhere) {
      refused() = Refused{};
      return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

void forget_inherited() {
  Run& r = run();
  r.tables.clear();  // views the child has let go already
  r.databases.clear();
  r = Run{};
  refused() = Refused{};
}

}  // namespace storage::transaction

using namespace storage;

int dbi_beginx() {
  auto& r = transaction::run();
  if (r.open) {
    Database::set_last_error("a transaction is already open");
    return *Geterrcode() = dbstatus::error;
  }
  pg::Session* server = nullptr;
  int status = company_server(server);
  if (status == dbstatus::ok && server) {
    status = server->begin();
    if (status == dbstatus::ok) r.server = server;
  }
  if (status == dbstatus::ok) {
    transaction::exit_rolls_back();
    r.open = true;
  }
  return *Geterrcode() = status;
}

bool dbi_in_transaction() { return transaction::run().open; }

namespace {

dbi_transaction_end& end_routine() {
  static dbi_transaction_end routine = nullptr;
  return routine;
}

// The registered routine, once the transaction has ended: the status code
// and the error text stay as the commit or the abort left them.
int ended(int status, bool committed) {
  if (dbi_transaction_end routine = end_routine()) {
    const std::string error = Database::last_error();
    routine(committed);
    Database::set_last_error(error);
  }
  return *Geterrcode() = status;
}

}  // namespace

void dbi_on_transaction_end(dbi_transaction_end routine) { end_routine() = routine; }

int dbi_abortx() {
  if (!transaction::run().open) return *Geterrcode() = dbstatus::error;
  return ended(transaction::abort_run(), false);
}

int dbi_commitx() {
  auto& r = transaction::run();
  if (!r.open) return *Geterrcode() = dbstatus::error;
  auto rolled_back = [](std::string why, int status) {  // a copy: the abort empties the failure
    transaction::abort_run();
    Database::set_last_error("transaction rolled back: " + why);
    return ended(status, false);
  };
  if (!r.failure.empty()) return rolled_back(r.failure, dbstatus::error);
  if (r.server) {
    // A statement that failed inside has made the server roll it all back.
    const int committed = r.server->commit();
    transaction::end_transaction();
    if (committed != dbstatus::ok) Database::set_last_error("transaction rolled back: " + Database::last_error());
    return ended(committed, committed == dbstatus::ok);
  }
  int status = transaction::resume();
  if (status == dbstatus::ok) status = transaction::commit_all();
  if (status != dbstatus::ok) return rolled_back(Database::last_error(), status);
  transaction::end_transaction();
  return ended(dbstatus::ok, true);
}

int dbi_before_wait() { return *Geterrcode() = transaction::before_wait(); }

void dbi_failx(const char* why) { transaction::fail(why && *why ? why : "failed"); }

const char* dbi_failedx() {
  const auto& r = transaction::run();
  return r.open && !r.failure.empty() ? r.failure.c_str() : nullptr;
}

int dbi_discrete_beginx() {
  ++transaction::run().discrete_depth;
  return *Geterrcode() = dbstatus::ok;
}

int dbi_discrete_held_beginx() { return dbi_discrete_beginx(); }

// A discrete change ended: with no document change made yet its changes
// commit now (their rows let go); else they go with the document's
// transaction, and stand whatever becomes of it.
int dbi_discrete_commitx() {
  auto& r = transaction::run();
  if (r.discrete_depth == 0) return *Geterrcode() = dbstatus::error;
  if (--r.discrete_depth > 0 || !r.open || r.server || r.discrete.empty()) return *Geterrcode() = dbstatus::ok;
  if (!r.document.empty() || r.suspended) return *Geterrcode() = dbstatus::ok;
  int status = transaction::commit_all();
  if (status != dbstatus::ok) {
    transaction::rollback_all();
    note_failure("discrete changes not kept: " + Database::last_error());
  }
  r.discrete.clear();
  transaction::release_discrete_rows();
  return *Geterrcode() = status;
}

// Transactions and their undo journal.
//
// A process keeps one journal file "<pid>-<nanoseconds>.jnl" in
// <master data>/journal from its first transaction to its exit, and holds an
// OFD lock on its byte 0 all that time: a journal whose byte 0 nobody holds
// belongs to a process that died. A transaction keeps one entry per row
// change, with the row's image before and after, and the entry is on disk
// before the change commits; the transaction commits when the file is cut
// back to nothing, and only then are its row locks released.
//
// The changes of a transaction go, file by file, into one SQLite write
// transaction per file, committed at the commit (before the journal is cut)
// or earlier whenever the process is about to wait: for a row another process
// holds, an operator, a child program, a busy file. The entries of what is
// not committed yet wait in memory and go to the journal in one write just
// before the first of those commits. Such a flush leaves the run transaction
// as it was; the journal undoes what it committed. A busy file is waited for
// only after the files held are committed, so that two runs never hold one
// file each while waiting for the other's.
//
// So a dead process's journal that still holds entries is a transaction cut
// short. Whoever next takes a row lock, begins a transaction or opens a table
// rolls it back first (byte 1 marks the process doing it; the others wait for
// the file to go), undoing only the changes still in place: the last entry
// may stand for a change that never committed. A journal that is damaged, not
// the account's, or that names anything but rows of the company's tables is
// never replayed (journal_trust.h): it is kept and every later use fails.
#include "platform/core/storage/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/file_policy.h"
#include "platform/core/storage/journal_format.h"
#include "platform/core/storage/journal_trust.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/globals/globals.h"
#include "platform/pg/pg_session.h"

namespace {
int abort_run();
}  // namespace

namespace storage::journal {
namespace {

constexpr long kQuietNanoseconds = 100'000'000;  // a directory changed longer ago is listed in full
constexpr int kSettleWaitMs = 10;
constexpr int kSettleBoundMs = 60'000;

// The process's own journal file.
struct OwnJournal {
  int fd = -1;
  std::string path;
  bool empty = true;  // nothing written since it was last cut
  off_t length = 0;   // the bytes of whole entries written since
  bool broken = false;  // a write failed and its part could not be taken back: nothing more is written
};

struct Transaction {
  bool open = false;
  int discrete_depth = 0;
  // A discrete change begun to hold its files (dbi_discrete_held_beginx):
  // the depth it was begun at (0: none), the files whose SQLite write
  // transaction holds its changes until its commit, the rows it changed,
  // locked until then (kDiscreteHolder), and the failure of a held file's
  // commit made early (before a wait), for its commit to answer.
  int discrete_held_at = 0;
  std::vector<TableFile*> discrete_files;
  struct ChangedRow {
    TableFile* table;
    std::int64_t seq;
    int holder;
  };
  std::vector<ChangedRow> discrete_rows;
  int discrete_failure = dbstatus::ok;
  std::string failure;  // why it cannot commit; empty while it can
  std::vector<Entry> entries;
  std::size_t written = 0;  // entries[0, written) are in the journal file
  bool unwritten() const { return written < entries.size(); }
  std::set<TableFile*> tables;  // kept open until commit or abort
  std::vector<TableFile*> batches;  // files with an open SQLite write transaction
  std::vector<TableFile*> snapshots;  // files whose plain reads share a read transaction
  struct HeldRow {
    TableFile* table;
    std::int64_t seq;
    int holder;
  };
  std::vector<HeldRow> read_locks;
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

// Other processes' journals, as last listed.
struct Peer {
  std::string path;
  int fd;
};
struct Watch {
  std::string master;  // the master data directory it watches
  std::string dir;
  int dir_fd = -1;        // the directory, looked at without walking its path
  // While the directory is missing: the master data directory, and its
  // modification time when the directory was last found missing. A company
  // that never began a transaction is told by looking at this alone.
  int master_fd = -1;
  bool missing_known = false;
  timespec master_changed{};
  bool complete = false;  // the listing stands until the directory changes
  timespec changed{};
  std::vector<Peer> peers;
};

OwnJournal& own() {
  static OwnJournal j;
  return j;
}

Transaction& tx() {
  static Transaction t;
  return t;
}

Watch& watch() {
  static Watch w;
  return w;
}

bool& settling() {
  static bool flag = false;
  return flag;
}

// At exit: a transaction still open is rolled back (a run that ends on a
// fatal message commits nothing half), then the empty journal goes. The
// routine of the transaction's end is not called: the run's screen and its
// libraries are already going.
void remove_own_journal() {
  if (tx().open) abort_run();
  OwnJournal& j = own();
  if (j.fd < 0) return;
  ::unlink(j.path.c_str());
  ::close(j.fd);
  j = OwnJournal{};
}

// A run that exits with its transaction open rolls it back.
void exit_rolls_back() {
  static bool registered = false;
  if (!registered) std::atexit(remove_own_journal);
  registered = true;
}

// The process's journal, made at its first transaction: built under a
// passing name, locked, then moved into place, so that nobody ever finds it
// unheld.
int open_own_journal() {
  OwnJournal& j = own();
  if (j.fd >= 0) return dbstatus::ok;
  const std::string dir = directory();
  if (!file_policy::make_directory(dir)) {
    TableFile::set_last_error("cannot create the transaction journal directory " + dir + ": " + std::strerror(errno));
    return dbstatus::error;
  }
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const std::string base =
      dir + "/" + std::to_string(::getpid()) + "-" + std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec);
  const std::string passing = base + ".new";
  int fd = file_policy::create_file(passing, O_RDWR | O_APPEND);
  if (fd >= 0 && (!locks::hold_exclusive(fd) || ::rename(passing.c_str(), (base + ".jnl").c_str()) != 0)) {
    ::unlink(passing.c_str());
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    TableFile::set_last_error("cannot create the transaction journal in " + dir);
    note_failure(TableFile::last_error());
    return dbstatus::error;
  }
  j.fd = fd;
  j.path = base + ".jnl";
  exit_rolls_back();
  return dbstatus::ok;
}

// Keeps an entry of a change not committed yet; it reaches the journal
// before its file's SQLite transaction commits. A rewrite of a row whose
// entry is still waiting (inserted or rewritten since the last write of the
// journal, in the same SQLite transaction of its file) gives that entry its
// new image instead: its changes commit together or not at all, and the one
// entry undoes both (the row inserted is removed, or the row first rewritten
// given back its image before, where it is as the last rewrite left it).
void append(Entry e) {
  Transaction& t = tx();
  if (e.op == Op::updated) {
    for (std::size_t i = t.entries.size(); i-- > t.written;) {
      Entry& waiting = t.entries[i];
      if (waiting.seq != e.seq || waiting.path != e.path) continue;
      if (waiting.op == Op::erased) break;
      waiting.after = std::move(e.after);
      return;
    }
  }
  t.entries.push_back(std::move(e));
}

// Writes the entries kept in memory to the journal, in one write. A write
// cut short (a full disk) is taken back, so that no entry ever follows a
// torn one: only the last entry of a journal may be torn.
int write_entries() {
  Transaction& t = tx();
  if (!t.unwritten()) return dbstatus::ok;
  static std::string encoded;
  encoded.clear();
  for (std::size_t i = t.written; i < t.entries.size(); ++i) encode(t.entries[i], encoded);
  OwnJournal& j = own();
  j.empty = false;  // even a short write leaves something to cut
  const ssize_t n = j.broken ? -1 : ::write(j.fd, encoded.data(), encoded.size());
  if (n != static_cast<ssize_t>(encoded.size())) {
    if (n > 0 && ::ftruncate(j.fd, j.length) != 0) j.broken = true;
    // A full disk: every later transaction would meet it too, so it is the
    // run's storage failure, as a table's file that fails.
    TableFile::set_last_error("cannot write the transaction journal " + j.path);
    note_failure(TableFile::last_error());
    return dbstatus::error;
  }
  j.length += n;
  t.written = t.entries.size();
  return dbstatus::ok;
}

void touch(TableFile& table) {
  if (tx().tables.insert(&table).second) table.retain();
}

void end_snapshots() {
  Transaction& t = tx();
  for (TableFile* table : t.snapshots) table->end_snapshot();
  t.snapshots.clear();
}

// Commits the files a held discrete change wrote and gives back the locks
// of the rows it changed: a discrete change stands whatever becomes of the
// run transaction. A file that cannot commit is rolled back; the first
// failure is kept for the discrete commit to answer.
int commit_discrete() {
  Transaction& t = tx();
  int status = dbstatus::ok;
  for (TableFile* table : t.discrete_files) {
    const int committed = table->commit();
    if (committed == dbstatus::ok) continue;
    const std::string why = TableFile::last_error();
    table->rollback();
    TableFile::set_last_error("cannot commit " + table->path() + ": " + why);
    if (status == dbstatus::ok) status = committed;
  }
  t.discrete_files.clear();
  for (const auto& row : t.discrete_rows) row.table->unlock_row(row.seq, row.holder);
  t.discrete_rows.clear();
  if (t.discrete_failure == dbstatus::ok) t.discrete_failure = status;
  return status;
}

bool in_discrete_files(const TableFile& table) {
  const auto& files = tx().discrete_files;
  return std::find(files.begin(), files.end(), &table) != files.end();
}

void roll_back_batches() {
  Transaction& t = tx();
  commit_discrete();
  end_snapshots();
  for (TableFile* table : t.batches) table->rollback();
  t.batches.clear();
  // Their changes are gone: their entries never reach the journal.
  t.entries.resize(t.written);
}

// Commits every open SQLite transaction of the run, their entries written
// first; a file that cannot commit is rolled back and fails the run
// transaction, and so does a journal that cannot be written (all are rolled
// back then).
int commit_batches() {
  Transaction& t = tx();
  commit_discrete();
  end_snapshots();
  int status = write_entries();
  if (status != dbstatus::ok) {
    fail(TableFile::last_error());
    roll_back_batches();
    return status;
  }
  for (TableFile* table : t.batches) {
    const int committed = table->commit();
    if (committed == dbstatus::ok) continue;
    table->rollback();
    if (status == dbstatus::ok) status = committed;
    fail("cannot commit " + table->path() + ": " + TableFile::last_error());
  }
  t.batches.clear();
  return status;
}

// The run's SQLite write transaction on a file, begun at its first change.
// While other files are held a busy file is not waited for: they are
// committed first, then the file is waited for as any other write waits.
int enter_batch(TableFile& table) {
  if (table.in_batch()) return dbstatus::ok;
  Transaction& t = tx();
  int status = table.begin_batch(t.batches.empty());
  if (status == dbstatus::table_held && !t.batches.empty()) {
    status = commit_batches();
    if (status == dbstatus::ok) status = table.begin_batch(true);
  }
  if (status == dbstatus::ok) t.batches.push_back(&table);
  return status;
}

// Undoes one entry where its change still stands. 0, or a negative status.
int undo(TableFile& table, const Entry& e) {
  FoundRow now;
  const int found = table.find_seq(e.seq, now);
  if (found != dbstatus::ok && found != dbstatus::missing) return found;
  const bool there = found == dbstatus::ok;
  int status = dbstatus::ok;
  switch (e.op) {
    case Op::inserted:
      if (there && now.row == e.after) status = table.erase(e.seq);
      break;
    case Op::updated:
      if (there && now.row == e.after) status = table.update(e.seq, e.before);
      break;
    case Op::erased:
      if (!there) {
        std::int64_t seq = e.seq;
        status = table.insert(e.before, seq);
      }
      break;
  }
  // A row gone meanwhile, or a key taken again since: the change no longer stands.
  return status == dbstatus::missing || status == dbstatus::duplicate ? dbstatus::ok : status;
}

// Undoes entries, the last first, each on its table's view (null: the table
// was dropped since, nothing to undo).
int undo_all(const std::vector<Entry>& entries, const std::vector<TableFile*>& tables) {
  for (std::size_t i = entries.size(); i-- > 0;) {
    if (!tables[i]) continue;
    const int status = undo(*tables[i], entries[i]);
    if (status != dbstatus::ok) {
      TableFile::set_last_error("cannot roll back " + entries[i].path + ": " + TableFile::last_error());
      return status;
    }
  }
  return dbstatus::ok;
}

// Undoes the process's own transaction, whose tables it holds open.
int undo_own(const std::vector<Entry>& entries) {
  std::vector<TableFile*> tables;
  for (const Entry& e : entries) {
    tables.push_back(TableFile::find_open(e.path));
    if (!tables.back()) {
      TableFile::set_last_error("cannot roll back " + e.path + ": the table is not open");
      return dbstatus::error;
    }
  }
  return undo_all(entries, tables);
}

// Cuts the process's journal back to nothing: the commit point.
int cut_journal() {
  if (own().empty) return dbstatus::ok;
  if (::ftruncate(own().fd, 0) != 0) {
    TableFile::set_last_error("cannot end the transaction journal " + own().path);
    note_failure(TableFile::last_error());
    return dbstatus::error;
  }
  own().empty = true;
  own().length = 0;
  own().broken = false;
  return dbstatus::ok;
}

void end_transaction() {
  Transaction& t = tx();
  end_snapshots();
  for (const auto& held : t.read_locks) held.table->unlock_row(held.seq, held.holder);
  t.read_locks.clear();
  for (auto& held : t.server_locks) {
    held.view.rows->unlock_row(held.seq, held.holder);
    release_view(held.view);
  }
  t.server_locks.clear();
  for (TableFile* table : t.tables) {
    table->unlock_holder(kTransactionHolder);
    table->release();
  }
  // A discrete change is the caller's bracket, which may outlive the run
  // transaction it was begun in (a walk that lets go of its shared reads
  // before waiting for a row).
  const int depth = t.discrete_depth, held_at = t.discrete_held_at, failure = t.discrete_failure;
  t = Transaction{};
  t.discrete_depth = depth;
  t.discrete_held_at = held_at;
  t.discrete_failure = failure;
}

// The owner of a journal holds its byte 0 while it runs; the one rolling a
// dead run's journal back holds byte 1.
locks::Outcome owner_alive(int fd) { return locks::probe_row(fd, 0); }
locks::Outcome claim(int fd) { return locks::lock_row(fd, 1); }

// A lock call on a journal that failed: the storage's failure, never taken
// for a live owner or one rolling back, nor for a dead owner.
int journal_lock_failed(const Peer& peer, const locks::Outcome& taken) {
  TableFile::set_last_error(taken.failure("the transaction journal " + peer.path));
  note_failure(TableFile::last_error());
  return dbstatus::damaged;
}

bool gone(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || st.st_nlink == 0;
}

int& rolled_back_count() {
  static int n = 0;
  return n;
}

// A dead run's journal that cannot be trusted is kept, nothing of it undone,
// and the failure names it: no table of the company is used until it has
// been examined.
int refuse(const Peer& peer, const std::string& why) {
  const std::string text = "The transaction journal " + peer.path + " of a run that ended is refused, " + why +
                           ": it is kept and nothing of it was rolled back";
  TableFile::set_last_error(text);
  note_failure(text);
  run_notice(text.c_str());
  return dbstatus::damaged;
}

// Rolls back a dead run's journal once it is found whole, its own, and
// writing only rows of this company's tables.
int replay(const Peer& peer, const std::string& data) {
  if (const std::string why = owner_refusal(peer.fd); !why.empty()) return refuse(peer, why);
  const Decoded decoded = decode(data);
  if (!decoded.damage.empty()) return refuse(peer, decoded.damage);
  std::vector<TableFile*> tables;
  if (const std::string why = open_for_replay(decoded.entries, tables); !why.empty()) return refuse(peer, why);
  const int status = undo_all(decoded.entries, tables);
  for (TableFile* table : tables)
    if (table) table->release();
  if (status == dbstatus::ok && !decoded.entries.empty()) ++rolled_back_count();
  return status;
}

// Rolls back a dead process's journal, or waits while another does.
int roll_back_dead(const Peer& peer) {
  for (int waited = 0; !gone(peer.fd); waited += kSettleWaitMs) {
    const locks::Outcome claimed = claim(peer.fd);
    if (claimed.kind == locks::Outcome::failed) return journal_lock_failed(peer, claimed);
    if (claimed) {
      int status = dbstatus::ok;
      if (!gone(peer.fd)) {
        std::string data;
        char buffer[65536];
        ssize_t n;
        while ((n = ::pread(peer.fd, buffer, sizeof buffer, static_cast<off_t>(data.size()))) > 0)
          data.append(buffer, static_cast<std::size_t>(n));
        if (!data.empty()) status = replay(peer, data);
        if (status == dbstatus::ok) ::unlink(peer.path.c_str());
      }
      locks::unlock_row(peer.fd, 1);
      return status;
    }
    if (waited >= kSettleBoundMs) {
      TableFile::set_last_error("the transaction of an ended run in " + peer.path + " is still being rolled back");
      return dbstatus::table_held;
    }
    ::usleep(kSettleWaitMs * 1000);
  }
  return dbstatus::ok;
}

void close_peers(Watch& w) {
  for (const Peer& p : w.peers) ::close(p.fd);
  w.peers.clear();
}

void forget_watch(Watch& w) {
  close_peers(w);
  if (w.dir_fd >= 0) ::close(w.dir_fd);
  if (w.master_fd >= 0) ::close(w.master_fd);
  w = Watch{};
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

long long nanoseconds_since(const timespec& then) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return (now.tv_sec - then.tv_sec) * 1000000000LL + (now.tv_nsec - then.tv_nsec);
}

// The journal directory's state; false while it does not exist. Found
// missing, it is known missing while the master data directory keeps its
// modification time (making the directory changes it): looked at before
// the directory is looked for, and only a time older than the clock's
// granularity, so that a directory made since cannot leave it unchanged.
bool look_at_directory(Watch& w, struct stat& st) {
  if (w.dir_fd >= 0 && ::fstat(w.dir_fd, &st) == 0 && st.st_nlink > 0) return true;
  if (w.dir_fd >= 0) ::close(w.dir_fd);
  w.dir_fd = -1;
  if (w.master_fd < 0) w.master_fd = ::open(w.master.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat master;
  const bool master_seen = w.master_fd >= 0 && ::fstat(w.master_fd, &master) == 0 && master.st_nlink > 0;
  if (master_seen && w.missing_known && same_time(master.st_mtim, w.master_changed)) return false;
  w.missing_known = false;
  w.dir_fd = ::open(w.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (w.dir_fd >= 0) return ::fstat(w.dir_fd, &st) == 0;
  if (master_seen && nanoseconds_since(master.st_mtim) > kQuietNanoseconds) {
    w.missing_known = true;
    w.master_changed = master.st_mtim;
  } else if (!master_seen && w.master_fd >= 0) {
    ::close(w.master_fd);  // a master directory moved away: opened again by path next time
    w.master_fd = -1;
  }
  return false;
}

// Lists the journals of other processes again.
// The journals of the other runs in the directory, each kept open. A
// journal that cannot be opened (but for one gone meanwhile, its run
// finished) is the directory's failure: a dead run's half-done change in
// it must be neither passed over nor read as settled.
int list_peers(Watch& w, const struct stat& dir_state) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(w.dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jnl") == 0) names.insert(w.dir + "/" + name);
    }
    ::closedir(d);
  }
  names.erase(own().path);
  std::vector<Peer> kept;
  for (const Peer& p : w.peers) {
    if (names.erase(p.path)) kept.push_back(p);
    else ::close(p.fd);
  }
  int status = dbstatus::ok;
  for (const std::string& path : names) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      kept.push_back({path, fd});
    } else if (errno != ENOENT && status == dbstatus::ok) {
      TableFile::set_last_error("the transaction journal " + path + " cannot be opened: " + std::strerror(errno));
      note_failure(TableFile::last_error());
      status = dbstatus::damaged;
    }
  }
  w.peers = std::move(kept);
  if (status != dbstatus::ok) {
    w.complete = false;  // listed again at the next look
    return status;
  }
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age = (now.tv_sec - dir_state.st_mtim.tv_sec) * 1000000000LL + (now.tv_nsec - dir_state.st_mtim.tv_nsec);
  // A change within the clock's granularity of the listing may not be in it.
  w.complete = age > kQuietNanoseconds;
  w.changed = dir_state.st_mtim;
  return dbstatus::ok;
}

int settle(bool relist) {
  if (settling()) return dbstatus::ok;
  Watch& w = watch();
  if (w.master != Get_mdpath()) {  // another master data directory: its own journals
    forget_watch(w);
    w.master = Get_mdpath();
    w.dir = directory();
  }
  struct stat st;
  if (!look_at_directory(w, st)) {  // no transaction was ever begun here
    close_peers(w);
    w.complete = false;
    return dbstatus::ok;
  }
  if (relist || !w.complete || st.st_mtim.tv_sec != w.changed.tv_sec || st.st_mtim.tv_nsec != w.changed.tv_nsec) {
    if (const int listed = list_peers(w, st); listed != dbstatus::ok) return listed;
  }
  settling() = true;
  int status = dbstatus::ok;
  for (auto p = w.peers.begin(); p != w.peers.end() && status == dbstatus::ok;) {
    const locks::Outcome free = owner_alive(p->fd);
    if (free.kind == locks::Outcome::failed) {
      status = journal_lock_failed(*p, free);
      break;
    }
    if (!free) {  // its owner runs
      ++p;
      continue;
    }
    // The roll-back writes through this process's views: never into the
    // run's own open SQLite transactions.
    status = flush();
    if (status == dbstatus::ok) status = roll_back_dead(*p);
    if (status == dbstatus::ok) {
      ::close(p->fd);
      p = w.peers.erase(p);
    }
  }
  settling() = false;
  return status;
}

}  // namespace

void forget_inherited() {
  OwnJournal& j = own();
  if (j.fd >= 0) ::close(j.fd);  // the parent's descriptor keeps its lock
  j = OwnJournal{};
  Transaction& t = tx();
  t.tables.clear();  // views the child has let go already
  t = Transaction{};
  forget_watch(watch());
}

std::string directory() { return std::string(Get_mdpath()) + "/journal"; }

bool journaling() { return tx().open && tx().discrete_depth == 0; }

void fail(const std::string& why) {
  if (tx().open && tx().failure.empty()) tx().failure = why;
}

int settle_dead() { return settle(false); }

int insert(TableFile& table, const std::string& record, std::int64_t& seq) {
  int status = settle_dead();
  if (status != dbstatus::ok) return status;
  touch(table);
  status = enter_batch(table);
  if (status != dbstatus::ok) return status;
  seq = 0;
  status = table.insert(record, seq);  // a refused statement changes nothing
  if (status != dbstatus::ok) return status;
  // Locked at the file's commit, before any other process can see the row.
  table.lock_inserted_row(seq, kTransactionHolder);
  append({Op::inserted, table.path(), seq, {}, record});
  return status;
}

bool hold_for_locked_read(TableFile& table) {
  if (!journaling()) return hold_for_discrete_change(table);
  if (table.in_batch()) return true;
  // Only a file nobody is writing: a read never waits for one (the row is
  // then read again once locked), so a run that reads a standard order or a
  // series record another run's order is writing goes on to wait for the
  // row, holding nothing, instead of for the other order's whole file.
  touch(table);
  if (table.begin_batch(false) != dbstatus::ok) return false;
  tx().batches.push_back(&table);
  return true;
}

bool hold_for_discrete_change(TableFile& table) {
  Transaction& t = tx();
  // A discrete change nested in the held one (a number taken meanwhile) is
  // not held: it commits at once, as its caller counts on.
  if (!t.open || t.server || t.discrete_held_at == 0 || t.discrete_depth != t.discrete_held_at ||
      !t.batches.empty() || t.unwritten())
    return false;
  if (in_discrete_files(table)) return true;
  // As in the run transaction, a busy file is not waited for here.
  touch(table);
  if (table.begin_batch(false) != dbstatus::ok) return false;
  t.discrete_files.push_back(&table);
  return true;
}

bool keep_changed_row_locked(TableFile& table, std::int64_t seq, int holder) {
  if (!in_discrete_files(table)) return false;
  // The change's own hold, which no unlock or close of the handle lets go;
  // where it cannot be taken, the handle's lock is kept instead.
  const bool own = table.lock_row(seq, kDiscreteHolder) == dbstatus::ok;
  tx().discrete_rows.push_back({&table, seq, own ? kDiscreteHolder : holder});
  return !own;
}

void share_reads(TableFile& table) {
  if (!journaling() || table.in_batch() || table.in_snapshot()) return;
  touch(table);
  if (table.begin_snapshot() != dbstatus::ok) return;  // read one statement at a time, as outside
  std::vector<TableFile*>& snapshots = tx().snapshots;
  if (std::find(snapshots.begin(), snapshots.end(), &table) == snapshots.end()) snapshots.push_back(&table);
}

void note_lock(const TableView& view, std::int64_t seq, int holder) {
  if (view.server) {
    retain_view(view);
    tx().server_locks.push_back({view, seq, holder});
    return;
  }
  touch(*view.file);
  tx().read_locks.push_back({view.file, seq, holder});
}

static int change(TableFile& table, std::int64_t seq, const std::string* record) {
  int status = table.lock_row(seq, kTransactionHolder);
  if (status != dbstatus::ok) return status;
  touch(table);
  status = enter_batch(table);
  if (status != dbstatus::ok) return status;
  FoundRow before;
  status = table.find_seq(seq, before);
  if (status != dbstatus::ok) return status;
  status = record ? table.update(seq, *record, &before.row) : table.erase(seq);
  // A refused statement, or a rewrite of the row as it stands, changes
  // nothing and needs no entry.
  if (status == dbstatus::ok && !(record && *record == before.row))
    append({record ? Op::updated : Op::erased, table.path(), seq, std::move(before.row),
            record ? *record : std::string()});
  return status;
}

int update(TableFile& table, std::int64_t seq, const std::string& record) {
  return change(table, seq, &record);
}

int erase(TableFile& table, std::int64_t seq) { return change(table, seq, nullptr); }

int flush() {
  commit_discrete();
  end_snapshots();
  return tx().batches.empty() && !tx().unwritten() ? dbstatus::ok : commit_batches();
}

int flush_for_change(TableFile* table) {
  Transaction& t = tx();
  if (!table || !t.batches.empty() || t.unwritten()) return flush();
  // A file the held discrete change holds takes its own changes; before any
  // other change (another file's, which may wait for it, or a nested
  // discrete change's, which commits at once) the held files commit.
  if (t.discrete_depth == t.discrete_held_at && in_discrete_files(*table)) return dbstatus::ok;
  if (const int status = commit_discrete(); status != dbstatus::ok) return status;
  table->end_snapshot();
  std::erase(t.snapshots, table);
  return dbstatus::ok;
}

}  // namespace storage::journal

using namespace storage;

int dbi_beginx() {
  journal::Transaction& t = journal::tx();
  if (t.open) {
    TableFile::set_last_error("a transaction is already open");
    return *Geterrcode() = dbstatus::error;
  }
  pg::Session* server = nullptr;
  int status = company_server(server);
  if (status == dbstatus::ok && server) {
    status = server->begin();
    if (status == dbstatus::ok) {
      journal::exit_rolls_back();
      t.server = server;
    }
  } else if (status == dbstatus::ok) {
    status = journal::settle_dead();
    if (status == dbstatus::ok) status = journal::open_own_journal();
  }
  if (status == dbstatus::ok) t.open = true;
  return *Geterrcode() = status;
}

bool dbi_in_transaction() { return journal::tx().open; }

namespace {

dbi_transaction_end& end_routine() {
  static dbi_transaction_end routine = nullptr;
  return routine;
}

// The registered routine, once the transaction has ended: the status code
// and the error text stay as the commit or the abort left them.
int ended(int status, bool committed) {
  if (dbi_transaction_end routine = end_routine()) {
    const std::string error = TableFile::last_error();
    routine(committed);
    TableFile::set_last_error(error);
  }
  return *Geterrcode() = status;
}

// The roll-back itself, which calls no routine: the commit's own roll-back
// calls it once its error text is set, the exit's not at all.
int abort_run() {
  journal::Transaction& t = journal::tx();
  if (!t.open) return *Geterrcode() = dbstatus::error;
  if (t.server) {
    t.server->rollback();
    journal::end_transaction();
    return *Geterrcode() = dbstatus::ok;
  }
  // What was never committed goes with its SQLite transactions; the journal
  // undoes what was.
  journal::roll_back_batches();
  int status = journal::undo_own(t.entries);
  if (status == dbstatus::ok) status = journal::cut_journal();
  if (status != dbstatus::ok) {
    // Left to be rolled back by whoever comes next: the journal becomes a
    // dead run's, and a later transaction of this process starts a new one.
    ::close(journal::own().fd);
    journal::own() = journal::OwnJournal{};
    TableFile::set_last_error("abort incomplete (" + TableFile::last_error() + "); the journal is kept");
  }
  journal::end_transaction();
  return *Geterrcode() = status;
}

}  // namespace

void dbi_on_transaction_end(dbi_transaction_end routine) { end_routine() = routine; }

int dbi_abortx() {
  if (!journal::tx().open) return *Geterrcode() = dbstatus::error;
  return ended(abort_run(), false);
}

int dbi_commitx() {
  journal::Transaction& t = journal::tx();
  if (!t.open) return *Geterrcode() = dbstatus::error;
  if (!t.failure.empty()) {
    const std::string why = t.failure;
    abort_run();
    TableFile::set_last_error("transaction rolled back: " + why);
    return ended(dbstatus::error, false);
  }
  if (t.server) {
    // A statement that failed inside has made the server roll it all back.
    const int committed = t.server->commit();
    journal::end_transaction();
    if (committed != dbstatus::ok) TableFile::set_last_error("transaction rolled back: " + TableFile::last_error());
    return ended(committed, committed == dbstatus::ok);
  }
  int status = journal::commit_batches();
  if (status != dbstatus::ok) {
    const std::string why = TableFile::last_error();
    abort_run();
    TableFile::set_last_error("transaction rolled back: " + why);
    return ended(status, false);
  }
  status = journal::cut_journal();
  if (status != dbstatus::ok) {
    abort_run();
    return ended(status, false);
  }
  journal::end_transaction();
  return ended(dbstatus::ok, true);
}

int dbi_flushx() { return *Geterrcode() = journal::flush(); }

void dbi_failx(const char* why) { journal::fail(why && *why ? why : "failed"); }

const char* dbi_failedx() {
  const journal::Transaction& t = journal::tx();
  return t.open && !t.failure.empty() ? t.failure.c_str() : nullptr;
}

int dbi_discrete_beginx() {
  ++journal::tx().discrete_depth;
  return *Geterrcode() = dbstatus::ok;
}

int dbi_discrete_held_beginx() {
  journal::Transaction& t = journal::tx();
  ++t.discrete_depth;
  if (t.discrete_held_at == 0) t.discrete_held_at = t.discrete_depth;
  return *Geterrcode() = dbstatus::ok;
}

int dbi_discrete_commitx() {
  journal::Transaction& t = journal::tx();
  if (t.discrete_depth == 0) return *Geterrcode() = dbstatus::error;
  if (t.discrete_held_at != t.discrete_depth--) return *Geterrcode() = dbstatus::ok;
  t.discrete_held_at = 0;
  journal::commit_discrete();
  const int status = t.discrete_failure;
  t.discrete_failure = dbstatus::ok;
  return *Geterrcode() = status;
}

int dbi_recover() {
  const int before = journal::rolled_back_count();
  const int status = journal::settle(true);
  *Geterrcode() = status;
  return status == dbstatus::ok ? journal::rolled_back_count() - before : status;
}

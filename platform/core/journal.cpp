// Transactions and their undo journal.
//
// A journal file "<pid>-<nanoseconds>.jnl" lives in <master data>/journal
// while a transaction is open; its owner holds an OFD lock on it, so a file
// nobody holds belongs to a run that died. Each entry is written inside the
// SQLite transaction of the change it undoes, before that commits: a journal
// never lacks the entry of a committed change.
#include "platform/core/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/core/storage_locks.h"
#include "platform/globals/globals.h"

namespace storage::journal {
namespace {

// Makes each row change inside a transaction a committed SQLite change of its own and records
// beside it how to undo it. insert and change write the undo entry to the journal file and to a
// list in memory, and lock the row. A commit therefore only drops the journal and the locks, while
// an abort runs the entries in memory backwards. Journals left by ended runs are found by
// recover_now, decoded from disk and undone the same way. All of it shares the one Transaction of
// the process, which dbi_beginx must open before journaling reports true.
enum class Op : std::uint8_t { inserted = 1, updated = 2, erased = 3 };

struct Entry {
  Op op;
  std::string path;
  std::int64_t seq;
  std::string before;  // the row as it was (updated, erased)
};

struct Transaction {
  bool open = false;
  // Counts nested discrete transactions; while it is above zero, journaling reports false though
  // the transaction stays open.
  int discrete_depth = 0;
  int fd = -1;
  std::string file;
  std::vector<Entry> entries;
  std::set<TableFile*> tables;  // kept open until commit or abort
  struct HeldRow {
    TableFile* table;
    std::int64_t seq;
    int holder;
  };
  std::vector<HeldRow> read_locks;
};

Transaction& tx() {
  static Transaction t;
  return t;
}

// Depends on the order of the bytes and wraps modulo 2^32. A changed formula would make decode
// stop at the first entry of a journal already on disk, and replay_file would then remove that
// file with nothing undone.
std::uint32_t checksum(const std::string& bytes) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
bool get(const std::string& in, std::size_t& at, T& value) {
  if (at + sizeof value > in.size()) return false;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

// Entry on disk: length, checksum, op, path length, path, seq, image length, image.
std::string encode(const Entry& e) {
  // The body comes first because the header holds its size and checksum. An insert into a table
  // with a 4-byte path has a body of 1 + 4 + 4 + 8 + 4 = 21 bytes, 29 with the header.
  std::string body;
  put(body, static_cast<std::uint8_t>(e.op));
  put(body, static_cast<std::uint32_t>(e.path.size()));
  body += e.path;
  put(body, e.seq);
  put(body, static_cast<std::uint32_t>(e.before.size()));
  body += e.before;
  std::string out;
  put(out, static_cast<std::uint32_t>(body.size()));
  put(out, checksum(body));
  return out + body;
}

// Entries of a journal file; a torn last entry is ignored (its change never committed).
std::vector<Entry> decode(const std::string& data) {
  std::vector<Entry> entries;
  std::size_t at = 0;
  for (;;) {
    std::uint32_t size = 0, sum = 0;
    if (!get(data, at, size) || !get(data, at, sum) || at + size > data.size()) break;
    std::string body = data.substr(at, size);
    at += size;
    if (checksum(body) != sum) break;
    std::size_t p = 0;
    Entry e;
    std::uint8_t op = 0;
    std::uint32_t n = 0;
    if (!get(body, p, op) || !get(body, p, n) || p + n > body.size()) break;
    e.op = static_cast<Op>(op);
    e.path = body.substr(p, n);
    p += n;
    if (!get(body, p, e.seq) || !get(body, p, n) || p + n > body.size()) break;
    e.before = body.substr(p, n);
    entries.push_back(std::move(e));
  }
  return entries;
}

// The file comes before the list, so a failed or short write adds nothing in memory; the caller
// then rolls its SQLite transaction back.
int append(const Entry& e) {
  std::string bytes = encode(e);
  if (::write(tx().fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    TableFile::set_last_error("cannot write the transaction journal");
    return dbstatus::error;
  }
  tx().entries.push_back(e);
  return dbstatus::ok;
}

// Retains a table once however many of its rows change, to match the single release in
// end_transaction.
void touch(TableFile& table) {
  if (tx().tables.insert(&table).second) table.retain();
}

// Undoes one entry on a table view. 0, or a negative status.
int undo(TableFile& table, const Entry& e) {
  std::int64_t seq = e.seq;
  switch (e.op) {
    case Op::inserted: {
      int st = table.erase(e.seq);
      // An entry is written before its change commits, so the row may never have existed; an
      // earlier replay may also have erased it already.
      return st == dbstatus::missing ? dbstatus::ok : st;
    }
    case Op::updated: {
      int st = table.update(e.seq, e.before);
      return st == dbstatus::missing ? table.insert(e.before, seq) : st;
    }
    case Op::erased: {
      FoundRow there;
      // A row still there was never erased, or an earlier replay put it back; writing the
      // before-image suits both.
      if (table.find_seq(e.seq, there)) return table.update(e.seq, e.before);
      return table.insert(e.before, seq);
    }
  }
  return dbstatus::error;
}

// Ends a transaction for commit and abort alike. Row locks go before the tables are released,
// since the held rows point at those tables. A caller that sets fd to -1 first keeps the journal
// file on disk.
void end_transaction() {
  Transaction& t = tx();
  for (const auto& held : t.read_locks) held.table->unlock_row(held.seq, held.holder);
  t.read_locks.clear();
  for (TableFile* table : t.tables) {
    table->unlock_holder(kTransactionHolder);
    table->release();
  }
  t.tables.clear();
  t.entries.clear();
  if (t.fd >= 0) {
    ::unlink(t.file.c_str());
    ::close(t.fd);
  }
  t.fd = -1;
  t.open = false;
  t.discrete_depth = 0;
}

// Replays a dead run's journal. true when done (the file may go).
bool replay_file(const std::string& file) {
  // Opened for writing although it is only read: an exclusive OFD lock needs a writable
  // descriptor.
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  if (!locks::hold_exclusive(fd)) {  // its run is alive
    ::close(fd);
    return false;
  }
  std::string data;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
  std::vector<Entry> entries = decode(data);
  bool done = true;
  // Newest first. For a row inserted and then updated, this restores the old image and then erases
  // the row; oldest first would erase it and then insert it again from the update's before-image.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    int status = dbstatus::ok;
    TableFile* table = TableFile::acquire(e->path, status);
    if (!table) {
      if (status == dbstatus::missing) continue;  // the table was dropped since
      done = false;
      break;
    }
    status = undo(*table, *e);
    table->release();
    if (status != dbstatus::ok) {
      TableFile::set_last_error("cannot roll back " + e->path + " from journal " + file);
      done = false;
      break;
    }
  }
  // A journal not fully undone stays for a later sweep, which may repeat entries because undo
  // accepts rows already put back.
  if (done) ::unlink(file.c_str());
  ::close(fd);
  return done;
}

std::set<std::string>& swept() {
  static std::set<std::string> dirs;
  return dirs;
}

bool& recovering() {
  static bool flag = false;
  return flag;
}

}  // namespace

// Only the child's copy of the descriptor is closed. end_transaction would unlink the journal the
// parent still needs; the OFD lock stays with the parent's copy.
void forget_inherited() {
  Transaction& t = tx();
  if (t.fd >= 0) ::close(t.fd);
  t = Transaction{};
  swept().clear();  // a child is a run of its own
}

std::string directory() { return std::string(Get_mdpath()) + "/journal"; }

bool journaling() { return tx().open && tx().discrete_depth == 0; }

int insert(TableFile& table, const std::string& record, std::int64_t& seq) {
  int status = table.begin_immediate();
  if (status != dbstatus::ok) return status;
  seq = 0;
  status = table.insert(record, seq);
  if (status == dbstatus::ok) status = table.lock_row(seq, kTransactionHolder);
  if (status == dbstatus::ok) status = append({Op::inserted, table.path(), seq, {}});
  if (status == dbstatus::ok) status = table.commit();
  if (status != dbstatus::ok) table.rollback();
  if (status == dbstatus::ok) touch(table);
  return status;
}

void note_lock(TableFile& table, std::int64_t seq, int holder) {
  touch(table);
  tx().read_locks.push_back({&table, seq, holder});
}

static int change(TableFile& table, std::int64_t seq, const std::string* record) {
  int status = table.lock_row(seq, kTransactionHolder);
  if (status != dbstatus::ok) return status;
  // From here end_transaction releases the row lock, even if the change below fails.
  touch(table);
  status = table.begin_immediate();
  if (status != dbstatus::ok) return status;
  FoundRow before;
  if (!table.find_seq(seq, before)) status = dbstatus::missing;
  if (status == dbstatus::ok)
    status = append({record ? Op::updated : Op::erased, table.path(), seq, before.row});
  if (status == dbstatus::ok) status = record ? table.update(seq, *record) : table.erase(seq);
  if (status == dbstatus::ok) status = table.commit();
  if (status != dbstatus::ok) table.rollback();
  return status;
}

int update(TableFile& table, std::int64_t seq, const std::string& record) {
  return change(table, seq, &record);
}

int erase(TableFile& table, std::int64_t seq) { return change(table, seq, nullptr); }

int recover_now() {
  if (recovering()) return 0;
  recovering() = true;
  int count = 0;
  const std::string dir = directory();
  if (DIR* d = ::opendir(dir.c_str())) {
    // Names are gathered before any replay because replay_file unlinks files of the directory
    // being read.
    std::vector<std::string> files;
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jnl") == 0) files.push_back(dir + "/" + name);
    }
    ::closedir(d);
    for (const auto& f : files) {
      if (f != tx().file && replay_file(f)) ++count;
    }
  }
  recovering() = false;
  return count;
}

int recover_once() {
  // The flag is tested first: a call made during a sweep returns before its directory is marked as
  // swept, so a later call can still sweep it.
  if (recovering() || !swept().insert(directory()).second) return 0;
  return recover_now();
}

}  // namespace storage::journal

using namespace storage;

int dbi_beginx() {
  journal::Transaction& t = journal::tx();
  if (t.open) {
    TableFile::set_last_error("a transaction is already open");
    return *Geterrcode() = dbstatus::error;
  }
  journal::recover_once();
  const std::string dir = journal::directory();
  ::mkdir(dir.c_str(), 0777);
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  t.file = dir + "/" + std::to_string(::getpid()) + "-" +
           std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec) + ".jnl";
  t.fd = ::open(t.file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0666);
  if (t.fd < 0 || !locks::hold_exclusive(t.fd)) {
    if (t.fd >= 0) ::close(t.fd);
    t.fd = -1;
    TableFile::set_last_error("cannot create the transaction journal in " + dir);
    return *Geterrcode() = dbstatus::error;
  }
  t.open = true;
  return *Geterrcode() = dbstatus::ok;
}

int dbi_commitx() {
  if (!journal::tx().open) return *Geterrcode() = dbstatus::error;
  journal::end_transaction();
  return *Geterrcode() = dbstatus::ok;
}

int dbi_abortx() {
  journal::Transaction& t = journal::tx();
  if (!t.open) return *Geterrcode() = dbstatus::error;
  int status = dbstatus::ok;
  for (auto e = t.entries.rbegin(); e != t.entries.rend(); ++e) {
    TableFile* table = TableFile::find_open(e->path);
    int st = table ? journal::undo(*table, *e) : dbstatus::error;
    // A failure does not stop the loop: the older entries are still undone, and the last failure
    // is returned.
    if (st != dbstatus::ok) status = st;
  }
  if (status != dbstatus::ok) {
    // Keep the journal on disk: the next run rolls back what is left.
    ::close(t.fd);
    t.fd = -1;
    TableFile::set_last_error("abort incomplete; the journal " + t.file + " is kept");
  }
  journal::end_transaction();
  return *Geterrcode() = status;
}

int dbi_discrete_beginx() {
  ++journal::tx().discrete_depth;
  return *Geterrcode() = dbstatus::ok;
}

int dbi_discrete_commitx() {
  journal::Transaction& t = journal::tx();
  if (t.discrete_depth == 0) return *Geterrcode() = dbstatus::error;
  --t.discrete_depth;
  return *Geterrcode() = dbstatus::ok;
}

int dbi_recover() {
  // Counts only journals undone completely; one still held by a live run or stopped by an error is
  // left out.
  int n = journal::recover_now();
  *Geterrcode() = dbstatus::ok;
  return n;
}

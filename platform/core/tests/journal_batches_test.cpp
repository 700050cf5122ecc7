// The run transaction's SQLite transactions, one per file: what another
// process sees, the commit before a wait, busy files taken without waiting in
// a circle, abort and dead-run roll-back while some are open, and the
// transactions of a held discrete change.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>

#include "platform/core/tests/storage_fixture.h"
#include "tools/file_size_limit.h"

namespace {

constexpr int kLen = 12;

class JournalBatchesTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    for (const char* t : {"a.m", "b.m"}) {
      ASSERT_EQ(dbi_create(path(t).c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
      int h = dbi_open(path(t).c_str(), 1, 0, 0);
      for (const char* r : {"0001 one   ", "0002 two   "}) ASSERT_EQ(dbi_write(h, r, kLen, 1), 0);
      dbi_close(h, 0);
    }
  }
  int open(const char* t) { return dbi_open(path(t).c_str(), 1, 0, 0); }
  // Rewrites a row under its lock; 0 or the failing status.
  static int rewrite(int h, const char* key, const char* row) {
    char old[kLen];
    const int status = dbi_read(h, 1, key, 1, 1, old, kLen);
    return status != 0 ? status : dbi_rewrt(h, row, kLen, 1);
  }
  // The row of a key as a plain read sees it, "" when missing.
  static std::string row_of(int h, const char* key) {
    char row[kLen + 1] = {};
    return dbi_read(h, 1, key, 1, 0, row, kLen) == 0 ? std::string(row) : std::string();
  }
};

// A child that answers, for each byte it is sent, what it sees of a.m's row
// 0001 with a plain read ('o' one, 't' twice, '!' a failed read) and whether it can lock it
// ('-' held by another process, '+' taken and let go).
pid_t start_reader(Pipe& asks, Pipe& answers, const std::string& table) {
  pid_t pid = fork();
  if (pid == 0) {
    int h = dbi_open(table.c_str(), 1, 0, 0);
    while (asks.receive() != 'q') {
      char row[kLen + 1] = {};
      answers.send(dbi_read(h, 1, "0001", 1, 0, row, kLen) == 0 ? row[5] : '!');
      const int locked = dbi_read(h, 1, "0001", 1, 1, row, kLen);
      dbi_unlock(h, 0);
      answers.send(locked == -8 ? '-' : '+');
    }
    _exit(0);
  }
  return pid;
}

// What the reader sees of the row now: its letter and its lock's.
std::string look(Pipe& asks, Pipe& answers) {
  asks.send('?');
  std::string seen(1, answers.receive());
  return seen + answers.receive();
}

// A child that holds the row of a key of a table with lock until it is
// sent a byte; started once it holds it.
pid_t start_holder(Pipe& held, Pipe& release, const std::string& table, const char* key) {
  pid_t pid = fork();
  if (pid == 0) {
    int h = dbi_open(table.c_str(), 1, 0, 0);
    char row[kLen];
    held.send(dbi_read(h, 1, key, 1, 1, row, kLen) == 0 ? 'H' : 'x');
    release.receive();
    _exit(0);
  }
  EXPECT_EQ(held.receive(), 'H');
  return pid;
}

TEST_F(JournalBatchesTest, AnotherProcessSeesTheOrderOnlyOnceItIsCommitted) {
  Pipe asks, answers;
  const pid_t reader = start_reader(asks, answers, path("a.m"));
  int a = open("a.m");
  EXPECT_FALSE(dbi_in_transaction());
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_TRUE(dbi_in_transaction());
  ASSERT_EQ(rewrite(a, "0001", "0001 twice "), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 twice ");  // this process sees its own change
  EXPECT_EQ(look(asks, answers), "o-");                       // others: the row as committed, held
  ASSERT_EQ(dbi_flushx(), 0);                    // as before a wait: committed, still held
  EXPECT_EQ(look(asks, answers), "t-");
  EXPECT_TRUE(dbi_in_transaction());
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_FALSE(dbi_in_transaction());
  EXPECT_EQ(look(asks, answers), "t+");
  asks.send('q');
  waitpid(reader, nullptr, 0);
}

// A row held by another process is waited for by the caller: the run's
// changes so far are committed before its read answers -8.
TEST_F(JournalBatchesTest, ARowHeldElsewhereCommitsTheOpenTransactionsFirst) {
  Pipe held, release;
  const pid_t holder = start_holder(held, release, path("b.m"), "0002");
  Pipe asks, answers;
  const pid_t reader = start_reader(asks, answers, path("a.m"));
  int a = open("a.m"), b = open("b.m");
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(rewrite(a, "0001", "0001 twice "), 0);
  asks.send('?');
  EXPECT_EQ(answers.receive(), 'o');
  EXPECT_EQ(answers.receive(), '-');
  EXPECT_EQ(rewrite(b, "0002", "0002 never "), -8);
  asks.send('?');
  EXPECT_EQ(answers.receive(), 't');  // committed before the wait
  EXPECT_EQ(answers.receive(), '-');  // and still the run's
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 one   ");
  asks.send('q');
  release.send('r');
  waitpid(reader, nullptr, 0);
  waitpid(holder, nullptr, 0);
}

// Two runs that write the same two files in opposite orders: a run never
// waits for a busy file while it holds another, so both finish at once
// rather than each waiting out the busy timeout for the other.
TEST_F(JournalBatchesTest, RunsTakingFilesInOppositeOrdersDoNotWaitOnEachOther) {
  Pipe first_written[2], go[2];
  const auto run = [&](int me, const char* first, const char* second, const char* row) {
    int h1 = dbi_open(path(first).c_str(), 1, 0, 0), h2 = dbi_open(path(second).c_str(), 1, 0, 0);
    if (dbi_beginx() != 0 || dbi_write(h1, row, kLen, 1) != 0) _exit(1);
    first_written[me].send('w');
    go[me].receive();
    if (dbi_write(h2, row, kLen, 1) != 0) _exit(2);
    _exit(dbi_commitx() == 0 ? 0 : 3);
  };
  const auto started = std::chrono::steady_clock::now();
  pid_t one = fork();
  if (one == 0) run(0, "a.m", "b.m", "0011 one   ");
  pid_t two = fork();
  if (two == 0) run(1, "b.m", "a.m", "0012 two   ");
  ASSERT_EQ(first_written[0].receive(), 'w');
  ASSERT_EQ(first_written[1].receive(), 'w');  // each holds its first file
  go[0].send('g');
  go[1].send('g');
  int status_one = 0, status_two = 0;
  waitpid(one, &status_one, 0);
  waitpid(two, &status_two, 0);
  EXPECT_EQ(WEXITSTATUS(status_one), 0);
  EXPECT_EQ(WEXITSTATUS(status_two), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  for (const char* t : {"a.m", "b.m"}) {
    int h = open(t);
    EXPECT_EQ(row_of(h, "0011"), "0011 one   ") << t;
    EXPECT_EQ(row_of(h, "0012"), "0012 two   ") << t;
  }
}

// An abort rolls back the open SQLite transactions and undoes what a flush
// had committed; a dead run rolled back meanwhile stays rolled back.
TEST_F(JournalBatchesTest, AbortAndDeadRunRollBackWithTransactionsOpen) {
  const std::string before_a = "0001 one   ", before_b = "0002 two   ";
  Pipe to_parent;
  pid_t dead = fork();
  if (dead == 0) {
    if (dbi_beginx() != 0 || rewrite(open("b.m"), "0002", "0002 dead  ") != 0 || dbi_flushx() != 0) _exit(1);
    to_parent.send('W');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  int a = open("a.m"), b = open("b.m");
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(rewrite(a, "0001", "0001 first "), 0);
  ASSERT_EQ(dbi_flushx(), 0);
  ASSERT_EQ(rewrite(a, "0001", "0001 second"), 0);
  ASSERT_EQ(dbi_write(a, "0003 new   ", kLen, 1), 0);
  kill(dead, SIGKILL);
  waitpid(dead, nullptr, 0);
  // Locking b.m's row rolls the dead run back, outside this run's transactions.
  char row[kLen + 1] = {};
  ASSERT_EQ(dbi_read(b, 1, "0002", 1, 1, row, kLen), 0);
  EXPECT_EQ(std::string(row), before_b);
  ASSERT_EQ(dbi_write(b, "0004 new   ", kLen, 1), 0);
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(row_of(a, "0001"), before_a);
  EXPECT_EQ(row_of(a, "0003"), "");
  EXPECT_EQ(row_of(b, "0002"), before_b);
  EXPECT_EQ(row_of(b, "0004"), "");
}

// A held discrete change inside a run transaction that has written nothing
// (its reads shared): the row read with lock and its rewrite are one SQLite
// transaction of the file, which another process sees only at the discrete
// commit, the row locked until then so that nobody rewrites it from the row
// as it was; the change stands whatever the run does after.
TEST_F(JournalBatchesTest, AHeldDiscreteChangeIsSeenAtItsCommitItsRowHeldTillThen) {
  Pipe asks, answers;
  const pid_t reader = start_reader(asks, answers, path("a.m"));
  int a = open("a.m");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 one   ");  // a walk's shared read
  ASSERT_EQ(dbi_discrete_held_beginx(), 0);
  ASSERT_EQ(rewrite(a, "0001", "0001 twice "), 0);
  EXPECT_EQ(look(asks, answers), "o-");
  EXPECT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_EQ(look(asks, answers), "t+");
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 twice ");
  asks.send('q');
  waitpid(reader, nullptr, 0);
}

// The row a held discrete change rewrote stays held until the change
// commits, though its handle is closed; a discrete change nested in it (a
// number taken meanwhile) is not held: it commits at once, the held file
// committed before it.
TEST_F(JournalBatchesTest, AHeldDiscreteChangesRowOutlivesItsHandleAndANestedOneCommitsAtOnce) {
  Pipe asks_a, answers_a, asks_b, answers_b;
  const pid_t reader_a = start_reader(asks_a, answers_a, path("a.m"));
  const pid_t reader_b = start_reader(asks_b, answers_b, path("b.m"));
  int a = open("a.m");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 one   ");
  ASSERT_EQ(dbi_discrete_held_beginx(), 0);
  ASSERT_EQ(rewrite(a, "0001", "0001 twice "), 0);
  dbi_close(a, 0);
  EXPECT_EQ(look(asks_a, answers_a), "o-");
  ASSERT_EQ(dbi_discrete_beginx(), 0);
  int b = open("b.m");
  ASSERT_EQ(rewrite(b, "0001", "0001 twice "), 0);
  dbi_unlock(b, 0);
  dbi_close(b, 0);
  EXPECT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_EQ(look(asks_b, answers_b), "t+");
  EXPECT_EQ(look(asks_a, answers_a), "t+");
  EXPECT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_EQ(dbi_commitx(), 0);
  for (Pipe* asks : {&asks_a, &asks_b}) asks->send('q');
  waitpid(reader_a, nullptr, 0);
  waitpid(reader_b, nullptr, 0);
}

// A row another process holds: the read answers -8 and the file is let go
// before the caller waits, so that the holder can write it.
TEST_F(JournalBatchesTest, AHeldDiscreteChangeLetsTheFileGoBeforeWaitingForARow) {
  Pipe held, release;
  const pid_t holder = start_holder(held, release, path("a.m"), "0002");
  int a = open("a.m");
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 one   ");
  ASSERT_EQ(dbi_discrete_held_beginx(), 0);
  ASSERT_EQ(rewrite(a, "0001", "0001 twice "), 0);
  EXPECT_EQ(rewrite(a, "0002", "0002 never "), -8);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path("a.m").c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close_v2(other);
  EXPECT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 twice ");  // committed before the wait
  release.send('r');
  waitpid(holder, nullptr, 0);
}

// A held file that cannot commit (the disk full) fails the discrete commit,
// and the run's own commit tells of the file's failure too; the rewrite is
// not there.
TEST_F(JournalBatchesTest, AHeldDiscreteChangeThatCannotCommitFailsItsCommit) {
  int a = open("a.m");
  struct stat log{};
  ASSERT_EQ(::stat(path("a.m-wal").c_str(), &log), 0);
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 one   ");
  ASSERT_EQ(dbi_discrete_held_beginx(), 0);
  int committed = 0;
  {
    const fixture::FileSizeLimit full(static_cast<rlim_t>(log.st_size));
    ASSERT_EQ(rewrite(a, "0001", "0001 twice "), 0);
    committed = dbi_discrete_commitx();
  }
  EXPECT_LT(committed, 0);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(row_of(a, "0001"), "0001 one   ");
}

}  // namespace

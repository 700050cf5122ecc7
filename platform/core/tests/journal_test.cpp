// Transactions: abort across tables, locks kept until the end, discrete
// transactions, and the roll-back of a run killed inside a transaction.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <vector>

#include "platform/core/tests/storage_fixture.h"

namespace {

constexpr int kLen = 12;

class JournalTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    for (const char* t : {"a.m", "b.m", "c.m"}) {
      ASSERT_EQ(dbi_create(path(t).c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
      int h = dbi_open(path(t).c_str(), 1, 0, 0);
      for (const char* r : {"0001 one   ", "0002 two   ", "0003 three "}) ASSERT_EQ(dbi_write(h, r, kLen, 1), 0);
      dbi_close(h, 0);
    }
    before_ = snapshot();
  }
  // Every row of the three tables in key order.
  std::string snapshot() {
    std::string all;
    for (const char* t : {"a.m", "b.m", "c.m"}) {
      int h = dbi_open(path(t).c_str(), 0, 0, 1);
      char row[kLen + 1] = {};
      all += std::string(t) + ":";
      for (int st = dbi_read(h, 4, nullptr, 1, 0, row, kLen); st >= 0; st = dbi_read(h, 2, nullptr, 1, 0, row, kLen))
        all += std::string(row) + "|";
      dbi_close(h, 0);
    }
    return all;
  }
  // Changes all three tables through open handles.
  void change_all(int a, int b, int c) {
    char row[kLen];
    ASSERT_EQ(dbi_write(a, "0009 new   ", kLen, 1), 0);
    ASSERT_EQ(dbi_read(a, 1, "0009", 1, 1, row, kLen), 0);
    ASSERT_EQ(dbi_rewrt(a, "0009 newer ", kLen, 1), 0);
    ASSERT_EQ(dbi_read(a, 1, "0001", 1, 1, row, kLen), 0);
    ASSERT_EQ(dbi_rewrt(a, "0001 once  ", kLen, 1), 0);
    ASSERT_EQ(dbi_read(a, 1, "0001", 1, 1, row, kLen), 0);
    ASSERT_EQ(dbi_rewrt(a, "0001 twice ", kLen, 1), 0);
    ASSERT_EQ(dbi_read(b, 1, "0002", 1, 1, row, kLen), 0);
    ASSERT_EQ(dbi_rewrt(b, "0002 b-chg ", kLen, 1), 0);
    ASSERT_EQ(dbi_read(c, 1, "0003", 1, 0, row, kLen), 0);
    ASSERT_EQ(dbi_erase(c, 1), 0);
  }
  int open(const char* t) { return dbi_open(path(t).c_str(), 1, 0, 0); }
  // Bytes in every journal of the company.
  std::uintmax_t journal_bytes() {
    std::uintmax_t n = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir_ / "journal")) n += f.file_size();
    return n;
  }
  std::string before_;
};

int lock_in_child(const std::string& table, const char* key) {
  pid_t pid = fork();
  if (pid == 0) {
    int h = dbi_open(table.c_str(), 1, 0, 0);
    char row[kLen];
    _exit(dbi_read(h, 1, key, 1, 1, row, kLen) + 100);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WEXITSTATUS(status) - 100;
}

TEST_F(JournalTest, AbortRestoresEveryTable) {
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(dbi_beginx(), -1);  // no nesting
  change_all(open("a.m"), open("b.m"), open("c.m"));
  EXPECT_NE(snapshot(), before_);
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(snapshot(), before_);
  EXPECT_EQ(dbi_abortx(), -1);  // nothing open
}

TEST_F(JournalTest, ChangedRowsStayLockedUntilCommit) {
  ASSERT_EQ(dbi_beginx(), 0);
  int b = open("b.m");
  change_all(open("a.m"), b, open("c.m"));
  dbi_unlock(b, 0);
  EXPECT_EQ(lock_in_child(path("b.m"), "0002"), -8);
  EXPECT_EQ(lock_in_child(path("a.m"), "0009"), -8);
  EXPECT_EQ(lock_in_child(path("a.m"), "0002"), 0);  // untouched rows are free
  char row[kLen];
  int c = open("c.m");
  ASSERT_EQ(dbi_read(c, 1, "0001", 1, 1, row, kLen), 0);  // held until the commit
  EXPECT_EQ(lock_in_child(path("c.m"), "0001"), -8);
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(lock_in_child(path("b.m"), "0002"), 0);
  EXPECT_EQ(lock_in_child(path("c.m"), "0001"), 0);
  std::string after = snapshot();
  EXPECT_NE(after.find("0001 twice"), std::string::npos);
  EXPECT_TRUE(after.ends_with("c.m:0001 one   |0002 two   |")) << after;
  EXPECT_EQ(journal_bytes(), 0u);  // committed: the process's journal holds nothing
}

// Rows inserted one after another are held from their file's commit to the
// run's (however many calls take them); at the commit each row the
// transaction held goes, and a row another handle holds between them stays.
// A rewrite that leaves a row as it stands needs no entry but keeps the row.
TEST_F(JournalTest, RowsInsertedOrChangedTogetherAreHeldAndLetGoRowByRow) {
  int a = open("a.m"), other = open("a.m");
  char row[kLen];
  ASSERT_EQ(dbi_read(other, 1, "0002", 1, 1, row, kLen), 0);  // held outside the transaction
  ASSERT_EQ(dbi_beginx(), 0);
  for (const char* r : {"0004 four  ", "0005 five  ", "0006 six   "}) ASSERT_EQ(dbi_write(a, r, kLen, 1), 0);
  ASSERT_EQ(dbi_read(a, 1, "0001", 1, 1, row, kLen), 0);
  ASSERT_EQ(dbi_rewrt(a, "0001 one   ", kLen, 1), 0);  // as it stands
  ASSERT_EQ(dbi_read(a, 1, "0003", 1, 1, row, kLen), 0);
  ASSERT_EQ(dbi_rewrt(a, "0003 thrice", kLen, 1), 0);
  ASSERT_EQ(dbi_flushx(), 0);  // committed to the file: others see the rows
  for (const char* key : {"0001", "0002", "0003", "0004", "0005", "0006"})
    EXPECT_EQ(lock_in_child(path("a.m"), key), -8) << key;
  ASSERT_EQ(dbi_commitx(), 0);
  for (const char* key : {"0001", "0003", "0004", "0005", "0006"})
    EXPECT_EQ(lock_in_child(path("a.m"), key), 0) << key;
  EXPECT_EQ(lock_in_child(path("a.m"), "0002"), -8);
  dbi_unlock(other, 0);
  EXPECT_EQ(lock_in_child(path("a.m"), "0002"), 0);
  const std::string after = snapshot();
  EXPECT_TRUE(after.starts_with("a.m:0001 one   |0002 two   |0003 thrice|0004 four  |0005 five  |0006 six   |"))
      << after;
}

TEST_F(JournalTest, DiscreteChangesSurviveAnAbort) {
  int a = open("a.m"), b = open("b.m");
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(dbi_discrete_beginx(), 0);
  ASSERT_EQ(dbi_write(a, "0007 audit ", kLen, 1), 0);
  ASSERT_EQ(dbi_discrete_commitx(), 0);
  ASSERT_EQ(dbi_write(b, "0008 run   ", kLen, 1), 0);
  ASSERT_EQ(dbi_abortx(), 0);
  char row[kLen];
  EXPECT_EQ(dbi_read(a, 1, "0007", 1, 0, row, kLen), 0);
  EXPECT_EQ(dbi_read(b, 1, "0008", 1, 0, row, kLen), -2);
  EXPECT_EQ(dbi_discrete_commitx(), -1);
}

TEST_F(JournalTest, ARunKilledInsideATransactionIsRolledBackByTheNextOpen) {
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    if (dbi_beginx() != 0) _exit(1);
    change_all(open("a.m"), open("b.m"), open("c.m"));
    // The changes committed, as before any wait: the journal must undo them.
    const bool flushed = dbi_flushx() == 0;
    to_parent.send(!flushed || ::testing::Test::HasFailure() ? 'x' : 'W');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  EXPECT_EQ(dbi_recover(), 0);  // a live run's journal is never touched
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_GT(journal_bytes(), 0u);
  // A torn last entry (the process died inside a write) is passed over.
  for (const auto& f : std::filesystem::directory_iterator(dir_ / "journal"))
    std::ofstream(f.path(), std::ios::app | std::ios::binary) << std::string("\x40\0\0\0torn", 8);
  EXPECT_EQ(snapshot(), before_);  // rolled back on the first open
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "journal"));
}

// A journal that cannot be opened in the look for dead runs is no journal
// passed over: the look fails, with the reason, until it can be read.
TEST_F(JournalTest, AJournalThatCannotBeOpenedFailsTheLookForDeadRuns) {
  std::filesystem::create_directories(dir_ / "journal" / "1-1.jnl");  // a directory: it cannot be opened
  EXPECT_EQ(dbi_recover(), dbstatus::damaged);
  EXPECT_NE(std::string(dbi_error_text()).find("1-1.jnl"), std::string::npos) << dbi_error_text();
  std::filesystem::remove(dir_ / "journal" / "1-1.jnl");
  EXPECT_EQ(dbi_recover(), 0);
  EXPECT_EQ(snapshot(), before_);
}

// Killed before anything of its transaction was committed, a run leaves
// nothing to undo: its SQLite transactions die with it, its entries unwritten.
TEST_F(JournalTest, ARunKilledBeforeItCommittedAnythingLeavesNothing) {
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    if (dbi_beginx() != 0) _exit(1);
    change_all(open("a.m"), open("b.m"), open("c.m"));
    to_parent.send(::testing::Test::HasFailure() ? 'x' : 'W');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  EXPECT_EQ(snapshot(), before_);  // nothing of it is seen while it runs
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(journal_bytes(), 0u);
  EXPECT_EQ(dbi_recover(), 0);
  EXPECT_EQ(snapshot(), before_);
}

// A journal written by an earlier version (each entry's checksum over its
// bytes one by one) left by a run that died is still rolled back.
TEST_F(JournalTest, AJournalOfTheEarlierEntryFormatIsRolledBack) {
  int a = open("a.m");
  char row[kLen + 1] = {};
  ASSERT_EQ(dbi_read(a, 1, "0001", 1, 1, row, kLen), 0);
  ASSERT_EQ(dbi_rewrt(a, "0001 dead  ", kLen, 1), 0);
  const auto text = [](std::string& out, const std::string& bytes) {
    const std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += bytes;
  };
  std::string body(1, '\x02');  // a rewrite
  text(body, std::filesystem::weakly_canonical(path("a.m")).string());
  const std::int64_t seq = 1;
  body.append(reinterpret_cast<const char*>(&seq), sizeof seq);
  text(body, std::string("0001 one   ", kLen));
  text(body, std::string("0001 dead  ", kLen));
  std::uint32_t sum = 2166136261u;
  for (unsigned char c : body) sum = (sum ^ c) * 16777619u;
  const std::uint32_t size = static_cast<std::uint32_t>(body.size());
  std::filesystem::create_directories(dir_ / "journal");
  std::ofstream journal(dir_ / "journal" / "999999-1.jnl", std::ios::binary);
  journal.write(reinterpret_cast<const char*>(&size), sizeof size);
  journal.write(reinterpret_cast<const char*>(&sum), sizeof sum);
  journal << body;
  journal.close();
  dbi_unlock(a, 0);
  EXPECT_EQ(dbi_recover(), 1);
  EXPECT_EQ(snapshot(), before_);
}

// A process that has the table open already rolls a dead run back when it
// takes a row lock, before it reads the row; a plain read may see the change.
TEST_F(JournalTest, ARowLockRollsBackARunThatDiedMeanwhile) {
  int a = open("a.m");
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    if (dbi_beginx() != 0) _exit(1);
    int mine = open("a.m");
    char row[kLen];
    // The change committed, as before any wait: the journal must undo it.
    if (dbi_read(mine, 1, "0002", 1, 1, row, kLen) != 0 || dbi_rewrt(mine, "0002 dead  ", kLen, 1) != 0 ||
        dbi_flushx() != 0)
      _exit(1);
    to_parent.send('W');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  char row[kLen + 1] = {};
  EXPECT_EQ(dbi_read(a, 1, "0002", 1, 1, row, kLen), -8);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(dbi_read(a, 1, "0002", 1, 0, row, kLen), 0);
  EXPECT_STREQ(row, "0002 dead  ");
  ASSERT_EQ(dbi_read(a, 1, "0002", 1, 1, row, kLen), 0);
  EXPECT_STREQ(row, "0002 two   ");
  EXPECT_EQ(snapshot(), before_);
}

// A company whose runs never began a transaction has no journal directory;
// a process that found it missing (and so looks no further while the
// company's directory is unchanged) still rolls back a run that began the
// first transaction since and died.
TEST_F(JournalTest, ARowLockRollsBackTheFirstRunToBeginATransaction) {
  int a = open("a.m");
  char row[kLen + 1] = {};
  ASSERT_FALSE(std::filesystem::exists(dir_ / "journal"));
  // The company directory changed long ago: its state alone says the
  // journal directory is still missing.
  const timespec long_ago[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir_.c_str(), long_ago, 0), 0);
  ASSERT_EQ(dbi_read(a, 1, "0002", 1, 1, row, kLen), 0);
  dbi_unlock(a, 0);
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    if (dbi_beginx() != 0) _exit(1);
    int mine = open("a.m");
    if (dbi_read(mine, 1, "0002", 1, 1, row, kLen) != 0 || dbi_rewrt(mine, "0002 dead  ", kLen, 1) != 0 ||
        dbi_flushx() != 0)
      _exit(1);
    to_parent.send('W');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(dbi_read(a, 1, "0002", 1, 1, row, kLen), 0);
  EXPECT_STREQ(row, "0002 two   ");
  EXPECT_EQ(snapshot(), before_);
}

// Only changes still in place are undone: a row changed again outside the
// journal keeps what it was given last.
TEST_F(JournalTest, TheRollBackLeavesRowsThatMovedOnSince) {
  pid_t pid = fork();
  if (pid == 0) {
    int a = open("a.m");
    char row[kLen];
    if (dbi_beginx() != 0 || dbi_read(a, 1, "0001", 1, 1, row, kLen) != 0 ||
        dbi_rewrt(a, "0001 inside ", kLen, 1) != 0)
      _exit(1);
    dbi_discrete_beginx();
    if (dbi_read(a, 1, "0001", 1, 1, row, kLen) != 0 || dbi_rewrt(a, "0001 beside ", kLen, 1) != 0) _exit(1);
    dbi_discrete_commitx();
    if (dbi_write(a, "0005 inside ", kLen, 1) != 0) _exit(1);
    kill(getpid(), SIGKILL);
  }
  waitpid(pid, nullptr, 0);
  std::string after = snapshot();
  EXPECT_NE(after.find("0001 beside"), std::string::npos) << after;
  EXPECT_EQ(after.find("0005"), std::string::npos) << after;
}

// A file whose SQLite transaction a failure rolled back (a full disk while
// SQLite spilled the transaction's pages) takes no more changes of the run:
// they would commit at once, with their entries never in the journal, and
// stay when the run is killed before its end.
TEST_F(JournalTest, AFileWhoseTransactionAFailureEndedTakesNoMoreChanges) {
  constexpr int kBig = 4000;  // a row a page: the changes outgrow SQLite's cache
  ASSERT_EQ(dbi_create(path("big.m").c_str(), 0, kBig, -1, 1, 0, 8, 0, 0), 0);
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    const int big = open("big.m");
    std::vector<char> row(kBig, 'x');
    if (big < 0 || dbi_beginx() != 0) _exit(1);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{1 << 20, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    int status = 0;
    for (int n = 1; n <= 3000 && status == 0; ++n) {
      std::snprintf(row.data(), 9, "%08d", n);
      status = dbi_write(big, row.data(), kBig, 1);
    }
    setrlimit(RLIMIT_FSIZE, &limit);  // room again, inside the same run transaction
    std::snprintf(row.data(), 9, "%s", "AFTER   ");
    const int after = dbi_write(big, row.data(), kBig, 1);
    to_parent.send(status < 0 && after < 0 ? 'W' : status < 0 ? 'a' : 'x');
    for (;;) pause();
  }
  const char said = to_parent.receive();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(said, 'W');
  EXPECT_GE(dbi_recover(), 0);
  const int big = open("big.m");
  EXPECT_EQ(dbi_nrecords(big), 0);
}

// A failed transaction cannot commit; a run that exits inside one commits nothing.
TEST_F(JournalTest, FailedTransactionsAndExitsRollBack) {
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(dbi_failedx(), nullptr);
  ASSERT_EQ(dbi_write(open("a.m"), "0009 new   ", kLen, 1), 0);
  dbi_failx("stock row held too long");
  EXPECT_STREQ(dbi_failedx(), "stock row held too long");
  EXPECT_EQ(dbi_commitx(), -1);
  EXPECT_NE(std::string(dbi_error_text()).find("stock row held too long"), std::string::npos);
  EXPECT_EQ(snapshot(), before_);

  pid_t pid = fork();
  if (pid == 0) {
    if (dbi_beginx() != 0 || dbi_write(open("b.m"), "0009 new   ", kLen, 1) != 0) _exit(9);
    std::exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(snapshot(), before_);
  // The child's journal went with it; only this process's, empty, is left.
  auto journals = std::distance(std::filesystem::directory_iterator(dir_ / "journal"), {});
  EXPECT_EQ(journals, 1);
  EXPECT_EQ(journal_bytes(), 0u);
}

// The routine of the transaction's end is called once each time the run
// transaction ends, told whether it committed, after the rows are let go,
// and leaves the status code and error text as the end made them; the exit's
// roll-back calls none.
std::vector<bool> ends_seen;
bool held_at_end = true;
std::string ends_path;

void note_end(bool committed) {
  ends_seen.push_back(committed);
  held_at_end = dbi_in_transaction();
  EXPECT_LT(dbi_open((ends_path + "/missing.m").c_str(), 0, 0, 0), 0);  // a failure of its own
}

TEST_F(JournalTest, TheEndRoutineFollowsEachEndOnce) {
  ends_path = path("");
  dbi_on_transaction_end(note_end);
  struct Case {
    const char* name;
    bool fail;       // dbi_failx before the end
    bool commit;     // dbi_commitx, else dbi_abortx
    int status;      // what the end answers
    bool committed;  // what the routine is told
  };
  for (const Case& c : {Case{"commit", false, true, 0, true}, Case{"abort", false, false, 0, false},
                        Case{"failed commit", true, true, -1, false}}) {
    SCOPED_TRACE(c.name);
    ends_seen.clear();
    held_at_end = true;
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_NE(dbi_beginx(), 0) << "a second begin is refused";
    ASSERT_EQ(dbi_write(open("a.m"), "0009 new   ", kLen, 1), 0);
    if (c.fail) dbi_failx("a row held too long");
    EXPECT_TRUE(ends_seen.empty());
    EXPECT_EQ(c.commit ? dbi_commitx() : dbi_abortx(), c.status);
    EXPECT_EQ(*Geterrcode(), c.status);
    if (c.fail) {
      EXPECT_NE(std::string(dbi_error_text()).find("a row held too long"), std::string::npos);
    }
    EXPECT_EQ(ends_seen, std::vector<bool>{c.committed});
    EXPECT_FALSE(held_at_end);
    if (c.committed) {
      const int a = open("a.m");
      char row[kLen];
      ASSERT_EQ(dbi_read(a, 1, "0009", 1, 1, row, kLen), 0);
      ASSERT_EQ(dbi_erase(a, 1), 0);
    }
    EXPECT_EQ(snapshot(), before_);
  }
  ends_seen.clear();
  EXPECT_NE(dbi_commitx(), 0);
  EXPECT_NE(dbi_abortx(), 0);
  EXPECT_TRUE(ends_seen.empty()) << "no transaction was open";

  pid_t pid = fork();
  if (pid == 0) {
    dbi_on_transaction_end([](bool) { _exit(7); });
    if (dbi_beginx() != 0 || dbi_write(open("b.m"), "0009 new   ", kLen, 1) != 0) _exit(9);
    std::exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the exit's roll-back calls no routine";
  EXPECT_EQ(snapshot(), before_);
  dbi_on_transaction_end(nullptr);
}

}  // namespace

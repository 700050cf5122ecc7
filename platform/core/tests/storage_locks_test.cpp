// Row locks and table holds between two processes (fork; pipes, no sleeps).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/transaction.h"
#include "platform/core/tests/storage_fixture.h"
#include "tools/child_at_terminal.h"
#include "tools/stored_tables.h"

namespace {

constexpr int kLen = 16;

class LockTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    table_ = path("lock.m");
    ASSERT_EQ(dbi_create(table_.c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
    int h = dbi_open(table_.c_str(), 1, 0, 0);
    for (const char* r : {"0001first.......", "0002second......"}) ASSERT_EQ(dbi_write(h, r, kLen, 1), 0);
    dbi_close(h, 0);
  }
  int open() { return dbi_open(table_.c_str(), 1, 0, 0); }
  // Runs fn in a child process with no table of the parent's; its status.
  static int in_child(const std::function<int()>& fn) {
    pid_t pid = fork();
    if (pid == 0) _exit(fn() + 100);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) - 100 : -999;
  }
  std::string table_;
};

int read_with_lock(const std::string& table, const char* key) {
  int h = dbi_open(table.c_str(), 1, 0, 0);
  if (h < 0) return h;
  char row[kLen];
  return dbi_read(h, 1, key, 1, 1, row, kLen);
}

TEST_F(LockTest, AnotherProcessGetsLockedAtOnceUntilTheUnlock) {
  Pipe to_child, to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    int h = open();
    char row[kLen];
    int st = dbi_read(h, 1, "0001", 1, 1, row, kLen);
    to_parent.send(st == 0 ? 'L' : 'x');
    if (to_child.receive() != 'U') _exit(1);
    dbi_unlock(h, 0);
    to_parent.send('u');
    to_child.receive();
    _exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 'L');
  int h = open();
  char row[kLen];
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 1, row, kLen), -8);
  EXPECT_EQ(*Geterrcode(), -8);
  EXPECT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kLen), 0);  // other rows are free
  // A plain read passes; changing the row does not.
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 0, row, kLen), 0);
  EXPECT_EQ(dbi_rewrt(h, "0001changed.....", kLen, 1), -8);
  EXPECT_EQ(dbi_erase(h, 1), -8);
  to_child.send('U');
  ASSERT_EQ(to_parent.receive(), 'u');
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 1, row, kLen), 0);
  to_child.send('Q');
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LockTest, AFatalEndUndoesTheTransactionBeforeItsMessageStands) {
  fixture::ChildAtTerminal child([this] {
    const int h = open();
    char row[kLen];
    if (dbi_beginx() < 0 || dbi_read(h, 1, "0001", 1, 1, row, kLen) != 0) return 2;
    if (dbi_rewrt(h, "0001changed.....", kLen, 1) != 0 || dbi_write(h, "0003third.......", kLen, 1) != 0) return 3;
    aborterr("the run cannot go on");
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("the run cannot go on"));
  const int h = open();
  char row[kLen];
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 1, row, kLen), 0) << "the row is free while the message stands";
  EXPECT_EQ(std::string(row, kLen), "0001first.......") << "and as it was before the transaction";
  EXPECT_EQ(dbi_read(h, 1, "0003", 1, 0, row, kLen), -2);
  dbi_unlock(h, 0);
  dbi_close(h, 0);
  child.type("\r");
  EXPECT_EQ(child.exit_code(), exit_status::failed);
}

TEST_F(LockTest, AKilledHolderLeavesNoLockBehind) {
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    int h = open();
    char row[kLen];
    to_parent.send(dbi_read(h, 1, "0002", 1, 1, row, kLen) == 0 ? 'L' : 'x');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'L');
  int h = open();
  char row[kLen];
  EXPECT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kLen), -8);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kLen), 0);
}

// A run lock is the process's: a forked child holds none of its parent's
// and meets them held; whether others hold one is seen from either side.
TEST_F(LockTest, RunLocksAreTheProcessesOwnAndOthersAreSeen) {
  ASSERT_EQ(dbi_run_lock("batch 7", 1), 0);
  EXPECT_EQ(dbi_run_lock_others("batch 7"), 0);
  EXPECT_EQ(in_child([] { return dbi_run_lock("batch 7", 0); }), -6);
  EXPECT_EQ(in_child([] { return dbi_run_lock_others("batch 7"); }), 1);
  dbi_run_unlock("batch 7");
  EXPECT_EQ(in_child([] { return dbi_run_lock_others("batch 7"); }), 0);
  // Shared with a live child: each sees the other, and neither takes it alone.
  ASSERT_EQ(dbi_run_lock("batch 7", 0), 0);
  Pipe to_parent, to_child;
  const pid_t sharer = fork();
  if (sharer == 0) {
    const bool shared = dbi_run_lock("batch 7", 0) == 0 && dbi_run_lock_others("batch 7") == 1;
    to_parent.send(shared ? 's' : 'x');
    to_child.receive();
    _exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 's');
  EXPECT_EQ(dbi_run_lock_others("batch 7"), 1);
  dbi_run_unlock("batch 7");
  EXPECT_EQ(dbi_run_lock("batch 7", 1), -6);
  to_child.send('d');
  waitpid(sharer, nullptr, 0);
  EXPECT_EQ(dbi_run_lock("batch 7", 1), 0);
  dbi_run_unlock("batch 7");
}

// A wait for a row refused watches that row's own lock: it lasts while the
// other process holds the row (a read with lock refused waits so, never in
// a busy loop of reads refused again), the next wait watches it again, and
// it ends as soon as the row is let go (never a blind sleep).
TEST_F(LockTest, AWaitForARowRefusedLastsUntilItsHolderLetsGo) {
  Pipe to_child, to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    int h = open();
    char row[kLen];
    to_parent.send(dbi_read(h, 1, "0002", 1, 1, row, kLen) == 0 ? 'L' : 'x');
    if (to_child.receive() != 'U') _exit(1);
    dbi_unlock(h, 0);
    to_parent.send('u');
    to_child.receive();
    _exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 'L');
  int h = open();
  char row[kLen];
  ASSERT_EQ(dbi_read(h, 1, "0002", 1, 0, row, kLen), 0);
  const storage::StoredTable& table = *storage::handle_of(h)->file;
  const std::int64_t seq = storage::handle_of(h)->current;
  storage::transaction::note_refused(table, seq);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(storage::transaction::wait_for_refused(20));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  // Still held at the bound: the next wait watches the same row.
  to_child.send('U');
  ASSERT_EQ(to_parent.receive(), 'u');
  EXPECT_TRUE(storage::transaction::wait_for_refused(60'000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kLen), 0);
  to_child.send('Q');
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LockTest, LocksBelongToTheProcessAndLastUntilEveryHandleLetsGo) {
  int h1 = open(), h2 = open();
  char row[kLen];
  ASSERT_EQ(dbi_read(h1, 1, "0001", 1, 1, row, kLen), 0);
  EXPECT_EQ(dbi_read(h2, 1, "0001", 1, 1, row, kLen), 0);  // same process: no wait
  EXPECT_EQ(dbi_rewrt(h2, "0001by h2.......", kLen, 1), 0);
  // h1 still holds the row.
  EXPECT_EQ(in_child([&] { return read_with_lock(table_, "0001"); }), -8);
  dbi_unlock(h1, 0);
  EXPECT_EQ(in_child([&] { return read_with_lock(table_, "0001"); }), 0);
  // Close releases too.
  ASSERT_EQ(dbi_read(h1, 1, "0002", 1, 1, row, kLen), 0);
  EXPECT_EQ(in_child([&] { return read_with_lock(table_, "0002"); }), -8);
  dbi_close(h1, 0);
  EXPECT_EQ(in_child([&] { return read_with_lock(table_, "0002"); }), 0);
  // A rewrite through the locking handle releases the lock.
  ASSERT_EQ(dbi_read(h2, 1, "0002", 1, 1, row, kLen), 0);
  ASSERT_EQ(dbi_rewrt(h2, "0002rewritten...", kLen, 1), 0);
  EXPECT_EQ(in_child([&] { return read_with_lock(table_, "0002"); }), 0);
}

TEST_F(LockTest, ClearDownHoldsTheTableAgainstOtherProcesses) {
  int open_elsewhere = in_child([&] { return dbi_open(table_.c_str(), 0, 0, 1) >= 0 ? 0 : -1; });
  EXPECT_EQ(open_elsewhere, 0);
  int cd = dbi_genbeginclrdwn(table_.c_str(), nullptr, path("lock.t").c_str(), 0, 1);
  ASSERT_GE(cd, 0);
  EXPECT_EQ(in_child([&] { return dbi_open(table_.c_str(), 0, 0, 1); }), -6);
  EXPECT_EQ(in_child([&] { return dbi_drop(table_.c_str(), 0, 1); }), -6);
  EXPECT_EQ(dbi_endclrdwn(cd, 1), 0);
  // While open here (shared), others may open but not drop.
  EXPECT_EQ(in_child([&] { return dbi_open(table_.c_str(), 0, 0, 1) >= 0 ? 0 : -1; }), 0);
  EXPECT_EQ(in_child([&] { return dbi_drop(table_.c_str(), 0, 1); }), -6);
}

// The lock file is made with its database and never again: removed while a
// row is held, a new open refuses the table (the held row is safe); a
// symbolic link in its place is refused and nothing is made where it points.
TEST_F(LockTest, AMissingOrLinkedLockFileRefusesTheTable) {
  int h = open();
  char row[kLen];
  ASSERT_EQ(dbi_read(h, 1, "0001", 1, 1, row, kLen), 0);
  const std::string lock_file = path("company.db-lock");
  std::filesystem::remove(lock_file);
  EXPECT_EQ(in_child([&] { return read_with_lock(table_, "0001"); }), -9);
  EXPECT_FALSE(std::filesystem::exists(lock_file));
  ASSERT_EQ(dbi_rewrt(h, "0001mine........", kLen, 1), 0);
  dbi_close(h, 0);
  const std::string outside = path("elsewhere");
  std::filesystem::create_symlink(outside, lock_file);
  EXPECT_EQ(in_child([&] { return dbi_open(table_.c_str(), 1, 0, 0); }), -9);
  EXPECT_EQ(in_child([&] {
              return std::string(dbi_open(table_.c_str(), 1, 0, 0) < 0 ? dbi_error_text() : "").find("lock file") !=
                             std::string::npos
                         ? 0
                         : 1;
            }),
            0);
  EXPECT_FALSE(std::filesystem::exists(outside));
}

// The descriptor of the table's lock file, replaced by one open for reading
// only: a write lock through it fails (EBADF) as no other user's lock does.
void break_lock_file(const std::string& database) {
  const std::string lock_file = std::filesystem::canonical(database + "-lock");
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != lock_file) continue;
    const int fd = std::stoi(entry.path().filename());
    const int reading = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    ASSERT_EQ(::dup2(reading, fd), fd);
    ::close(reading);
    return;
  }
  FAIL() << "no open lock file " << lock_file;
}

// A lock call that fails for any reason but another user's lock is the
// table's failure (-9, named), never "row locked" nor "table held": nobody
// would ever let go of it.
TEST_F(LockTest, AFailingLockCallIsTheTablesFailureNotAnotherUsersLock) {
  int h = open();
  break_lock_file(path("company.db"));
  char row[kLen];
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 1, row, kLen), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("cannot lock a row of table"), std::string::npos) << dbi_error_text();
  EXPECT_EQ(dbi_genbeginclrdwn(table_.c_str(), nullptr, path("lock.t").c_str(), 0, 1), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("Bad file descriptor"), std::string::npos) << dbi_error_text();
  dbi_close(h, 0);
}

// A run killed while it waits for a row, its document rolled back for the
// wait, leaves nothing of it: the rows it changed and the row it inserted
// are as they were, and their locks are gone with it.
TEST_F(LockTest, ARunKilledWhileItWaitsLeavesNothingOfItsDocument) {
  int h = open();
  char row[kLen];
  ASSERT_EQ(dbi_read(h, 1, "0001", 1, 1, row, kLen), 0);
  Pipe to_parent;
  pid_t pid = fork();
  if (pid == 0) {
    int c = open();
    char r[kLen];
    bool done = dbi_beginx() >= 0 && dbi_write(c, "0003inserted....", kLen, 1) == 0 &&
                dbi_read(c, 1, "0002", 1, 1, r, kLen) == 0 && dbi_rewrt(c, "0002changed.....", kLen, 1) == 0 &&
                dbi_read(c, 1, "0001", 1, 1, r, kLen) == -8;
    to_parent.send(done ? 'D' : 'x');
    for (;;) pause();
  }
  ASSERT_EQ(to_parent.receive(), 'D');
  // While it waits nothing of its document is seen, and nothing is held but its rows.
  EXPECT_EQ(dbi_read(h, 1, "0003", 1, 0, row, kLen), -2);
  ASSERT_EQ(dbi_read(h, 1, "0002", 1, 0, row, kLen), 0);
  EXPECT_EQ(std::string(row, kLen), "0002second......");
  EXPECT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kLen), -8);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(dbi_read(h, 1, "0003", 1, 1, row, kLen), -2);
  ASSERT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kLen), 0);
  EXPECT_EQ(std::string(row, kLen), "0002second......");
  EXPECT_EQ(dbi_write(h, "0003mine........", kLen, 1), 0);
}

}  // namespace

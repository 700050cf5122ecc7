// The run transaction between processes: what others see of an open
// document, a document rolled back at a wait and made again, and discrete
// changes that stand when the document does not (fork; pipes, no sleeps).
#include <sys/wait.h>

#include <string>

#include "platform/core/tests/storage_fixture.h"

namespace {

constexpr int kRowLength = 16;

class TransactionTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    table_ = path("doc.m");
    ASSERT_EQ(dbi_create(table_.c_str(), 0, kRowLength, -1, 1, 0, 4, 0, 0), 0);
    const int h = open();
    for (const char* r : {"0001first.......", "0002second......"}) ASSERT_EQ(dbi_write(h, r, kRowLength, 1), 0);
    dbi_close(h, 0);
  }
  int open() const { return dbi_open(table_.c_str(), 1, 0, 0); }
  // The row of the key as a fresh process reads it without lock ("" when
  // there is none, "error" on a failure).
  std::string as_another_process_reads(const char* key) const {
    Pipe answer;
    const pid_t pid = fork();
    if (pid == 0) {
      const int h = open();
      char row[kRowLength];
      const int status = h < 0 ? -9 : dbi_read(h, 1, key, 1, 0, row, kRowLength);
      const char code = status == 0 ? row[4] : status == -2 ? '-' : '!';
      answer.send(code);
      _exit(0);
    }
    const char code = answer.receive();
    waitpid(pid, nullptr, 0);
    return code == '-' ? "" : code == '!' ? "error" : std::string(1, code);
  }
  // Whether a fresh process can write a row of its own and commit it now,
  // without waiting on this one: the database's write lock is free.
  bool another_process_writes(const char* row) const {
    const pid_t pid = fork();
    if (pid == 0) {
      const int h = open();
      _exit(h >= 0 && dbi_write(h, row, kRowLength, 1) == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::string table_;
};

TEST_F(TransactionTest, AnOpenDocumentIsSeenByNobodyElseUntilItCommits) {
  const int h = open();
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(dbi_write(h, "0003third.......", kRowLength, 1), 0);
  char row[kRowLength];
  ASSERT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kRowLength), 0);
  ASSERT_EQ(dbi_rewrt(h, "0002Second......", kRowLength, 1), 0);
  EXPECT_EQ(as_another_process_reads("0003"), "");
  EXPECT_EQ(as_another_process_reads("0002"), "s");
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(as_another_process_reads("0003"), "t");
  EXPECT_EQ(as_another_process_reads("0002"), "S");
  dbi_close(h, 0);
}

// Before a wait nothing of the database is held: another process writes
// while the document waits, and the document, made again, commits whole
// beside what the other wrote.
TEST_F(TransactionTest, AtAWaitTheDocumentIsRolledBackAndMadeAgain) {
  const int h = open();
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(dbi_write(h, "0003third.......", kRowLength, 1), 0);
  char row[kRowLength];
  ASSERT_EQ(dbi_read(h, 1, "0002", 1, 1, row, kRowLength), 0);
  ASSERT_EQ(dbi_rewrt(h, "0002Second......", kRowLength, 1), 0);
  ASSERT_EQ(dbi_before_wait(), 0);
  EXPECT_TRUE(another_process_writes("0009other.......")) << "the write lock was held across the wait";
  EXPECT_EQ(as_another_process_reads("0003"), "");
  // Its own rows stay its own: the one it changed is still locked.
  EXPECT_EQ(as_another_process_reads("0002"), "s");
  // Going on, the document reads its own changes, then commits them all.
  ASSERT_EQ(dbi_read(h, 1, "0003", 1, 0, row, kRowLength), 0);
  ASSERT_EQ(dbi_write(h, "0004fourth......", kRowLength, 1), 0);
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(as_another_process_reads("0002"), "S");
  EXPECT_EQ(as_another_process_reads("0003"), "t");
  EXPECT_EQ(as_another_process_reads("0004"), "f");
  EXPECT_EQ(as_another_process_reads("0009"), "o");
  dbi_close(h, 0);
}

TEST_F(TransactionTest, ADiscreteChangeStandsWhenItsDocumentIsAbandoned) {
  const int h = open();
  ASSERT_GE(dbi_beginx(), 0);
  ASSERT_EQ(dbi_write(h, "0003third.......", kRowLength, 1), 0);
  ASSERT_GE(dbi_discrete_beginx(), 0);
  ASSERT_EQ(dbi_write(h, "0005counter.....", kRowLength, 1), 0);
  ASSERT_EQ(dbi_discrete_commitx(), 0);
  ASSERT_EQ(dbi_before_wait(), 0);  // made again on its own at a wait too
  EXPECT_EQ(as_another_process_reads("0005"), "c");
  dbi_abortx();
  EXPECT_EQ(as_another_process_reads("0003"), "");
  EXPECT_EQ(as_another_process_reads("0005"), "c");
  dbi_close(h, 0);
}

// A document's plain reads see the company as it stood at its first read;
// what another process commits meanwhile is seen once the document ends.
// (The other process is started first: a fork is a wait, before which a
// snapshot is let go.)
TEST_F(TransactionTest, ADocumentsPlainReadsShareOneSnapshot) {
  Pipe to_child, to_parent;
  const pid_t pid = fork();
  if (pid == 0) {
    if (to_child.receive() != 'R') _exit(1);
    const int c = open();
    char r[kRowLength];
    const bool done = c >= 0 && dbi_read(c, 1, "0001", 1, 1, r, kRowLength) == 0 &&
                      dbi_rewrt(c, "0001First.......", kRowLength, 1) == 0;
    to_parent.send(done ? 'W' : 'x');
    _exit(0);
  }
  const int h = open();
  ASSERT_GE(dbi_beginx(), 0);
  char row[kRowLength];
  ASSERT_EQ(dbi_read(h, 1, "0001", 1, 0, row, kRowLength), 0);
  to_child.send('R');
  ASSERT_EQ(to_parent.receive(), 'W');
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(dbi_read(h, 1, "0001", 1, 0, row, kRowLength), 0);
  EXPECT_EQ(row[4], 'f');
  ASSERT_EQ(dbi_commitx(), 0);
  ASSERT_EQ(dbi_read(h, 1, "0001", 1, 0, row, kRowLength), 0);
  EXPECT_EQ(row[4], 'F');
  dbi_close(h, 0);
}

}  // namespace

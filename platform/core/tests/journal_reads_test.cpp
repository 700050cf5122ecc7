// The run transaction's plain reads of a file share one SQLite read
// transaction: a read with lock still gets the row as it stands now, a flush
// (the step before every wait) and a change outside the journal end it, and
// nothing of it is held once the run commits. The rows read and written
// inside the run's write transaction of a file are answered from memory
// while it lasts, as the run's own changes leave them.
#include <sqlite3.h>

#include "platform/core/tests/storage_fixture.h"

namespace {

constexpr int kLen = 12;

// Another writer of the file (as another process is to SQLite): its own
// connection, rows rewritten without the row lock, as a rewrite of a row
// nobody holds may be.
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  }
  ~OtherWriter() { sqlite3_close_v2(db_); }
  int run(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
  // Sets the record of the row of a key: the key's bytes and the rest of the row.
  int rewrite(const char* key, const char* rest) {
    return run(std::string("UPDATE rows SET record = cast('") + key + rest + "' AS BLOB) || x'00' WHERE k1 = cast('" +
               key + "' AS BLOB)");
  }
  // Whether a change written now can be checkpointed and the WAL restarted:
  // not while any connection is inside a read transaction begun before it.
  bool no_reader_left() {
    int log = 0, done = 0;
    return run("UPDATE rows SET record = record WHERE seq = 1") == SQLITE_OK &&
           sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, &log, &done) == SQLITE_OK;
  }

 private:
  sqlite3* db_ = nullptr;
};

class JournalReadsTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dbi_create(path("a.m").c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
    handle_ = dbi_open(path("a.m").c_str(), 1, 0, 0);
    for (const char* r : {"0001 one   ", "0002 two   "}) ASSERT_EQ(dbi_write(handle_, r, kLen, 1), 0);
  }
  // The row of a key as a read sees it, "" when the read fails.
  std::string row_of(const char* key, int lock = 0) {
    char row[kLen + 1] = {};
    return dbi_read(handle_, 1, key, 1, lock, row, kLen) == 0 ? std::string(row) : std::string();
  }
  int handle_ = -1;
};

// The find of a read with lock and its row come from the file as it stands
// once the row is held - whether the run takes the file's writes at once,
// another writer has them, or the read is outside the journal (a discrete
// transaction) - never from the snapshot of earlier plain reads.
TEST_F(JournalReadsTest, ARowReadWithLockIsTheRowAsItStandsNow) {
  enum class Case { file_free, other_writing, discrete };
  for (const Case c : {Case::file_free, Case::other_writing, Case::discrete}) {
    SCOPED_TRACE(static_cast<int>(c));
    OtherWriter other(path("a.m"));
    ASSERT_EQ(other.rewrite("0001", " one   "), SQLITE_OK);
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(row_of("0001"), "0001 one   ");
    ASSERT_EQ(other.rewrite("0001", " twice "), SQLITE_OK);
    if (c == Case::other_writing) {
      ASSERT_EQ(other.run("BEGIN IMMEDIATE"), SQLITE_OK);
    }
    if (c == Case::discrete) {
      ASSERT_EQ(dbi_discrete_beginx(), 0);
    }
    EXPECT_EQ(row_of("0001", 1), "0001 twice ");
    dbi_unlock(handle_, 0);
    if (c == Case::other_writing) {
      ASSERT_EQ(other.run("COMMIT"), SQLITE_OK);
    }
    if (c == Case::discrete) {
      ASSERT_EQ(dbi_discrete_commitx(), 0);
    }
    EXPECT_EQ(dbi_commitx(), 0);
  }
}

// A file whose snapshot nobody has written since becomes the run's write
// transaction as it stands: the row read with lock is the row read, nobody
// else writes the file until the run ends, and an abort leaves the file as
// it was. (A snapshot another writer has overtaken is the test above.)
TEST_F(JournalReadsTest, ACurrentSnapshotBecomesTheRunsWriteTransaction) {
  OtherWriter other(path("a.m"));
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "commit" : "abort");
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(row_of("0002"), "0002 two   ");
    EXPECT_EQ(row_of("0002", 1), "0002 two   ");
    EXPECT_EQ(other.run("BEGIN IMMEDIATE"), SQLITE_BUSY);
    ASSERT_EQ(dbi_rewrt(handle_, "0002 second", kLen, 1), 0);
    EXPECT_EQ(row_of("0002"), "0002 second");
    EXPECT_EQ(commit ? dbi_commitx() : dbi_abortx(), 0);
    EXPECT_EQ(row_of("0002"), commit ? "0002 second" : "0002 two   ");
    EXPECT_TRUE(other.no_reader_left());
  }
}

TEST_F(JournalReadsTest, AFlushEndsTheSharedReads) {
  OtherWriter other(path("a.m"));
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of("0002"), "0002 two   ");
  EXPECT_FALSE(other.no_reader_left());
  ASSERT_EQ(other.rewrite("0002", " again "), SQLITE_OK);
  ASSERT_EQ(dbi_flushx(), 0);  // as before any wait
  EXPECT_TRUE(other.no_reader_left());
  EXPECT_EQ(row_of("0002"), "0002 again ");  // read from a new snapshot
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_TRUE(other.no_reader_left());
}

TEST_F(JournalReadsTest, NothingIsHeldAfterTheCommitOrTheAbort) {
  OtherWriter other(path("a.m"));
  for (const bool commit : {true, false}) {
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(row_of("0001"), "0001 one   ");
    EXPECT_EQ(commit ? dbi_commitx() : dbi_abortx(), 0);
    EXPECT_TRUE(other.no_reader_left()) << (commit ? "commit" : "abort");
  }
}

// A change outside the journal (a discrete transaction) commits at once,
// even on a file whose reads the run shares.
TEST_F(JournalReadsTest, AChangeOutsideTheJournalCommitsAtOnce) {
  OtherWriter other(path("a.m"));
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of("0001"), "0001 one   ");
  ASSERT_EQ(dbi_discrete_beginx(), 0);
  ASSERT_EQ(dbi_write(handle_, "0003 three ", kLen, 1), 0);
  ASSERT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_TRUE(other.no_reader_left());
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(row_of("0003"), "0003 three ");  // not the run's to undo
}

// A discrete change ends the shared reads of its own table alone: the next
// read of that table sees it, while another table's snapshot goes on. With
// a write of the run's open, everything is committed first, as before any
// wait.
TEST_F(JournalReadsTest, ADiscreteChangeEndsItsOwnTablesSharedReadsOnly) {
  ASSERT_EQ(dbi_create(path("b.m").c_str(), 0, kLen, -1, 1, 0, 4, 0, 0), 0);
  const int b = dbi_open(path("b.m").c_str(), 1, 0, 0);
  ASSERT_EQ(dbi_write(b, "0001 bee   ", kLen, 1), 0);
  OtherWriter other_a(path("a.m")), other_b(path("b.m"));
  char row[kLen + 1] = {};

  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of("0001"), "0001 one   ");
  ASSERT_EQ(dbi_read(b, 1, "0001", 1, 0, row, kLen), 0);
  EXPECT_EQ(row_of("0002"), "0002 two   ");  // read without lock, as a walk reads
  ASSERT_EQ(dbi_discrete_beginx(), 0);
  ASSERT_EQ(dbi_rewrt(handle_, "0002 new   ", kLen, 1), 0);
  ASSERT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_TRUE(other_a.no_reader_left());   // a.m's snapshot ended
  EXPECT_FALSE(other_b.no_reader_left());  // b.m's goes on
  EXPECT_EQ(row_of("0002"), "0002 new   ");
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_TRUE(other_b.no_reader_left());

  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(dbi_write(b, "0002 run   ", kLen, 1), 0);  // the run's write of b.m, open
  ASSERT_EQ(dbi_discrete_beginx(), 0);
  ASSERT_EQ(dbi_write(handle_, "0003 three ", kLen, 1), 0);
  ASSERT_EQ(dbi_discrete_commitx(), 0);
  EXPECT_EQ(other_b.run("BEGIN IMMEDIATE"), SQLITE_OK);  // b.m's write transaction was committed
  EXPECT_EQ(other_b.run("COMMIT"), SQLITE_OK);
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(row_of("0003"), "0003 three ");
  EXPECT_NE(dbi_read(b, 1, "0002", 1, 0, row, kLen), 0);  // the run's own write undone
}

// Inside the run's write transaction of a.m the rows it read or wrote are
// answered from memory: by sequence number (the image a change journals)
// and by a unique key, always as the run's last change left them. A roll-back
// after a flush restores the images journalled from them, and once the
// transaction ends another writer's change is read again.
TEST_F(JournalReadsTest, RowsTheWriteTransactionKeptFollowItsChangesAndEndWithIt) {
  OtherWriter other(path("a.m"));
  const int second = dbi_open(path("a.m").c_str(), 1, 0, 0);
  char row[kLen + 1] = {};
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(row_of("0001", 1), "0001 one   ");
  ASSERT_EQ(dbi_rewrt(handle_, "0001 once  ", kLen, 1), 0);
  ASSERT_EQ(dbi_read(second, 1, "0001", 1, 0, row, kLen), 0);
  EXPECT_STREQ(row, "0001 once  ");
  EXPECT_EQ(row_of("0002", 1), "0002 two   ");
  ASSERT_EQ(dbi_rewrt(handle_, "0004 moved ", kLen, 1), 0);  // its key changed
  EXPECT_EQ(row_of("0002"), "");
  EXPECT_EQ(row_of("0004"), "0004 moved ");
  ASSERT_EQ(dbi_flushx(), 0);  // the changes committed to the file, journalled
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(row_of("0001"), "0001 one   ");
  EXPECT_EQ(row_of("0002"), "0002 two   ");
  EXPECT_EQ(row_of("0004"), "");

  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "abort");
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(row_of("0001", 1), "0001 one   ");
    ASSERT_EQ(dbi_rewrt(handle_, "0001 one   ", kLen, 1), 0);
    EXPECT_EQ(commit ? dbi_commitx() : dbi_abortx(), 0);
    ASSERT_EQ(other.rewrite("0001", commit ? " other " : " later "), SQLITE_OK);
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(row_of("0001", 1), commit ? "0001 other " : "0001 later ");
    ASSERT_EQ(dbi_rewrt(handle_, "0001 one   ", kLen, 1), 0);
    EXPECT_EQ(dbi_commitx(), 0);
  }
  dbi_close(second, 0);
}

}  // namespace

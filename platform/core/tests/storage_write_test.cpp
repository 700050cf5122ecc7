// Writes, rewrites and erases; creating, opening, renaming and dropping
// tables of a company database; c-form slots and close watchers.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>

#include <sqlite3.h>

#include "platform/core/run/run.h"
#include "platform/core/storage/database.h"
#include "platform/core/storage/stored_table.h"
#include "platform/core/tests/storage_fixture.h"
#include "tools/stored_tables.h"

namespace {

constexpr int kLen = 20;  // key 1: 0-3 unique; key 2: byte 4 (a status byte), duplicates

std::string row(const char* text) {
  std::string r(kLen, '\0');
  std::memcpy(r.data(), text, std::strlen(text));
  return r;
}

// A read with lock of a table's row by this process: its status.
int read_with_lock_in_child(const std::string& table, const char* key) {
  const int h = dbi_open(table.c_str(), 1, 0, 0);
  if (h < 0) return h;
  char r[kLen];
  return dbi_read(h, 1, key, 1, 1, r, kLen);
}

class WriteTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dbi_create(path("w.m").c_str(), 0, kLen, -1, 1, 0, 4, 4, 1, 0, 0), 0);
    h_ = dbi_open(path("w.m").c_str(), 1, 0, 0);
    ASSERT_GE(h_, 0);
    for (const char* r : {"0001Aone", "0002Atwo", "0003Bthree"})
      ASSERT_EQ(dbi_write(h_, row(r).data(), kLen, 1), 0);
  }
  std::string read(int mode, const char* key, int keyno = 1) {
    std::string r(kLen, '\0');
    int st = dbi_read(h_, mode, key, keyno, 0, r.data(), kLen);
    return st < 0 ? std::to_string(st) : std::string(r.c_str());
  }
  int h_ = -1;
};

TEST_F(WriteTest, DuplicateUniqueKeyIsRefusedAndNothingChanges) {
  EXPECT_EQ(dbi_write(h_, row("0002Bother").data(), kLen, 1), -3);
  EXPECT_EQ(*Geterrcode(), -3);
  EXPECT_EQ(read(1, "0002"), "0002Atwo");
  EXPECT_EQ(dbi_nrecords(h_), 3);
}

TEST_F(WriteTest, RewriteChangesTheCurrentRowAndItsKeys) {
  ASSERT_EQ(read(1, "0001"), "0001Aone");
  EXPECT_EQ(dbi_rewrt(h_, row("0001Cone!").data(), kLen, 1), 0);
  EXPECT_EQ(read(1, "C", 2), "0001Cone!");  // key 2 follows the new status byte
  EXPECT_EQ(read(1, "0001"), "0001Cone!");
  // A rewrite onto another row's unique key is refused.
  EXPECT_EQ(dbi_rewrt(h_, row("0002Cclash").data(), kLen, 1), -3);
  EXPECT_EQ(read(1, "0002"), "0002Atwo");
  // A row read without a lock may be rewritten (nobody else holds it).
  EXPECT_EQ(read(5, ""), "0003Bthree");
  EXPECT_EQ(dbi_rewrt(h_, row("0003Bthree2").data(), kLen, 1), 0);
}

TEST_F(WriteTest, NoCurrentRowMeansMissing) {
  EXPECT_EQ(read(1, "0009"), "-2");
  EXPECT_EQ(dbi_rewrt(h_, row("0009X").data(), kLen, 1), -2);
  EXPECT_EQ(dbi_erase(h_, 1), -2);
  EXPECT_EQ(read(5, ""), "0003Bthree");
  EXPECT_EQ(read(2, ""), "-4");
  EXPECT_EQ(dbi_erase(h_, 1), -2);
}

TEST_F(WriteTest, RowLengthsOutsideTheRecordAreRefused) {
  EXPECT_EQ(dbi_write(h_, row("0005").data(), kLen + 1, 1), -1);
  EXPECT_EQ(dbi_write(h_, row("0005").data(), 0, 1), -1);
  EXPECT_EQ(dbi_write(h_, nullptr, kLen, 1), -1);
  // A shorter row is padded with zeros.
  ASSERT_EQ(dbi_write(h_, "0006Dsix", 6, 1), 0);
  std::string r(kLen, '#');
  ASSERT_EQ(dbi_read(h_, 1, "0006", 1, 0, r.data(), kLen), 0);
  EXPECT_EQ(r, std::string("0006Ds") + std::string(kLen - 6, '\0'));
}

// A document's read with lock takes the database's write transaction at
// once, where no other connection writes it: the row is found once, and the
// next read with lock is one statement. Another writer is not waited for.
TEST_F(WriteTest, ADocumentsReadWithLockTakesTheWriteTransactionWhenItIsFree) {
  std::string r(kLen, '\0');
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(dbi_read(h_, 1, "0001", 1, 1, r.data(), kLen), 0);
  const long long before = storage::Database::statements();
  ASSERT_EQ(dbi_read(h_, 1, "0002", 1, 1, r.data(), kLen), 0);
  EXPECT_EQ(storage::Database::statements() - before, 1);
  ASSERT_EQ(dbi_commitx(), 0);

  fixture::TableDatabase writer(path("w.m"));
  ASSERT_TRUE(writer.run("BEGIN IMMEDIATE"));
  ASSERT_EQ(dbi_beginx(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dbi_read(h_, 1, "0003", 1, 1, r.data(), kLen), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(std::string(r.c_str()), "0003Bthree");
  ASSERT_TRUE(writer.run("ROLLBACK"));
  EXPECT_EQ(dbi_commitx(), 0);
}

// A rewrite that leaves a row read with lock as it stands runs no statement,
// yet holds the row to the document's end as a change does; once another
// handle of the process has changed the row, the first handle's rewrite of
// the row as it read it is made.
TEST_F(WriteTest, ARewriteThatLeavesAHeldRowAsItStandsRunsNoStatement) {
  std::string r(kLen, '\0');
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(dbi_read(h_, 1, "0001", 1, 1, r.data(), kLen), 0);
  const long long before = storage::Database::statements();
  EXPECT_EQ(dbi_rewrt(h_, r.data(), kLen, 1), 0);
  EXPECT_EQ(storage::Database::statements(), before);
  const pid_t pid = fork();
  if (pid == 0) _exit(read_with_lock_in_child(path("w.m"), "0001") == -8 ? 0 : 1);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the row was let go before the document's end";

  ASSERT_EQ(dbi_read(h_, 1, "0002", 1, 1, r.data(), kLen), 0);
  const int other = dbi_open(path("w.m").c_str(), 1, 0, 0);
  std::string changed(kLen, '\0');
  ASSERT_EQ(dbi_read(other, 1, "0002", 1, 1, changed.data(), kLen), 0);
  ASSERT_EQ(dbi_rewrt(other, row("0002Achanged").data(), kLen, 1), 0);
  EXPECT_EQ(dbi_rewrt(h_, r.data(), kLen, 1), 0);
  ASSERT_EQ(dbi_commitx(), 0);
  dbi_close(other, 0);
  EXPECT_EQ(read(1, "0002"), "0002Atwo");
}

TEST_F(WriteTest, ReadOnlyHandleCannotChangeRows) {
  int ro = dbi_open(path("w.m").c_str(), 0, 0, 1);
  ASSERT_GE(ro, 0);
  EXPECT_EQ(dbi_read(ro, 1, "0001", 1, 0, nullptr, 0), 0);
  EXPECT_EQ(dbi_write(ro, row("0007").data(), kLen, 1), -1);
  EXPECT_EQ(dbi_rewrt(ro, row("0001Z").data(), kLen, 1), -1);
  EXPECT_EQ(dbi_erase(ro, 1), -1);
}

TEST_F(StorageTest, OpeningNeverCreatesAndRefusesWhatIsNotOurs) {
  EXPECT_EQ(dbi_open(path("none.m").c_str(), 0, 0, 1), -2);
  EXPECT_FALSE(fixture::table_exists(path("none.m")));
  EXPECT_EQ(dbi_exists(path("none.m").c_str()), 0);
  // A table whose rows cannot be read.
  ASSERT_EQ(dbi_create(path("gone.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  ASSERT_TRUE(fixture::damage_table(path("gone.m")));
  EXPECT_EQ(dbi_exists(path("gone.m").c_str()), 1);
  EXPECT_EQ(dbi_open(path("gone.m").c_str(), 0, 0, 1), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("gone.m"), std::string::npos) << dbi_error_text();
  // A catalog entry that is no layout of ours.
  ASSERT_EQ(dbi_create(path("odd.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  {
    fixture::TableDatabase db(path("odd.m"));
    ASSERT_TRUE(db.run("UPDATE cyclor_tables SET keys = 'not keys' WHERE name = 'odd.m'"));
  }
  EXPECT_EQ(dbi_open(path("odd.m").c_str(), 0, 0, 1), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("not a table of this system"), std::string::npos) << dbi_error_text();
  // A directory whose company.db is an SQLite file of somebody else's.
  const std::string other = dir_.string() + "/other";
  std::filesystem::create_directories(other);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((other + "/company.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::ofstream(other + "/company.db-lock");
  EXPECT_EQ(dbi_open((other + "/t.m").c_str(), 1, 0, 1), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("not a company database"), std::string::npos) << dbi_error_text();
}

// Outside any company nothing is opened, made or written: no database is
// made where a table is asked for.
TEST_F(StorageTest, OutsideACompanyNothingIsMade) {
  const std::string bare = dir_.string() + "-bare";
  std::filesystem::create_directories(bare);
  std::strcpy(Get_mdpath(), bare.c_str());
  std::strcpy(Get_wdpath(), bare.c_str());
  EXPECT_EQ(dbi_open((bare + "/sysdir.m").c_str(), 0, 0, 1), -2);
  EXPECT_EQ(dbi_create((bare + "/t.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), -1);
  EXPECT_NE(std::string(dbi_error_text()).find("no company database"), std::string::npos) << dbi_error_text();
  EXPECT_LT(wk_create(30, 10, 0), 0);
  EXPECT_TRUE(std::filesystem::is_empty(bare));
  std::strcpy(Get_mdpath(), dir_.c_str());
  std::strcpy(Get_wdpath(), dir_.c_str());
  std::filesystem::remove_all(bare);
}

// Another company's tables are its own database, found above their path;
// a link put where a company's database belongs is never opened, and a
// linked directory above the tables is a site's own choice and stays usable.
TEST_F(StorageTest, AnotherCompanysTablesAreItsOwnAndALinkedDatabaseIsRefused) {
  const std::string elsewhere = dir_.string() + "-elsewhere";
  std::filesystem::create_directories(elsewhere);
  ASSERT_EQ(storage::Database::create(elsewhere), 0);
  const std::string theirs = elsewhere + "/cust.m";
  ASSERT_EQ(dbi_create(theirs.c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  int h = dbi_open(theirs.c_str(), 1, 0, 0);
  ASSERT_EQ(dbi_write(h, "0001them", 8, 1), 0);
  dbi_close(h, 0);
  EXPECT_EQ(dbi_exists(path("cust.m").c_str()), 0);  // not this company's
  std::filesystem::create_directory_symlink(elsewhere, path("linked"));
  h = dbi_open(path("linked/cust.m").c_str(), 0, 0, 1);
  ASSERT_GE(h, 0);
  char found[9] = {};
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 0, found, 8), 0);
  EXPECT_STREQ(found, "0001them");
  dbi_close(h, 0);
  const std::string planted = dir_.string() + "-planted";
  std::filesystem::create_directories(planted);
  std::filesystem::create_symlink(elsewhere + "/company.db", planted + "/company.db");
  std::filesystem::create_symlink(elsewhere + "/company.db-lock", planted + "/company.db-lock");
  EXPECT_EQ(dbi_open((planted + "/cust.m").c_str(), 1, 0, 1), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("is not a file: refused"), std::string::npos) << dbi_error_text();
  ASSERT_NE(dbi_storage_failure(), nullptr);
  EXPECT_EQ(dbi_create((planted + "/new.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), -1);
  std::filesystem::remove_all(elsewhere);
  std::filesystem::remove_all(planted);
}

// A table file stores records of its record length only: the key columns of
// a shorter one would be filled from whatever lies past its end.
TEST_F(StorageTest, AStoredTableRefusesARecordOfAnotherLength) {
  ASSERT_EQ(dbi_create(path("r.m").c_str(), 0, 12, -1, 1, 0, 4, 8, 4, 0, 0), 0);
  int status = 0;
  storage::StoredTable* table = storage::StoredTable::acquire(path("r.m"), status);
  ASSERT_NE(table, nullptr);
  const std::string whole("0001 whole ", 12);
  std::int64_t seq = 0;
  for (const std::string& wrong : {std::string("0002 short"), std::string(13, 'x'), std::string()}) {
    SCOPED_TRACE(wrong.size());
    std::int64_t none = 0;
    EXPECT_EQ(table->insert(wrong, none), -1);
    EXPECT_NE(storage::StoredTable::last_error().find(std::to_string(wrong.size()) + " bytes"), std::string::npos);
    ASSERT_EQ(seq == 0 ? table->insert(whole, seq) : 0, 0);
    EXPECT_EQ(table->update(seq, wrong), -1);
    EXPECT_EQ(table->update(seq, wrong, &whole), -1);
  }
  EXPECT_EQ(table->count_rows(), 1);
  storage::FoundRow row;
  ASSERT_EQ(table->find_seq(seq, row), 0);
  EXPECT_EQ(row.row, whole);
  table->release();
}

// A company database whose first page is overwritten cannot be opened: its
// tables answer -9, never "no table"; another company's stays readable.
TEST_F(StorageTest, ADamagedDatabaseAnswersErrorAndAnotherKeepsItsRows) {
  const std::string copy = dir_.string() + "/copy";
  std::filesystem::create_directories(copy);
  ASSERT_EQ(storage::Database::create(copy), 0);
  for (const std::string& table : {path("d.m"), copy + "/d.m"}) {
    ASSERT_EQ(dbi_create(table.c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
    int h = dbi_open(table.c_str(), 1, 0, 0);
    ASSERT_EQ(dbi_write(h, "AAAArow1", 8, 1), 0);
    dbi_close(h, 0);
  }
  {
    std::fstream f(path("company.db"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0);
    f << std::string(100, 'Z');
  }
  EXPECT_EQ(dbi_open(path("d.m").c_str(), 0, 0, 1), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("company.db"), std::string::npos) << dbi_error_text();
  int c = dbi_open((copy + "/d.m").c_str(), 0, 0, 1);
  char buffer[8];
  EXPECT_EQ(dbi_read(c, 1, "AAAA", 1, 0, buffer, 8), 0);
}

// Damaged pages in the middle of a table: a scan stops on -9 naming the
// table, never on "end of file" with rows left unread.
TEST_F(StorageTest, DamagedPagesAreAFailureNotTheEnd) {
  constexpr int kRow = 200;
  ASSERT_EQ(dbi_create(path("big.m").c_str(), 0, kRow, -1, 1, 0, 8, 0, 0), 0);
  int h = dbi_open(path("big.m").c_str(), 1, 0, 0);
  std::string row(kRow, 'x');
  ASSERT_EQ(dbi_beginx(), 0);
  for (int n = 0; n < 2000; ++n) {
    std::snprintf(row.data(), 9, "%08d", n);
    ASSERT_EQ(dbi_write(h, row.data(), kRow, 1), 0);
  }
  ASSERT_EQ(dbi_commitx(), 0);
  dbi_close(h, 0);
  EXPECT_EQ(dbi_storage_failure(), nullptr) << dbi_storage_failure();
  {
    sqlite3* db = nullptr;  // the rows folded into the file, whose middle is then broken
    ASSERT_EQ(sqlite3_open(path("company.db").c_str(), &db), SQLITE_OK);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
    std::fstream f(path("company.db"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0, std::ios::end);
    const auto size = static_cast<long>(f.tellp());
    f.seekp(size / 2);
    std::string noise(8192, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    f << noise;
  }
  h = dbi_open(path("big.m").c_str(), 0, 0, 1);
  ASSERT_GE(h, 0);
  char buffer[kRow];
  int status = dbi_read(h, 4, nullptr, 1, 0, buffer, kRow);
  int rows = 0;
  while (status >= 0) {
    ++rows;
    status = dbi_read(h, 2, nullptr, 1, 0, buffer, kRow);
  }
  EXPECT_EQ(status, -9) << rows << " rows read";
  EXPECT_LT(rows, 2000);
  ASSERT_NE(dbi_storage_failure(), nullptr);
  EXPECT_NE(std::string(dbi_storage_failure()).find("big.m"), std::string::npos);
}

TEST_F(StorageTest, CreateReplaceAndDrop) {
  const std::string p = path("c.m");
  ASSERT_EQ(dbi_create(p.c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  EXPECT_EQ(dbi_create(p.c_str(), 0, 8, 0, 1, 0, 4, 0, 0), -3);  // no replace asked
  EXPECT_EQ(dbi_create(p.c_str(), 0, 8, -1, 1, 0, 9, 0, 0), -1);  // key outside the record
  EXPECT_EQ(dbi_create(p.c_str(), 0, 8, -1, 1, 0, 0), -1);        // no key at all
  int h = dbi_open(p.c_str(), 1, 0, 0);
  ASSERT_EQ(dbi_write(h, "AAAArow1", 8, 1), 0);
  EXPECT_EQ(dbi_drop(p.c_str(), 0, 1), -6);  // open here
  dbi_close(h, 0);
  ASSERT_EQ(dbi_create(p.c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);  // replaced: empty
  h = dbi_open(p.c_str(), 1, 0, 0);
  EXPECT_EQ(dbi_read(h, 4, nullptr, 1, 0, nullptr, 0), -4);
  dbi_close(h, 0);
  EXPECT_EQ(dbi_drop(p.c_str(), 0, 1), 0);
  EXPECT_EQ(dbi_exists(p.c_str()), 0);
  EXPECT_EQ(dbi_drop(p.c_str(), 0, 1), -2);
  // A rename keeps the rows under the new path.
  ASSERT_EQ(dbi_create(p.c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  h = dbi_open(p.c_str(), 1, 0, 0);
  ASSERT_EQ(dbi_write(h, "AAAArow1", 8, 1), 0);
  EXPECT_EQ(dbi_rename(p.c_str(), path("n.m").c_str()), -6);  // open here
  dbi_close(h, 0);
  ASSERT_EQ(dbi_create(path("taken.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  EXPECT_EQ(dbi_rename(p.c_str(), path("taken.m").c_str()), -3);
  EXPECT_EQ(dbi_rename(p.c_str(), path("n.m").c_str()), 0);
  EXPECT_EQ(dbi_exists(p.c_str()), 0);
  h = dbi_open(path("n.m").c_str(), 0, 0, 1);
  char found[8];
  EXPECT_EQ(dbi_read(h, 1, "AAAA", 1, 0, found, 8), 0);
  dbi_close(h, 0);
}

TEST_F(StorageTest, BareTableNamesMapToDottedFiles) {
  ASSERT_EQ(dbi_create(path("paper.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  EXPECT_GE(dbi_open(path("PAPERM").c_str(), 0, 0, 1), 0);
  EXPECT_GE(dbi_open(path("paper.m").c_str(), 0, 0, 1), 0);
}

int watched_closes = 0;
int count_close(int) {
  ++watched_closes;
  *Geterrcode() = -77;  // a watcher's own status never reaches the caller
  return 0;
}
int reset_variable(int* variable) {
  *variable = -1;
  return 0;
}

TEST_F(StorageTest, SlotsAndWatchersSeeEveryClose) {
  ASSERT_EQ(dbi_create(path("s.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  int slot_a = -5, slot_b = -5, watched = -5;
  ASSERT_GE(copen(path("s.m").c_str(), 1, &slot_a), 0);
  ASSERT_GE(cdopenr(path("s.m").c_str(), 0, &slot_b), 0);
  watched = dbi_open(path("s.m").c_str(), 0, 0, 1);
  EXPECT_EQ(onclose(watched, reset_variable, &watched, 1), 1);
  EXPECT_EQ(onclose_file(count_close, watched, 1), 1);
  EXPECT_EQ(onclose(999, reset_variable, &watched, 1), 0);
  watched_closes = 0;
  const int handle_b = slot_b;
  EXPECT_EQ(dbi_close(slot_a, 0), 0);
  EXPECT_EQ(slot_a, -1);
  EXPECT_EQ(dbi_close(-1, 0), 0);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_EQ(slot_b, -1);
  EXPECT_EQ(watched, -1);
  EXPECT_EQ(watched_closes, 1);
  EXPECT_EQ(dbi_close(handle_b, 0), -1);  // already closed
}

TEST_F(StorageTest, WorkTablesAndSqlAnswers) {
  int h = wk_create(30, 10, 0);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dbi_write(h, "KEY0000001rest", 14, 1), 0);
  EXPECT_EQ(dbi_write(h, "KEY0000001more", 14, 1), -3);
  EXPECT_EQ(DBIsTablefd(h), 0);
  EXPECT_EQ(Ansisql(), 0);
  EXPECT_EQ(DBFilter(h, "status = '1'"), -1);
  EXPECT_EQ(*Geterrcode(), -1);
  // The process's own: the company's catalog has no entry of it.
  EXPECT_EQ(wk_remove(h), 0);
  std::int64_t tables = -1;
  {
    fixture::TableDatabase db(path("any.m"));
    tables = db.count("SELECT count(*) FROM cyclor_tables");
  }
  EXPECT_EQ(tables, 0);
}

}  // namespace

namespace {

int finish_pipe = -1;
int tell_closed(int) {
  char c = 'c';
  return ::write(finish_pipe, &c, 1) == 1 ? 0 : -1;
}

TEST_F(StorageTest, FinishClosesWhatIsLeftAndRunsTheWatchers) {
  ASSERT_EQ(dbi_create(path("f.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  Pipe closed;
  pid_t pid = fork();
  if (pid == 0) {
    finish_pipe = closed.fd[1];
    int slot = -1;
    copen(path("f.m").c_str(), 1, &slot);
    onclose_file(tell_closed, slot, 1);
    finish(3);
  }
  EXPECT_EQ(closed.receive(), 'c');
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST_F(StorageTest, AWriterKilledInsideItsSqliteTransactionLosesOnlyItsOwnChange) {
  ASSERT_EQ(dbi_create(path("k.m").c_str(), 0, 8, -1, 1, 0, 4, 0, 0), 0);
  int h = dbi_open(path("k.m").c_str(), 1, 0, 0);
  ASSERT_EQ(dbi_write(h, "0001kept", 8, 1), 0);
  dbi_close(h, 0);
  Pipe ready;
  pid_t pid = fork();
  if (pid == 0) {
    const int c = dbi_open(path("k.m").c_str(), 1, 0, 0);
    const bool begun = dbi_beginx() == 0 && dbi_write(c, "0002lost", 8, 1) == 0;
    ready.send(begun ? 'B' : 'x');
    for (;;) pause();
  }
  ASSERT_EQ(ready.receive(), 'B');
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  h = dbi_open(path("k.m").c_str(), 1, 0, 0);
  ASSERT_GE(h, 0);
  char row[8];
  EXPECT_EQ(dbi_read(h, 1, "0001", 1, 0, row, 8), 0);
  EXPECT_EQ(dbi_read(h, 1, "0002", 1, 0, row, 8), -2);
  EXPECT_EQ(dbi_write(h, "0003more", 8, 1), 0);
}

}  // namespace

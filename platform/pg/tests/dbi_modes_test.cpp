// The table calls (dbi.h) on a company of table files and on a company whose
// directory names a PostgreSQL server: the same answers, positions, locks
// between processes and transactions, and a failed store never read as "no
// row". The programs call nothing else.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/tests/store_modes.h"
#include "tools/other_process.h"

namespace {

using stores::Kind;

// 20-byte rows: key 1 bytes 0-5 (unique), key 2 bytes 6-9 (duplicates).
constexpr int kRowLength = 20;

std::string company_row(const std::string& key1, const std::string& key2, const std::string& rest = "") {
  std::string r = key1 + key2 + rest;
  r.resize(kRowLength, '.');
  return r;
}

// A company directory per test, the run's working directory: of table
// files, or naming a schema of the program's private server.
class CompanyStore : public StorageTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    if (GetParam() == Kind::server) {
      server_ = stores::name_new_schema(path(pg::kServerFile));
      if (server_.empty()) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
    }
    ASSERT_EQ(dbi_create(path("t.m").c_str(), 1, kRowLength, 1, 1, 0, 6, 6, 4, 0, 0), 0) << dbi_error_text();
    h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
    ASSERT_GE(h_, 0) << dbi_error_text();
  }
  void TearDown() override {
    dbi_abortx();  // none left open (-1 when none is)
    StorageTest::TearDown();
    pg::Session::close_all();
  }
  void add(const std::string& row) { ASSERT_EQ(dbi_write(h_, row.data(), kRowLength, 0), 0) << row; }
  // The first 10 bytes of the row a read finds, or "status N". A key
  // buffer (char*) receives the key found.
  template <class Key>
  std::string read(int handle, int mode, Key key, int keyno = 1, int lock = 0) {
    const int length = storage::handle_of(handle)->table->layout().record_length;
    std::string row(static_cast<std::size_t>(length), '\0');
    const int status = dbi_read(handle, mode, key, keyno, lock, row.data(), length);
    return status == 0 ? row.substr(0, 10) : "status " + std::to_string(status);
  }
  std::string server_;
  int h_ = -1;
};

TEST_P(CompanyStore, KeyedReadsPositionsAndTheStoreAnswer) {
  EXPECT_EQ(DBIsTablefd(h_), GetParam() == Kind::server ? 1 : 0);
  for (const char* k : {"AB0002", "AB0001", "AC0001"}) add(company_row(k, "x   "));
  add(company_row("AD0001", "a   "));
  EXPECT_EQ(dbi_nrecords(h_), 4);
  char key[128] = "AB0002";
  EXPECT_EQ(read(h_, readmode::exact, key), "AB0002x   ");
  EXPECT_EQ(read(h_, readmode::next, key), "AC0001x   ");
  EXPECT_STREQ(key, "AC0001");  // the key found comes back
  EXPECT_EQ(read(h_, readmode::previous, key), "AB0002x   ");
  EXPECT_EQ(read(h_, readmode::exact, "AB"), "status -2");  // a key in part misses ...
  EXPECT_EQ(read(h_, readmode::next, key), "AB0001x   ");    // ... and stands before its rows
  EXPECT_EQ(read(h_, readmode::last, key), "AD0001a   ");
  EXPECT_EQ(read(h_, readmode::next, key), "status -4");
  EXPECT_EQ(read(h_, readmode::previous, key), "AD0001a   ");  // past the end, back to it
  // Equal keys in insertion order on key 2, a duplicate of key 1 refused.
  EXPECT_EQ(read(h_, readmode::first, key, 2), "AD0001a   ");
  EXPECT_EQ(read(h_, readmode::next, key, 2), "AB0002x   ");
  EXPECT_EQ(read(h_, readmode::next, key, 2), "AB0001x   ");
  const std::string twice = company_row("AB0001", "z   ");
  EXPECT_EQ(dbi_write(h_, twice.data(), kRowLength, 0), -3);
  // An erase leaves the position where the row was; a rewrite keeps it.
  EXPECT_EQ(read(h_, readmode::exact, "AB0002"), "AB0002x   ");
  ASSERT_EQ(dbi_erase(h_, 0), 0);
  EXPECT_EQ(read(h_, readmode::next, key), "AC0001x   ");
  const std::string changed = company_row("AC0001", "y   ", "changed");
  ASSERT_EQ(dbi_rewrt(h_, changed.data(), kRowLength, 0), 0);
  EXPECT_EQ(read(h_, readmode::next, key), "AD0001a   ");
  EXPECT_EQ(read(h_, readmode::exact, "AC0001", 1), "AC0001y   ");
  EXPECT_EQ(dbi_nrecords(h_), 3);
}

TEST_P(CompanyStore, ARowLockedElsewhereAnswersMinus8AtOnceAndGoesWithItsProcess) {
  add(company_row("K00001", "AAAA"));
  add(company_row("K00002", "AAAA"));
  dbi_close(h_, 0);
  Pipe to_parent;
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int h = dbi_open(path("t.m").c_str(), 2, 0, 0);
    char row[kRowLength];
    to_parent.send(dbi_read(h, readmode::exact, "K00001", 1, lockflag::lock, row, kRowLength) == 0 ? 'L' : 'x');
    ::pause();
    ::_exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 'L');
  h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(read(h_, readmode::exact, "K00001", 1, lockflag::lock), "status -8");
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
  EXPECT_EQ(read(h_, readmode::exact, "K00001"), "K00001AAAA");  // a plain read is never refused
  const std::string changed = company_row("K00001", "BBBB");
  EXPECT_EQ(dbi_rewrt(h_, changed.data(), kRowLength, 0), -8);
  EXPECT_EQ(read(h_, readmode::exact, "K00002", 1, lockflag::lock), "K00002AAAA");
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The server notices the closed session a moment later: within the
  // bounded wait of an unattended run.
  std::string got;
  for (int tries = 0; tries < 500 && (got = read(h_, readmode::exact, "K00001", 1, lockflag::lock)) == "status -8"; ++tries)
    ::usleep(10'000);
  EXPECT_EQ(got, "K00001AAAA");
}

// A row this process reads with lock again, through another handle or by
// position, is held once: it is free to others when the last handle lets
// it go.
TEST_P(CompanyStore, ARowHeldAgainByTheProcessGoesWithItsLastHolder) {
  add(company_row("K00001", "AAAA"));
  add(company_row("K00002", "AAAA"));
  const int other = dbi_open(path("t.m").c_str(), 2, 0, 0);
  ASSERT_GE(other, 0);
  // What another process gets of a read with lock of a row.
  auto elsewhere = [&](const char* key) {
    Pipe to_parent;
    const pid_t child = ::fork();
    if (child == 0) {
      const int h = dbi_open(path("t.m").c_str(), 2, 0, 0);
      char row[kRowLength];
      const int status = dbi_read(h, readmode::exact, key, 1, lockflag::lock, row, kRowLength);
      to_parent.send(status == 0 ? 'L' : status == -8 ? 'H' : 'x');
      ::_exit(0);
    }
    const char got = to_parent.receive();
    ::waitpid(child, nullptr, 0);
    return got;
  };
  char key[128] = "K00001";
  EXPECT_EQ(read(h_, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");
  EXPECT_EQ(read(other, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");
  EXPECT_EQ(read(h_, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");  // the same handle again
  EXPECT_EQ(read(other, readmode::next, key, 1, lockflag::lock), "K00002AAAA");
  EXPECT_EQ(read(h_, readmode::exact, "K00002", 1, lockflag::lock), "K00002AAAA");
  dbi_unlock(h_, 0);
  EXPECT_EQ(elsewhere("K00001"), 'H');
  EXPECT_EQ(elsewhere("K00002"), 'H');
  dbi_unlock(other, 0);
  EXPECT_EQ(elsewhere("K00001"), 'L');
  EXPECT_EQ(elsewhere("K00002"), 'L');
  // The same while the process holds many rows.
  for (int n = 3; n <= 80; ++n) {
    char k[8];
    std::snprintf(k, sizeof k, "K%05d", n);
    add(company_row(k, "MANY"));
    ASSERT_EQ(read(h_, readmode::exact, k, 1, lockflag::lock), std::string(k) + "MANY");
  }
  EXPECT_EQ(read(h_, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");
  EXPECT_EQ(read(other, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");
  EXPECT_EQ(read(other, readmode::exact, "K00080", 1, lockflag::lock), "K00080MANY");
  dbi_unlock(h_, 0);
  EXPECT_EQ(elsewhere("K00001"), 'H');
  EXPECT_EQ(elsewhere("K00040"), 'L');
  dbi_unlock(other, 0);
  EXPECT_EQ(elsewhere("K00001"), 'L');
  EXPECT_EQ(elsewhere("K00080"), 'L');
  dbi_close(other, 0);
}

// Rows the run transaction wrote read back as they now stand: after a
// rewrite, a refused change of a unique key, an erase and the roll-back.
TEST_P(CompanyStore, RowsWrittenInTheTransactionReadAsTheyStand) {
  add(company_row("K00001", "AAAA"));
  ASSERT_EQ(dbi_beginx(), 0);
  add(company_row("K00002", "AAAA"));
  EXPECT_EQ(read(h_, readmode::exact, "K00002", 1, lockflag::lock), "K00002AAAA");
  const std::string changed = company_row("K00002", "BBBB");
  ASSERT_EQ(dbi_rewrt(h_, changed.data(), kRowLength, 0), 0);
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "K00002BBBB");
  EXPECT_EQ(read(h_, readmode::exact, "BBBB", 2), "K00002BBBB");
  const std::string taken = company_row("K00001", "CCCC");
  EXPECT_EQ(read(h_, readmode::exact, "K00002", 1, lockflag::lock), "K00002BBBB");
  EXPECT_EQ(dbi_rewrt(h_, taken.data(), kRowLength, 0), -3);
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "K00002BBBB");
  EXPECT_EQ(read(h_, readmode::exact, "K00001"), "K00001AAAA");
  const std::string moved = company_row("K00003", "BBBB");
  EXPECT_EQ(read(h_, readmode::exact, "K00002", 1, lockflag::lock), "K00002BBBB");
  ASSERT_EQ(dbi_rewrt(h_, moved.data(), kRowLength, 0), 0);
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "status -2");
  EXPECT_EQ(read(h_, readmode::exact, "K00003", 1, lockflag::lock), "K00003BBBB");
  ASSERT_EQ(dbi_erase(h_, 0), 0);
  EXPECT_EQ(read(h_, readmode::exact, "K00003"), "status -2");
  add(company_row("K00003", "DDDD"));
  EXPECT_EQ(read(h_, readmode::exact, "K00003"), "K00003DDDD");
  const std::string first = company_row("K00001", "EEEE");
  EXPECT_EQ(read(h_, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");
  ASSERT_EQ(dbi_rewrt(h_, first.data(), kRowLength, 0), 0);
  EXPECT_EQ(read(h_, readmode::exact, "K00001"), "K00001EEEE");
  ASSERT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(read(h_, readmode::exact, "K00001"), "K00001AAAA");
  EXPECT_EQ(read(h_, readmode::exact, "K00003"), "status -2");
  EXPECT_EQ(dbi_nrecords(h_), 1);
}

TEST_P(CompanyStore, ATransactionCommitsWholeOrRollsBackWhole) {
  add(company_row("K00001", "AAAA"));
  ASSERT_EQ(dbi_beginx(), 0);
  add(company_row("K00002", "AAAA"));
  EXPECT_EQ(read(h_, readmode::exact, "K00001", 1, lockflag::lock), "K00001AAAA");
  const std::string changed = company_row("K00001", "CCCC");
  ASSERT_EQ(dbi_rewrt(h_, changed.data(), kRowLength, 0), 0);
  // Another process may not lock what the transaction changed; a row it
  // made is shown to nobody before the commit, on either store.
  const int inserted = -2;
  const int seen = fixture::in_child([&] {
    const int h = dbi_open(path("t.m").c_str(), 2, 0, 0);
    char row[kRowLength];
    return dbi_read(h, readmode::exact, "K00001", 1, lockflag::lock, row, kRowLength) == -8 &&
                   dbi_read(h, readmode::exact, "K00002", 1, lockflag::lock, row, kRowLength) == inserted
               ? 0
               : 1;
  });
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(dbi_abortx(), 0);
  EXPECT_EQ(read(h_, readmode::exact, "K00001"), "K00001AAAA");
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "status -2");

  ASSERT_EQ(dbi_beginx(), 0);
  add(company_row("K00003", "AAAA"));
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(fixture::in_child([&] {
              const int h = dbi_open(path("t.m").c_str(), 2, 0, 0);
              char row[kRowLength];
              return dbi_read(h, readmode::exact, "K00003", 1, lockflag::lock, row, kRowLength);
            }),
            0);
  // A failed transaction commits nothing and says so.
  ASSERT_EQ(dbi_beginx(), 0);
  add(company_row("K00004", "AAAA"));
  dbi_failx("refused");
  EXPECT_EQ(dbi_commitx(), -1);
  EXPECT_EQ(read(h_, readmode::exact, "K00004"), "status -2");
}

// A table whose inserts may be answered late, written as its callers write
// it (an insert that fails fails the transaction): on either store a key in
// use commits nothing of the transaction, learnt at once on table files and
// at the commit on the server; the rows written read as they stand before.
TEST_P(CompanyStore, InsertsAnsweredLateFailTheTransactionWholeOnEitherStore) {
  add(company_row("K00001", "AAAA"));
  dbi_late_inserts(h_);
  auto write = [&](const std::string& key) {
    const std::string row = company_row(key, "BBBB");
    const int status = dbi_write(h_, row.data(), kRowLength, 0);
    if (status < 0) dbi_failx("line not written");
    return status;
  };
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(write("K00002"), 0);
  EXPECT_EQ(write("K00001"), GetParam() == Kind::server ? 0 : -3);
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "K00002BBBB");
  EXPECT_EQ(dbi_commitx(), -1);
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "status -2");
  EXPECT_EQ(read(h_, readmode::exact, "K00001"), "K00001AAAA");
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(write("K00003"), 0);
  EXPECT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(dbi_nrecords(h_), 2);
}

TEST_P(CompanyStore, ARunKilledInsideItsTransactionLeavesNothingOfIt) {
  add(company_row("K00001", "AAAA"));
  dbi_close(h_, 0);
  Pipe to_parent;
  const pid_t run = ::fork();
  if (run == 0) {
    const int h = dbi_open(path("t.m").c_str(), 2, 0, 0);
    const std::string a = company_row("K00002", "AAAA"), b = company_row("K00001", "DDDD");
    char row[kRowLength];
    const bool done = dbi_beginx() == 0 && dbi_write(h, a.data(), kRowLength, 0) == 0 &&
                      dbi_read(h, readmode::exact, "K00001", 1, lockflag::lock, row, kRowLength) == 0 &&
                      dbi_rewrt(h, b.data(), kRowLength, 0) == 0 && dbi_before_wait() == 0;
    to_parent.send(done ? 'W' : 'x');
    ::pause();
    ::_exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  ::kill(run, SIGKILL);
  ::waitpid(run, nullptr, 0);
  h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
  std::string got;
  for (int tries = 0; tries < 500 && (got = read(h_, readmode::exact, "K00001", 1, lockflag::lock)) == "status -8"; ++tries)
    ::usleep(10'000);
  EXPECT_EQ(got, "K00001AAAA");
  EXPECT_EQ(read(h_, readmode::exact, "K00002"), "status -2");
  EXPECT_EQ(dbi_nrecords(h_), 1);
}

TEST_P(CompanyStore, WorkTablesCountersAndDropAreTheCompanys) {
  const int work = wk_create(12, 4, 0);
  ASSERT_GE(work, 0) << dbi_error_text();
  EXPECT_EQ(DBIsTablefd(work), GetParam() == Kind::server ? 1 : 0);
  const std::string w = "W001 rest..";
  EXPECT_EQ(dbi_write(work, w.data(), 12, 0), 0);
  EXPECT_EQ(read(work, readmode::first, nullptr), "W001 rest.");
  EXPECT_EQ(wk_remove(work), 0);
  // The counter of sysdir.m moves on by one, committed at once even inside
  // the run transaction.
  ASSERT_EQ(dbi_create(path("sysdir.m").c_str(), 1, sizeof(sysdir_rec), 1, 1, 0, 12, 0, 0), 0);
  char first[13] = "", second[13] = "";
  ASSERT_EQ(seqno(first, 0), 0) << dbi_error_text();
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(seqno(second, 0), 0);
  dbi_abortx();
  EXPECT_EQ(std::atoll(second), std::atoll(first) + 1);
  char third[13] = "";
  ASSERT_EQ(seqno(third, 0), 0);
  EXPECT_EQ(std::atoll(third), std::atoll(second) + 1);
  // A table open here cannot be dropped; closed, it can, once.
  EXPECT_EQ(dbi_drop(path("t.m").c_str(), 0, 0), -6);
  dbi_close(h_, 0);
  EXPECT_EQ(dbi_drop(path("t.m").c_str(), 0, 0), 0);
  EXPECT_EQ(dbi_drop(path("t.m").c_str(), 0, 0), -2);
  EXPECT_EQ(dbi_open(path("t.m").c_str(), 0, 0, 0), -2);
}

TEST_P(CompanyStore, AFailedStoreIsAFailureNeverNoRowAndItsTransactionCannotCommit) {
  if (GetParam() == Kind::file)
    GTEST_SKIP() << "a damaged table file: StorageTest.DamagedPagesAreAFailureNotTheEnd and Stores/Rows";
  add(company_row("K00001", "AAAA"));
  ASSERT_EQ(dbi_beginx(), 0);
  add(company_row("K00002", "AAAA"));
  // The server ends every session but the asking one, as when it restarts.
  PGconn* other = PQconnectdb(server_.c_str());
  PQclear(PQexec(other, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                        " WHERE backend_type = 'client backend' AND pid <> pg_backend_pid()"));
  PQfinish(other);
  const std::string got = read(h_, readmode::exact, "K00003");
  EXPECT_TRUE(got == "status -9") << got;
  EXPECT_NE(dbi_storage_failure(), nullptr);
  EXPECT_NE(dbi_commitx(), 0);
}

// The answers of every call through a handle number, in order: the five
// read modes, write, rewrite, erase, unlock, the row count, a filter set
// and cleared, an SQL condition and count, the sequential bracket.
std::vector<int> answers_on(int handle) {
  std::vector<int> answers;
  char row[kRowLength] = {};
  char key[121] = "K00001";
  for (int mode = readmode::exact; mode <= readmode::last; ++mode)
    answers.push_back(dbi_read(handle, mode, key, 1, lockflag::none, row, kRowLength));
  answers.push_back(dbi_write(handle, row, kRowLength, 0));
  answers.push_back(dbi_rewrt(handle, row, kRowLength, 0));
  answers.push_back(dbi_erase(handle, 0));
  answers.push_back(dbi_unlock(handle, 0));
  answers.push_back(static_cast<int>(dbi_nrecords(handle)));
  answers.push_back(dbi_deffltr(handle, "key_name", 4, "K00001"));
  answers.push_back(dbi_clrfltr(handle));
  answers.push_back(DBFilter(handle, "key_name = 'K00001'"));
  answers.push_back(DBCountRows(handle, ""));
  answers.push_back(dbi_scroll(handle, 1));
  return answers;
}

// A table that is there but could not be opened answers the failure of its
// open, with its text, on every later call through the number the open
// gave: never "no row", "end of file" or no rows. Any other number that is
// no open handle (an unopened slot, a table the company does not have, a
// handle closed) is a bad call.
TEST_P(CompanyStore, AFailedOpenAnswersItsFailureOnEveryLaterCall) {
  add(company_row("K00001", "AAAA"));
  dbi_close(h_, 0);
  const auto every_answer_is = [](int handle, int status) {
    SCOPED_TRACE("handle " + std::to_string(handle));
    for (const int answer : answers_on(handle)) EXPECT_EQ(answer, status);
    EXPECT_EQ(*Geterrcode(), status);
  };
  // Held whole by another process's clear-down (a table file: the server
  // lets the table be opened meanwhile).
  if (GetParam() == Kind::file) {
    Pipe to_parent, to_child;
    const pid_t holder = ::fork();
    if (holder == 0) {
      const int cd = dbi_genbeginclrdwn(path("t.m").c_str(), nullptr, path("t.t").c_str(), 0, 1);
      to_parent.send(cd >= 0 ? 'H' : 'x');
      to_child.receive();
      dbi_close(cd, 0);  // the clear-down given up, its hold let go
      ::_exit(0);
    }
    EXPECT_EQ(to_parent.receive(), 'H');
    const int held = dbi_open(path("t.m").c_str(), 2, 0, 0);
    const std::string held_text = dbi_error_text();
    to_child.send('c');
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    ASSERT_EQ(held, dbstatus::table_held);
    EXPECT_EQ(dbi_open(path("none.m").c_str(), 0, 0, 0), dbstatus::missing);
    every_answer_is(held, dbstatus::table_held);
    EXPECT_EQ(dbi_error_text(), held_text);
    EXPECT_EQ(dbi_close(held, 0), dbstatus::table_held);
  }
  // Neither opened nor failed: a bad call.
  const int absent = dbi_open(path("none.m").c_str(), 0, 0, 0);
  ASSERT_EQ(absent, dbstatus::missing);
  for (const int handle : {-1, absent, h_, -4}) every_answer_is(handle, dbstatus::error);
  // Damaged (a table file), or its server gone.
  if (GetParam() == Kind::file) {
    ASSERT_TRUE(fixture::damage_table(path("t.m")));
  } else {
    PGconn* other = PQconnectdb(server_.c_str());
    PQclear(PQexec(other, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                          " WHERE backend_type = 'client backend' AND pid <> pg_backend_pid()"));
    PQfinish(other);
  }
  const int damaged = dbi_open(path("t.m").c_str(), 2, 0, 0);
  ASSERT_EQ(damaged, dbstatus::damaged);
  const std::string damaged_text = dbi_error_text();
  EXPECT_NE(damaged_text.find("t.m"), std::string::npos) << damaged_text;
  // A table missing since leaves the handle's text as it was (with the
  // server gone, every open fails alike).
  if (GetParam() == Kind::file) {
    EXPECT_EQ(dbi_open(path("none.m").c_str(), 0, 0, 0), dbstatus::missing);
  }
  every_answer_is(damaged, dbstatus::damaged);
  EXPECT_EQ(dbi_error_text(), damaged_text);
}

TEST_P(CompanyStore, AClearDownLeavesTheRowsKeptOrTheTableAsItWas) {
  for (const char* k : {"K00001", "K00002", "K00003", "K00004"})
    add(company_row(k, k[5] == '1' || k[5] == '3' ? "keep" : "drop"));
  auto rows_of = [&](int handle) {
    std::string all;
    char key[128] = "";
    for (std::string got = read(handle, readmode::first, key); got.rfind("status", 0) != 0;
         got = read(handle, readmode::next, key))
      all += got.substr(0, 6) + " ";
    return all;
  };
  // Clear-down walks that keep the rows marked "keep".
  auto clear_down = [&](bool to_the_end) {
    const int cd = dbi_genbeginclrdwn(path("t.m").c_str(), nullptr, path("t.t").c_str(), 0, 1);
    if (cd < 0) return cd;
    char row[kRowLength];
    for (int st = dbi_read(cd, readmode::first, "", 1, 0, row, kRowLength); st >= 0;
         st = dbi_read(cd, readmode::next, "", 1, 0, row, kRowLength))
      if (std::string(row + 6, 4) == "keep" && dbi_keepclrdwn(cd, 1) != 0) return -100;
    if (!to_the_end) return dbi_close(cd, 0);
    const int status = dbi_endclrdwn(cd, 1);
    dbi_close(cd, 0);
    return status;
  };
  dbi_close(h_, 0);
  // A run killed before the end leaves the table whole.
  Pipe to_parent;
  const pid_t run = ::fork();
  if (run == 0) {
    const int cd = dbi_genbeginclrdwn(path("t.m").c_str(), nullptr, path("t.t").c_str(), 0, 1);
    to_parent.send(cd >= 0 ? 'B' : 'x');
    ::pause();
    ::_exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 'B');
  ::kill(run, SIGKILL);
  ::waitpid(run, nullptr, 0);
  h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
  ASSERT_GE(h_, 0);
  EXPECT_EQ(rows_of(h_), "K00001 K00002 K00003 K00004 ");
  // Given up before the end: nothing changes. (The server lets the killed
  // run's hold of the table go a moment later: within a bounded wait.)
  dbi_close(h_, 0);
  int given_up = clear_down(false);
  for (int tries = 0; tries < 500 && given_up == -6; ++tries) {
    ::usleep(10'000);
    given_up = clear_down(false);
  }
  ASSERT_EQ(given_up, 0) << dbi_error_text();
  h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
  EXPECT_EQ(rows_of(h_), "K00001 K00002 K00003 K00004 ");
  dbi_close(h_, 0);
  if (GetParam() == Kind::server) {
    // Inside the run transaction it goes with it.
    ASSERT_EQ(dbi_beginx(), 0);
    ASSERT_EQ(clear_down(true), 0) << dbi_error_text();
    h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
    EXPECT_EQ(rows_of(h_), "K00001 K00003 ");
    dbi_close(h_, 0);
    ASSERT_EQ(dbi_abortx(), 0);
  }
  ASSERT_EQ(clear_down(true), 0) << dbi_error_text();
  h_ = dbi_open(path("t.m").c_str(), 2, 0, 0);
  EXPECT_EQ(rows_of(h_), "K00001 K00003 ");
  EXPECT_EQ(dbi_nrecords(h_), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, CompanyStore, ::testing::Values(Kind::file, Kind::server), stores::kind_name);

}  // namespace

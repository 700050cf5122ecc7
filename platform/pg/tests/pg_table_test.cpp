// What only the server store has: the run transaction as one PostgreSQL
// transaction, typed columns under the dictionary's names, names checked
// before any statement, tables made and dropped whole.
#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/sql_condition.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/pg/pg_columns.h"
#include "platform/pg/pg_table.h"
#include "platform/pg/pg_views.h"
#include "tools/pg_cluster.h"

namespace {

using storage::FoundRow;
using storage::TableLayout;

// An order-like record: a unique order number, numbers of each width, a
// day number and a free text.
struct OrderRow {
  char order_no[8];
  std::int32_t qty;
  std::int32_t pad;
  double price;
  std::int32_t due;  // day number
  char note[10];
  std::int16_t flag;
};
static_assert(sizeof(OrderRow) == 40);

dictionary::TableDefinition orders() {
  dictionary::TableDefinition d;
  d.name = "pgtest_orders";
  d.file = "pgtestord.m";
  d.description = "Orders of the server tests";
  d.record_length = sizeof(OrderRow);
  d.columns = {{"order_no", 1, 0, 8}, {"qty", 3, 8, 4}, {"price", 5, 16, 8},
               {"due", 7, 24, 4},     {"note", 1, 28, 10}, {"flag", 51, 38, 2}};
  d.keys = {{"i_order_no", {"order_no"}, true}};
  return d;
}
const dictionary::Registration orders_table(orders());

dictionary::TableDefinition badly_named() {
  dictionary::TableDefinition d;
  d.name = "pgtest_bad";
  d.file = "pgtestbad.m";
  d.record_length = 8;
  d.columns = {{"code", 1, 0, 4}, {"unit-price", 3, 4, 4}};
  d.keys = {{"i_code", {"code"}, true}};
  return d;
}
const dictionary::Registration badly_named_table(badly_named());

const TableLayout kPlain{8, {{0, 4, true}}, ""};

// A header as people look it up: blank-padded key texts, a date kept as
// its "dd/mm/yy" text, amounts of declared decimals.
#pragma pack(push, 1)
struct HeaderRow {
  char order_no[10];
  char customer[8];
  char entered[9];
  double value;
  double qty;
};
#pragma pack(pop)
static_assert(sizeof(HeaderRow) == 43);

dictionary::TableDefinition headers() {
  dictionary::TableDefinition d;
  d.name = "pgtest_headers";
  d.file = "pgtesthdr.m";
  d.record_length = sizeof(HeaderRow);
  d.columns = {{"order_no", 1, 0, 10}, {"customer", 1, 10, 8}, {"entered", 53, 18, 9},
               {"value", 6, 27, 8, 2}, {"qty", 5, 35, 8, 3}};
  d.keys = {{"by_order_no", {"order_no"}, true}, {"by_customer", {"customer"}, false}};
  d.blank_padded_keys = true;
  return d;
}
const dictionary::Registration headers_table(headers());

std::string header(const std::string& order_no, const std::string& customer, const char* entered, double value,
                   double qty) {
  HeaderRow h{};
  std::memset(&h, ' ', 18);
  std::memcpy(h.order_no, order_no.data(), order_no.size());
  std::memcpy(h.customer, customer.data(), customer.size());
  std::strncpy(h.entered, entered, sizeof h.entered);
  h.value = value;
  h.qty = qty;
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}


// An invoice record under two releases of its definition: the second
// drops `gone`, gains `posting_ind` where it lay, has `status` narrower and
// `batch` a number where it was a text.
struct InvoiceRow {
  char inv_no[8];
  std::int32_t amount;
  char status[4];
  char posting_ind;
  char filler;
  std::int16_t batch;
};
static_assert(sizeof(InvoiceRow) == 20);

dictionary::TableDefinition invoices(int release) {
  dictionary::TableDefinition d;
  d.name = "pgtest_inv_r" + std::to_string(release);
  d.file = "pgtestinv" + std::to_string(release) + ".m";
  d.record_length = sizeof(InvoiceRow);
  if (release == 1)
    d.columns = {{"inv_no", 1, 0, 8}, {"amount", 3, 8, 4}, {"status", 1, 12, 4}, {"gone", 1, 16, 1},
                 {"batch", 1, 18, 2}};
  else
    d.columns = {{"inv_no", 1, 0, 8}, {"amount", 3, 8, 4}, {"status", 1, 12, 2}, {"posting_ind", 1, 16, 1},
                 {"batch", 51, 18, 2}};
  d.keys = {{"i_inv_no", {"inv_no"}, true}};
  return d;
}
const dictionary::Registration invoices_first(invoices(1));
const dictionary::Registration invoices_second(invoices(2));

std::string invoice(const char* no, int amount, const char* status, char posting, std::int16_t batch) {
  InvoiceRow r{};
  std::memset(r.inv_no, ' ', sizeof r.inv_no);
  std::memcpy(r.inv_no, no, std::min(std::strlen(no), sizeof r.inv_no));
  r.amount = amount;
  std::memcpy(r.status, status, sizeof r.status);
  r.posting_ind = posting;
  r.batch = batch;
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}


class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fixture::PgCluster* cluster = fixture::PgCluster::shared();
    if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
    connection_ = cluster->new_schema();
    ASSERT_FALSE(connection_.empty());
    session_ = pg::Session::of(connection_);
    ASSERT_NE(session_, nullptr) << pg::Session::last_error();
  }
  void TearDown() override {
    tables_.clear();
    pg::Session::close_all();
  }
  pg::Table& make(const std::string& name, const TableLayout& layout = kPlain) {
    EXPECT_EQ(pg::Table::create(*session_, name, layout, false), 0) << pg::Session::last_error();
    int status = 0;
    tables_.push_back(pg::Table::open(*session_, name, status));
    EXPECT_EQ(status, 0) << pg::Session::last_error();
    return *tables_.back();
  }
  // A statement's first value through a connection of its own, as psql
  // would show it ("NULL" for null; "" with the failure when it fails).
  std::string psql(const std::string& sql) const {
    PGconn* conn = PQconnectdb(connection_.c_str());
    PGresult* r = PQexec(conn, sql.c_str());
    std::string value;
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
      ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
    else if (PQntuples(r) > 0)
      value = PQgetisnull(r, 0, 0) ? "NULL" : PQgetvalue(r, 0, 0);
    PQclear(r);
    PQfinish(conn);
    return value;
  }
  static int insert(pg::Table& t, const std::string& record) {
    std::int64_t seq = 0;
    return t.insert(record, seq);
  }
  std::string connection_;
  pg::Session* session_ = nullptr;
  std::vector<std::unique_ptr<pg::Table>> tables_;
};

TEST_F(ServerTest, TheRunTransactionCommitsOrRollsBackWhole) {
  pg::Table& a = make("a");
  pg::Table& b = make("b");
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(a, "A001row1"), 0);
  ASSERT_EQ(insert(b, "B001row1"), 0);
  EXPECT_EQ(psql("SELECT count(*) FROM a"), "0");  // nobody else sees it before the commit
  session_->rollback();
  EXPECT_EQ(a.count_rows(), 0);
  EXPECT_EQ(b.count_rows(), 0);

  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(a, "A001row1"), 0);
  EXPECT_EQ(insert(a, "A001row2"), -3);  // a key in use leaves the transaction usable
  std::int64_t seq = 0;
  ASSERT_EQ(b.insert("B001row1", seq), 0);
  ASSERT_EQ(insert(b, "B002row2"), 0);
  EXPECT_EQ(b.update(seq, "B002xxxx", nullptr), -3);  // and so does a rewrite onto one
  ASSERT_EQ(session_->commit(), 0);
  EXPECT_EQ(psql("SELECT count(*) FROM a") + psql("SELECT count(*) FROM b"), "12");
}

// Companies of one database make their tables at once: the first table of
// a schema, its table of layouts made in a transaction still open, holds
// back no other schema's.
TEST_F(ServerTest, AnotherSchemasFirstTableWaitsForNoneOfThisOnes) {
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(pg::Table::create(*session_, "first", kPlain, false), 0) << pg::Session::last_error();
  pg::Session* beside = pg::Session::of(fixture::PgCluster::shared()->new_schema());
  ASSERT_NE(beside, nullptr) << pg::Session::last_error();
  EXPECT_EQ(pg::Table::create(*beside, "first", kPlain, false), 0) << pg::Session::last_error();
  session_->rollback();
}

TEST_F(ServerTest, RowsChangedInTheTransactionStayLockedUntilItEnds) {
  pg::Table& a = make("a");
  std::int64_t seq[3] = {};
  for (int n = 0; n < 3; ++n) ASSERT_EQ(a.insert("A00" + std::to_string(n) + "row.", seq[n]), 0);
  // Another process's lock of each row, in a child of its own.
  auto locks_elsewhere = [&](std::initializer_list<std::int64_t> rows) {
    std::string answers;
    for (const std::int64_t row : rows) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        int status = -9;
        pg::Session* own = pg::Session::of(connection_);
        std::unique_ptr<pg::Table> t = own ? pg::Table::open(*own, "a", status) : nullptr;
        ::_exit(t ? -t->lock_row(row, 1) : 99);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      answers += std::to_string(-WEXITSTATUS(status)) + " ";
    }
    return answers;
  };
  for (const bool commit : {true, false}) {
    ASSERT_EQ(session_->begin(), 0);
    std::int64_t added = 0;
    ASSERT_EQ(a.update(seq[0], "A000new.", nullptr), 0);
    ASSERT_EQ(a.erase(seq[1]), 0);
    ASSERT_EQ(a.insert("A009new.", added), 0);
    // The row added takes no lock: no other session sees it before the commit.
    EXPECT_EQ(locks_elsewhere({seq[0], seq[1], added, seq[2]}), "-8 -8 0 0 ") << (commit ? "commit" : "roll-back");
    if (commit) {
      ASSERT_EQ(session_->commit(), 0);
    } else {
      session_->rollback();
    }
    EXPECT_EQ(locks_elsewhere({seq[0], seq[1], added}), "0 0 0 ");
    if (commit) {  // the same rows again, for the roll-back
      ASSERT_EQ(a.insert("A001row.", seq[1]), 0);
      ASSERT_EQ(a.erase(added), 0);
    }
  }
  EXPECT_EQ(a.count_rows(), 3);
}

TEST_F(ServerTest, AFailureInsideTheTransactionRollsItAllBack) {
  pg::Table& a = make("a");
  ASSERT_EQ(insert(a, "A000kept"), 0);
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(a, "A001gone"), 0);
  pg::Result ignored;
  EXPECT_EQ(session_->run("SELECT 1 / 0", {}, ignored), -9);
  FoundRow r;
  EXPECT_EQ(a.find_exact(0, "A000", r), -9);  // not "no row": the transaction is gone
  EXPECT_EQ(session_->commit(), -1);
  EXPECT_EQ(a.count_rows(), 1);
  EXPECT_EQ(a.find_exact(0, "A000", r), 0);
}

// A rewrite or erase of a row held and known goes with the next exchange:
// it sends nothing of its own. When it cannot be made there (the row gone
// under the lock, as only an SQL tool can do), what carries it fails and
// the whole transaction rolls back.
// A held row rewritten as it stands is left so: no new version of it is
// written, and it stays the transaction's until its end.
TEST_F(ServerTest, AHeldRowRewrittenAsItStandsIsLeftAsItStands) {
  pg::Table& a = make("a");
  ASSERT_EQ(insert(a, "A001row1"), 0);
  const std::string version = psql("SELECT xmin FROM a");
  ASSERT_EQ(session_->begin(), 0);
  FoundRow r;
  ASSERT_EQ(a.find_exact_locked(0, "A001", 1, r), 0) << pg::Session::last_error();
  ASSERT_EQ(a.update(r.seq, "A001row1", nullptr), 0);
  a.unlock_row(r.seq, 1);
  EXPECT_TRUE(a.holds_row(r.seq));  // by the transaction
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  EXPECT_FALSE(a.holds_row(r.seq));
  EXPECT_EQ(psql("SELECT xmin FROM a"), version);
}

TEST_F(ServerTest, AHeldRowsChangeGoesWithTheNextExchangeAndItsFailureFailsTheTransaction) {
  pg::Table& a = make("a");
  pg::Table& b = make("b");
  ASSERT_EQ(insert(a, "A001row1"), 0);
  FoundRow r;
  std::string was = "A001row1";
  for (const std::string row : {"A001new1", "A001new2"}) {  // the second with its statement made
    ASSERT_EQ(session_->begin(), 0);
    ASSERT_EQ(a.find_exact_locked(0, "A001", 1, r), 0) << pg::Session::last_error();
    const std::uint64_t before = session_->exchanges();
    ASSERT_EQ(a.update(r.seq, row, nullptr), 0);
    if (row == "A001new2") {
      EXPECT_EQ(session_->exchanges(), before);
    }
    EXPECT_EQ(psql("SELECT encode(cyclor_record, 'escape') FROM a"), was);
    ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
    a.unlock_row(r.seq, 1);
    EXPECT_EQ(psql("SELECT encode(cyclor_record, 'escape') FROM a"), row);
    was = row;
  }
  struct Case {
    const char* carried_by;
    bool erase;
  };
  for (const Case c : {Case{"a read", false}, Case{"a read", true}, Case{"the commit", false}}) {
    SCOPED_TRACE(std::string(c.carried_by) + (c.erase ? ", erase" : ", rewrite"));
    ASSERT_EQ(insert(a, "A002row2"), 0);
    ASSERT_EQ(session_->begin(), 0);
    ASSERT_EQ(insert(b, "B001row1"), 0);
    ASSERT_EQ(a.find_exact_locked(0, "A002", 1, r), 0);
    EXPECT_EQ(psql("WITH gone AS (DELETE FROM a WHERE cyclor_k1 = 'A002' RETURNING 1) SELECT count(*) FROM gone"), "1");
    ASSERT_EQ(c.erase ? a.erase(r.seq) : a.update(r.seq, "A002new2", nullptr), 0);
    if (std::string(c.carried_by) == "a read") {
      FoundRow other;
      EXPECT_EQ(b.find_exact(0, "B009", other), -9);  // never "no row"
    }
    EXPECT_EQ(session_->commit(), -1);
    a.unlock_row(r.seq, 1);
    EXPECT_EQ(psql("SELECT count(*) FROM b"), "0");  // the insert went back with it
    ASSERT_EQ(session_->begin(), 0);  // and the session goes on
    ASSERT_EQ(insert(b, "B002row2"), 0);
    ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
    ASSERT_EQ(b.find_exact(0, "B002", r), 0);
    ASSERT_EQ(b.erase(r.seq), 0);
  }
}

// A table marked so has its inserts inside the run transaction answered
// late: each goes with the next exchange, and a search of the server then
// finds it; a read of it before that is served as written.
TEST_F(ServerTest, ALateInsertGoesWithTheNextExchangeAndIsReadBeforeIt) {
  const TableLayout two_keys{8, {{0, 4, true}, {4, 4, false}}, ""};
  pg::Table& a = make("a", two_keys);
  pg::Table& b = make("b");
  a.answer_inserts_late();
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(b, "B001row1"), 0);  // the BEGIN goes here
  ASSERT_EQ(insert(a, "A000same"), 0);  // its statement made
  const std::uint64_t before = session_->exchanges();
  std::int64_t seq = 0;
  ASSERT_EQ(a.insert("A001same", seq), 0);
  ASSERT_EQ(insert(a, "A002same"), 0);
  EXPECT_EQ(session_->exchanges(), before);  // nothing sent
  FoundRow r;
  ASSERT_EQ(a.find_exact(0, "A001", r), 0);  // by its unique key
  EXPECT_EQ(r.seq, seq);
  EXPECT_EQ(r.row, "A001same");
  ASSERT_EQ(a.find_seq(seq, r), 0);
  EXPECT_EQ(session_->exchanges(), before);
  // A search of the server: the inserts go ahead of it, and it sees them
  // in insertion order.
  ASSERT_EQ(a.find_exact(1, "same", r), 0) << pg::Session::last_error();
  EXPECT_EQ(r.row, "A000same");
  for (const char* next : {"A001same", "A002same"}) {
    ASSERT_EQ(a.find_next(1, storage::Direction::after, "same", r.seq, r), 0);
    EXPECT_EQ(r.row, next);
  }
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  EXPECT_EQ(psql("SELECT string_agg(encode(cyclor_record, 'escape'), ' ' ORDER BY cyclor_seq) FROM a"),
            "A000same A001same A002same");
}

// Late inserts keep insertion order whatever takes their numbers: the
// transaction's BEGIN, an insert that was the transaction's first change,
// more when those run out, an insert numbered by the server between them
// (under a savepoint).
TEST_F(ServerTest, LateInsertsKeepInsertionOrder) {
  pg::Table& a = make("a", {8, {{0, 4, true}, {4, 4, false}}, ""});
  pg::Table& b = make("b");
  a.answer_inserts_late();
  std::string made;
  int n = 0;
  auto late = [&](int count) {
    for (int k = 0; k < count; ++k, ++n) {
      char row[9];
      std::snprintf(row, sizeof row, "%04dsame", n);
      ASSERT_EQ(insert(a, row), 0) << row;
      made += (made.empty() ? "" : " ") + std::string(row, 4);
    }
  };
  ASSERT_EQ(session_->begin(), 0);
  late(3);  // the first is the transaction's first change
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(b, "B001row1"), 0);
  late(20);  // more than the BEGIN took
  ASSERT_EQ(session_->atomically([&] {
    std::int64_t seq = 0;
    return a.insert("0900same", seq);
  }),
            0);
  made += " 0900";
  late(2);
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  EXPECT_EQ(psql("SELECT string_agg(substr(encode(cyclor_record, 'escape'), 1, 4), ' ' ORDER BY cyclor_seq) FROM a"),
            made);
  EXPECT_EQ(psql("SELECT count(DISTINCT cyclor_seq) FROM a"), std::to_string(n + 1));
}

// A unique key in use, learnt late, fails what carries the insert and every
// later statement of the transaction (-1, never "no row" and never the
// run's storage failure), and the commit answers -1: nothing of it stays.
// A roll-back drops a late insert unsent.
TEST_F(ServerTest, ALateInsertRefusedFailsTheTransactionAndARollBackDropsIt) {
  pg::Table& a = make("a");
  pg::Table& b = make("b");
  a.answer_inserts_late();
  std::int64_t kept = 0;
  ASSERT_EQ(a.insert("A001row1", kept), 0);
  const std::string lock_free = "SELECT pg_try_advisory_lock('a'::regclass::oid::integer, " + std::to_string(kept) + ")";
  for (const bool by_commit : {false, true}) {
    SCOPED_TRACE(by_commit ? "carried by the commit" : "carried by a read");
    ASSERT_EQ(a.lock_row(kept, 1), 0);
    ASSERT_EQ(session_->begin(), 0);
    ASSERT_EQ(insert(b, "B001row1"), 0);
    ASSERT_EQ(insert(a, "A001late"), 0);  // in use, not known here
    if (!by_commit) {
      FoundRow r;
      EXPECT_EQ(b.find_exact(0, "B009", r), -1);
      a.unlock_row(kept, 1);  // let go with the transaction's end
      EXPECT_EQ(pg::Session::last_error(), "table a: row not inserted, a unique key of it is in use");
      const std::uint64_t sent = session_->exchanges();
      EXPECT_EQ(b.find_exact(0, "B005", r), -1);
      EXPECT_EQ(insert(b, "B002row2"), -1);
      EXPECT_EQ(session_->exchanges(), sent);  // not sent
    }
    EXPECT_EQ(session_->commit(), -1);
    if (by_commit) a.unlock_row(kept, 1);
    EXPECT_EQ(psql(lock_free), "t");
    EXPECT_EQ(psql("SELECT count(*) FROM b"), "0");
    EXPECT_EQ(psql("SELECT encode(cyclor_record, 'escape') FROM a"), "A001row1");
  }
  // A key of a row the transaction wrote is known in use at once.
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(b, "B001row1"), 0);
  ASSERT_EQ(insert(a, "A002row2"), 0);
  EXPECT_EQ(insert(a, "A002late"), -3);
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  // Rolled back, a late insert is never sent, not with the next transaction either.
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(b, "B002row2"), 0);
  ASSERT_EQ(insert(a, "A003gone"), 0);
  session_->rollback();
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(b, "B003row3"), 0);
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  EXPECT_EQ(psql("SELECT string_agg(encode(cyclor_record, 'escape'), ' ' ORDER BY cyclor_seq) FROM a"),
            "A001row1 A002row2");
  EXPECT_EQ(psql("SELECT string_agg(encode(cyclor_record, 'escape'), ' ' ORDER BY cyclor_seq) FROM b"),
            "B001row1 B003row3");
}

// Everywhere else an insert of a key in use answers -3 at once and leaves
// the transaction usable: a table not marked, a marked one outside the run
// transaction or under a savepoint.
TEST_F(ServerTest, AnInsertNotAnsweredLateAnswersADuplicateAtOnce) {
  pg::Table& plain = make("plain");
  pg::Table& marked = make("marked");
  pg::Table& b = make("b");
  marked.answer_inserts_late();
  ASSERT_EQ(insert(plain, "A001row1"), 0);
  ASSERT_EQ(insert(marked, "A001row1"), 0);
  EXPECT_EQ(insert(marked, "A001row2"), -3);  // outside the run transaction
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(b, "B001row1"), 0);
  EXPECT_EQ(insert(plain, "A001row2"), -3);
  EXPECT_EQ(session_->atomically([&] { return insert(marked, "A001row2"); }), -3);
  ASSERT_EQ(session_->commit(), 0) << pg::Session::last_error();
  EXPECT_EQ(psql("SELECT count(*) FROM b"), "1");
}

// The lock of a row the transaction made is taken without waiting for the
// answer (no other session sees the row); when another session holds that
// lock all the same (a row 2^32 apart), the transaction fails.
TEST_F(ServerTest, TheLockOfARowMadeInTheTransactionIsTakenWithoutWaitingAndChecked) {
  pg::Table& a = make("a");
  std::int64_t seq = 0;
  ASSERT_EQ(a.insert("A001row1", seq), 0);
  const std::string oid = psql("SELECT 'a'::regclass::oid");
  for (const bool held_elsewhere : {false, true}) {
    SCOPED_TRACE(held_elsewhere ? "held elsewhere" : "free");
    PGconn* other = PQconnectdb(connection_.c_str());
    const std::string next = std::to_string(seq + 1);
    if (held_elsewhere)
      PQclear(PQexec(other, ("SELECT pg_advisory_lock(" + oid + ", " + next + ")").c_str()));
    ASSERT_EQ(session_->begin(), 0);
    seq = 0;
    ASSERT_EQ(a.insert("A00" + next + "row" + next, seq), 0);
    ASSERT_EQ(std::to_string(seq), next);
    FoundRow r;
    ASSERT_EQ(a.find_exact_locked(0, "A00" + next, 1, r), 0);
    // A search follows the lock in the same pipeline, its answer read first.
    ASSERT_EQ(a.find_exact(0, "A001", r), 0) << pg::Session::last_error();
    EXPECT_EQ(r.row, "A001row1");
    EXPECT_EQ(session_->commit(), held_elsewhere ? -1 : 0);
    EXPECT_EQ(psql("SELECT count(*) FROM a"), "2");  // the row made when free, not the one held elsewhere
    a.unlock_row(seq, 1);
    PQfinish(other);
  }
}

// The run transaction's BEGIN goes with its first change; a read before it
// that fails fails the transaction all the same.
TEST_F(ServerTest, AReadBeforeTheFirstChangeIsPartOfTheTransaction) {
  pg::Table& a = make("a");
  pg::Table& b = make("b");
  ASSERT_EQ(insert(a, "A001row1"), 0);
  ASSERT_EQ(session_->begin(), 0);
  FoundRow r;
  ASSERT_EQ(a.find_exact(0, "A001", r), 0);
  session_->rollback();  // nothing sent for a transaction that changed nothing
  ASSERT_EQ(session_->begin(), 0);
  PGconn* conn = PQconnectdb(connection_.c_str());
  PQclear(PQexec(conn, "DROP TABLE a"));
  PQfinish(conn);
  EXPECT_EQ(a.find_exact(0, "A001", r), -9);
  EXPECT_EQ(insert(b, "B001row1"), 0);  // the server's transaction begins here
  EXPECT_EQ(session_->commit(), -1);
  EXPECT_EQ(psql("SELECT count(*) FROM b"), "0");
}

// A walk by find_next reads the rows that follow in one statement, and
// takes them while nothing else is sent; after any other exchange, or a
// change of the table by this view, it reads the server again.
TEST_F(ServerTest, AWalkReadsAheadUntilAnythingElseIsSent) {
  pg::Table& a = make("a", {8, {{0, 4, false}}, ""});
  for (const char* row : {"A001row.", "A003row.", "A005row.", "A007row.", "A009row."}) ASSERT_EQ(insert(a, row), 0);
  auto step = [&](FoundRow& r) {
    const int status = a.find_next(0, storage::Direction::after, r.row.substr(0, 4), r.seq, r);
    return status == 0 ? r.row : std::to_string(status);
  };
  FoundRow r;
  ASSERT_EQ(a.find_end(0, false, r), 0);
  const std::uint64_t before = session_->exchanges();
  EXPECT_EQ(step(r), "A003row.");
  EXPECT_EQ(step(r), "A005row.");
  EXPECT_EQ(step(r), "A007row.");
  EXPECT_LE(session_->exchanges(), before + 2) << "the walk read ahead";
  EXPECT_EQ(psql("WITH made AS (INSERT INTO a (cyclor_record, cyclor_k1) VALUES ('A008row.', 'A008') RETURNING 1)"
                 " SELECT count(*) FROM made"),
            "1");
  EXPECT_EQ(a.count_rows(), 6);  // another exchange: the row made meanwhile is seen
  EXPECT_EQ(step(r), "A008row.");
  FoundRow last;
  ASSERT_EQ(a.find_exact(0, "A009", last), 0);
  ASSERT_EQ(a.find_end(0, false, r), 0);
  EXPECT_EQ(step(r), "A003row.");
  EXPECT_EQ(step(r), "A005row.");
  ASSERT_EQ(a.update(last.seq, "A009new.", nullptr), 0);
  EXPECT_EQ(step(r), "A007row.");
  EXPECT_EQ(step(r), "A008row.");
  EXPECT_EQ(step(r), "A009new.");
  EXPECT_EQ(step(r), "-2");
  // Exact reads walked on from read ahead too, once seen walked on: a hit
  // goes on after its row, a miss (a part key) from before the key.
  struct Case {
    const char* key;
    int status;
    const char* then;
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case c : {Case{"A005", 0, "A007row."}, Case{"A004", -2, "A005row."}, Case{"A00", -2, "A001row."}}) {
      SCOPED_TRACE(std::string(c.key) + " round " + std::to_string(round));
      const std::uint64_t at = session_->exchanges();
      FoundRow found;
      ASSERT_EQ(a.find_exact(0, c.key, found), c.status);
      const std::string from = c.status == 0 ? found.row.substr(0, 4) : c.key;
      ASSERT_EQ(a.find_next(0, storage::Direction::after, from, c.status == 0 ? found.seq : 0, found), 0);
      EXPECT_EQ(found.row, c.then);
      EXPECT_EQ(step(found).size(), 8u);
      if (round == 1) {
        EXPECT_EQ(session_->exchanges(), at + 1) << "one statement for the read and its walk";
      }
    }
  }
}

TEST_F(ServerTest, ARunThatDiesInsideItsTransactionLeavesNothing) {
  make("a");
  Pipe to_parent;
  const pid_t pid = ::fork();
  if (pid == 0) {
    pg::Session* own = pg::Session::of(connection_);
    int status = -9;
    std::unique_ptr<pg::Table> t = own ? pg::Table::open(*own, "a", status) : nullptr;
    if (t && own->begin() == 0 && insert(*t, "A001half") == 0) to_parent.send('W');
    ::pause();
  }
  ASSERT_EQ(to_parent.receive(), 'W');
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // Its key is free once the server has rolled it back (a moment after the
  // process's end: the insert waits for it, far below the lock timeout).
  EXPECT_EQ(insert(*tables_[0], "A001mine"), 0) << pg::Session::last_error();
  EXPECT_EQ(psql("SELECT count(*) FROM a"), "1");
}

// Companies share a server's database by schema: a step apart (the
// counter's) on one company's table never waits for another company's step
// on its table of the same name.
TEST_F(ServerTest, ACompanysStepApartNeverWaitsOnAnotherCompanysStep) {
  make("a");
  const std::string other = fixture::PgCluster::shared()->new_schema();
  pg::Session* second = pg::Session::of(other);
  ASSERT_NE(second, nullptr) << pg::Session::last_error();
  ASSERT_EQ(pg::Table::create(*second, "a", kPlain, false), 0) << pg::Session::last_error();
  Pipe to_parent, to_child;
  const pid_t pid = ::fork();
  if (pid == 0) {
    pg::Session* own = pg::Session::of(connection_);
    const int status = own ? pg::apart(*own, "a", [&](storage::TableRows&) {
      to_parent.send('H');
      return to_child.receive() == 'G' ? 0 : -1;
    }) : -9;
    ::_exit(-status);
  }
  ASSERT_EQ(to_parent.receive(), 'H');
  const int status = pg::apart(*second, "a", [](storage::TableRows&) { return 0; });
  to_child.send('G');
  int child = 0;
  ::waitpid(pid, &child, 0);
  EXPECT_EQ(status, 0) << pg::Session::last_error();
  EXPECT_EQ(WEXITSTATUS(child), 0);
}

// A run let go to the background is a forked child that outlives its
// parent: the parent's session, and the locks it holds, end with the
// parent all the same (the child keeps no copy of its connection).
TEST_F(ServerTest, AChildThatOutlivesItsParentKeepsNoneOfItsSessions) {
  Pipe told;
  const pid_t parent = ::fork();
  if (parent == 0) {
    pg::Session* own = pg::Session::of(connection_);
    pg::Result taken;
    if (!own || own->run("SELECT pg_advisory_lock(4711, 1)", {}, taken) != 0) ::_exit(2);
    if (::fork() == 0) {
      while (::getppid() == parent) ::usleep(1000);  // the parent gone
      pg::Session* mine = pg::Session::of(connection_);
      char got = 'n';
      for (int tries = 0; mine && got == 'n' && tries < 200; ++tries) {
        pg::Result free;
        if (mine->run("SELECT pg_try_advisory_lock(4711, 1)", {}, free) == 0 && free.text(0, 0) == "t") got = 'y';
        else ::usleep(10'000);
      }
      told.send(got);
      ::_exit(0);
    }
    ::_exit(0);
  }
  ::waitpid(parent, nullptr, 0);
  EXPECT_EQ(told.receive(), 'y') << "the parent's lock outlived it";
}

TEST_F(ServerTest, TypedColumnsCarryTheDictionaryNames) {
  pg::Table& t = make("pgtest_orders", {sizeof(OrderRow), {{0, 8, true}}, "pgtest_orders"});
  OrderRow o{};
  std::memcpy(o.order_no, "ORD0001", 8);
  o.qty = -12;
  o.price = 3.5;
  o.due = static_cast<std::int32_t>(day_from_dmy(29, 2, 2024));
  std::memcpy(o.note, "it's\\caf\xe9", 10);  // a quote, a backslash, a Latin-1 letter, no terminator
  o.flag = -2;
  std::string record(reinterpret_cast<const char*>(&o), sizeof o);
  ASSERT_EQ(insert(t, record), 0) << pg::Session::last_error();
  o.order_no[6] = '2';
  o.due = 0;
  ASSERT_EQ(insert(t, std::string(reinterpret_cast<const char*>(&o), sizeof o)), 0);
  const std::string one = " FROM pgtest_orders WHERE order_no = 'ORD0001'";
  struct Case {
    const char* column;
    std::string shown;
  } cases[] = {
      // Texts padded to their width, as character columns are shown.
      {"order_no", "ORD0001 "}, {"qty", "-12"}, {"price", "3.5"},
      {"due", "2024-02-29"},    {"flag", "-2"}, {"note", "it's\\caf\xc3\xa9 "},  // shown in UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(psql(std::string("SELECT ") + c.column + one), c.shown) << c.column;
  EXPECT_EQ(psql("SELECT due FROM pgtest_orders WHERE order_no = 'ORD0002'"), "NULL");  // no day
  FoundRow r;
  ASSERT_EQ(t.find_exact(0, std::string("ORD0001\0", 8), r), 0);
  EXPECT_EQ(r.row, record);  // the record comes back byte for byte
}

TEST_F(ServerTest, TypedNumbersKeepTheirExactValueAtTheirEdges) {
  pg::Table& t = make("pgtest_orders", {sizeof(OrderRow), {{0, 8, true}}, "pgtest_orders"});
  struct Case {
    double price;
    std::int32_t qty;
    std::int16_t flag;
    const char* price_shown;  // the server's number read as a double (a zero's sign is not kept)
  } cases[] = {
      {0.1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int16_t>::min(), "0.1"},
      {1.0 / 3, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int16_t>::max(),
       "0.3333333333333333"},
      {-0.0, 0, 0, "0"},
      {5e-324, 1, -1, "5e-324"},
      {std::numeric_limits<double>::max(), -1, 1, "1.7976931348623157e+308"},
      {123456789.125, 10, 10, "123456789.125"},
      {-2.5e-7, 100, 100, "-2.5e-07"},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    OrderRow o{};
    std::snprintf(o.order_no, sizeof o.order_no, "ORD%04zu", n);
    o.price = cases[n].price;
    o.qty = cases[n].qty;
    o.flag = cases[n].flag;
    ASSERT_EQ(insert(t, std::string(reinterpret_cast<const char*>(&o), sizeof o)), 0) << pg::Session::last_error();
  }
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    char where[64];
    std::snprintf(where, sizeof where, " FROM pgtest_orders WHERE order_no = 'ORD%04zu'", n);
    EXPECT_EQ(psql(std::string("SELECT price::double precision::text") + where), cases[n].price_shown) << n;
    EXPECT_EQ(psql(std::string("SELECT qty") + where), std::to_string(cases[n].qty)) << n;
    EXPECT_EQ(psql(std::string("SELECT flag") + where), std::to_string(cases[n].flag)) << n;
  }
}

// Columns compare as a person types them: a text without its padding, a
// date text as a date, an amount with its decimals; a query by a key's
// named column uses that key's index; and a value the typed column cannot
// hold (a date text that is no date) leaves it null, the record whole.
TEST_F(ServerTest, ColumnsReadAsAPersonTypesThem) {
  pg::Table& t = make("pgtest_headers", {sizeof(HeaderRow), {{0, 10, true}, {10, 8, false}}, "pgtest_headers"});
  const std::string odd = header("000102", "CUST02", "31/02/25", 0.1 + 0.2, 1.0 / 3);
  ASSERT_EQ(insert(t, header("000101", "CUST01", "31/01/25", 12.5, 2)), 0) << pg::Session::last_error();
  ASSERT_EQ(insert(t, odd), 0);
  ASSERT_EQ(insert(t, header("000103", "CUST01", "", -7, 1e20)), 0);
  struct Case {
    const char* order_no;
    const char* column;
    const char* shown;
  } cases[] = {
      {"000101", "customer", "CUST01"},           {"000101", "entered", "2025-01-31"},
      {"000101", "value", "12.50"},               {"000101", "qty", "2.000"},
      {"000102", "entered", "NULL"},              {"000102", "value", "0.30000000000000004"},
      {"000102", "qty", "0.3333333333333333"},    {"000103", "entered", "NULL"},
      {"000103", "qty", "100000000000000000000"}, {"000103", "value", "-7.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(psql(std::string("SELECT ") + c.column + "::text FROM pgtest_headers WHERE order_no = '" + c.order_no + "'"),
              c.shown)
        << c.order_no << " " << c.column;
  EXPECT_EQ(psql("SELECT string_agg(trim(order_no), ' ' ORDER BY order_no) FROM pgtest_headers WHERE customer = 'CUST01'"
                 " AND entered <= '2025-01-31' OR value = 0.3"),
            "000101");
  FoundRow r;
  ASSERT_EQ(t.find_exact(0, "000102    ", r), 0);
  EXPECT_EQ(r.row, odd);  // the record whole
  PGconn* conn = PQconnectdb(connection_.c_str());
  // So few rows are read faster whole: the planner is told to take an index
  // wherever one serves, as it does by itself on a table of many rows.
  PQclear(PQexec(conn, "SET enable_seqscan = off"));
  for (const auto& [where, index] : std::vector<std::pair<std::string, std::string>>{
           {"order_no = '000101'", "pgtest_headers_c1"}, {"customer = 'CUST01'", "pgtest_headers_c2"}}) {
    PGresult* plan = PQexec(conn, ("EXPLAIN SELECT * FROM pgtest_headers WHERE " + where).c_str());
    std::string lines;
    for (int n = 0; n < PQntuples(plan); ++n) lines += std::string(PQgetvalue(plan, n, 0)) + "\n";
    PQclear(plan);
    EXPECT_NE(lines.find("Index Scan using " + index), std::string::npos) << lines;
  }
  PQfinish(conn);
}

// A row up to a page's size is kept whole: its record is never compressed
// at a write to be expanded at every read. A table made before keeps its
// rows so from its next open.
TEST_F(ServerTest, ARowUpToAPageIsKeptWholeNeverCompressed) {
  pg::Table& big = make("big", {3000, {{0, 4, true}}, ""});
  ASSERT_EQ(insert(big, "B001" + std::string(2996, 'x')), 0) << pg::Session::last_error();
  EXPECT_EQ(psql("SELECT pg_column_size(cyclor_record) > octet_length(cyclor_record) FROM big"), "t");
  make("pgtest_orders", {sizeof(OrderRow), {{0, 8, true}}, "pgtest_orders"});
  tables_.clear();
  const std::string options = "SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = 'pgtest_orders'::regclass";
  ASSERT_EQ(psql(options), "toast_tuple_target=8160");
  // As a table of before: no such storage, its layout row silent of it.
  psql("ALTER TABLE pgtest_orders RESET (toast_tuple_target); UPDATE cyclor_tables SET typed_hash = 'before',"
       " typed_columns = array_remove(typed_columns, 'storage|toast_tuple_target=8160') RETURNING 1");
  ASSERT_EQ(psql(options), "NULL");
  int status = 0;
  ASSERT_NE(pg::Table::open(*session_, "pgtest_orders", status), nullptr) << pg::Session::last_error();
  EXPECT_EQ(psql(options), "toast_tuple_target=8160");
}

TEST_F(ServerTest, AForkedChildNeverSpeaksOnItsParentsSession) {
  pg::Table& a = make("a");
  ASSERT_EQ(insert(a, "A001row1"), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    FoundRow r;
    const int found = a.find_exact(0, "A001", r);  // the parent's view and session
    std::int64_t seq = 0;
    const int added = a.insert("A002row2", seq);
    ::_exit(found == -9 && added == -9 && dbi_storage_failure() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's statements were not refused as failures";
  FoundRow r;
  EXPECT_EQ(a.find_exact(0, "A001", r), 0);  // the parent's session goes on
  EXPECT_EQ(a.count_rows(), 1);
}

TEST_F(ServerTest, FirstTablesOfASchemaMadeAtOnceAllAppear) {
  constexpr int kMakers = 4;
  Pipe go;
  std::vector<pid_t> makers;
  for (int n = 0; n < kMakers; ++n) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      pg::Session* own = pg::Session::of(connection_);
      if (!own || go.receive() != 'G') ::_exit(99);
      ::_exit(-pg::Table::create(*own, "t" + std::to_string(n), kPlain, false));
    }
    makers.push_back(pid);
  }
  for (int n = 0; n < kMakers; ++n) go.send('G');
  for (const pid_t pid : makers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(psql("SELECT count(*) FROM cyclor_tables"), std::to_string(kMakers));
}

TEST_F(ServerTest, NamesAreCheckedBeforeAnyStatement) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"sop_order_header", true}, {"_x1", true},           {"OpHead", true},
      {std::string(63, 'n'), true}, {std::string(64, 'n'), false}, {"", false},
      {"1abc", false},            {"a b", false},          {"x\"; DROP TABLE a; --", false},
      {"caf\xe9", false},         {"cyclor_tables", false}, {"cyclor_k1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pg::valid_identifier(c.name), c.valid) << c.name;
  make("a");
  EXPECT_EQ(pg::Table::create(*session_, "x\"; DROP TABLE a; --", kPlain, false), -1);
  EXPECT_EQ(pg::Table::create(*session_, "pgtest_bad", {8, {{0, 4, true}}, "pgtest_bad"}, false), -1);
  EXPECT_NE(pg::Session::last_error().find("unit-price"), std::string::npos) << pg::Session::last_error();
  int status = 0;
  EXPECT_EQ(pg::Table::open(*session_, "pgtest_bad", status), nullptr);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(psql("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE schemaname = current_schema()"),
            "a,cyclor_tables");
}

TEST_F(ServerTest, TablesAreMadeReplacedAndDroppedWhole) {
  pg::Table& a = make("a", {8, {{0, 4, true}, {4, 4, false}}, ""});
  ASSERT_EQ(insert(a, "A001row1"), 0);
  EXPECT_EQ(pg::Table::create(*session_, "a", kPlain, false), -3);  // no replace asked
  EXPECT_EQ(a.count_rows(), 1);
  EXPECT_EQ(pg::Table::create(*session_, "b", {8, {{0, 9, true}}, ""}, false), -1);  // key outside the record
  EXPECT_EQ(psql("SELECT count(*) FROM cyclor_tables WHERE name = 'b'"), "0");
  ASSERT_EQ(pg::Table::create(*session_, "a", {12, {{0, 4, true}}, ""}, true), 0);
  int status = 0;
  std::unique_ptr<pg::Table> again = pg::Table::open(*session_, "a", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(again->layout().record_length, 12);
  EXPECT_EQ(again->count_rows(), 0);
  EXPECT_EQ(psql("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND tablename = 'a'"), "2");  // the primary key and key 1
  ASSERT_EQ(pg::Table::drop(*session_, "a"), 0);
  EXPECT_EQ(pg::Table::drop(*session_, "a"), -2);
  pg::Table::open(*session_, "a", status);
  EXPECT_EQ(status, -2);  // gone: "no table", never a failure
  EXPECT_EQ(psql("SELECT to_regclass('a') IS NULL"), "t");
}

// The invoices' table made under the first release, three rows written,
// and the layout row then naming the second (as a new release of the
// programs finds it); the sessions end, as the old programs' processes do.
class ChangedDefinitionTest : public ServerTest {
 protected:
  void made_under_first_release(int rows = 3) {
    pg::Table& t = make("pgtest_inv", {sizeof(InvoiceRow), {{0, 8, true}}, "pgtest_inv_r1"});
    for (int n = 1; n <= rows; ++n) {
      char no[16];
      std::snprintf(no, sizeof no, "INV%05d", n);
      ASSERT_EQ(insert(t, invoice(no, n * 100, n % 2 ? "OPEN" : "PAID", n % 2 ? 'Y' : 'N',
                                  static_cast<std::int16_t>(64 + n))),
                0)
          << pg::Session::last_error();
    }
    EXPECT_EQ(psql("SELECT gone FROM pgtest_inv WHERE inv_no = 'INV00001'"), "Y");
    tables_.clear();
    pg::Session::close_all();
    EXPECT_EQ(psql("UPDATE cyclor_tables SET dictionary_name = 'pgtest_inv_r2' WHERE name = 'pgtest_inv'"
                   " RETURNING 1"),
              "1");
  }
  std::unique_ptr<pg::Table> open_anew(int& status) {
    pg::Session::close_all();
    session_ = pg::Session::of(connection_);
    return session_ ? pg::Table::open(*session_, "pgtest_inv", status) : nullptr;
  }
  std::string column_of(const std::string& column, const char* inv_no) const {
    return psql("SELECT " + column + " FROM pgtest_inv WHERE inv_no = '" + inv_no + "'");
  }
  std::string has_column(const std::string& column) const {
    return psql("SELECT count(*) FROM pg_attribute WHERE attrelid = 'pgtest_inv'::regclass AND attname = '" +
                column + "' AND NOT attisdropped");
  }
};

TEST_F(ChangedDefinitionTest, AnOpenBringsTheTableToItsDefinitionWithEachRowsValues) {
  // Layout rows that keep their typed columns, and those of before, which
  // keep none (the table of layouts itself without the columns for them).
  for (const bool kept_before : {true, false}) {
    SCOPED_TRACE(kept_before ? "columns kept" : "layouts of before");
    connection_ = fixture::PgCluster::shared()->new_schema();
    session_ = pg::Session::of(connection_);
    made_under_first_release();
    if (!kept_before) {
      EXPECT_EQ(psql("ALTER TABLE cyclor_tables DROP COLUMN typed_columns, DROP COLUMN typed_hash;"
                     " SELECT 1"),
                "1");
    }
    int status = -1;
    std::unique_ptr<pg::Table> t = open_anew(status);
    ASSERT_EQ(status, 0) << pg::Session::last_error();
    EXPECT_EQ(has_column("gone"), "0");
    struct Case {
      const char* inv_no;
      const char* posting_ind;
      const char* status;
      const char* batch;
    } cases[] = {{"INV00001", "Y", "OP", "65"}, {"INV00002", "N", "PA", "66"}, {"INV00003", "Y", "OP", "67"}};
    for (const auto& c : cases) {
      EXPECT_EQ(column_of("posting_ind", c.inv_no), c.posting_ind) << c.inv_no;
      EXPECT_EQ(column_of("status", c.inv_no), c.status) << c.inv_no;
      EXPECT_EQ(column_of("batch", c.inv_no), c.batch) << c.inv_no;
      EXPECT_EQ(column_of("amount", c.inv_no), std::to_string(100 * (c.inv_no[7] - '0'))) << c.inv_no;
    }
    // Writes name the new columns; a rewrite changes them.
    std::int64_t seq = 0;
    ASSERT_EQ(t->insert(invoice("INV00004", 400, "OPEN", 'Y', 68), seq), 0) << pg::Session::last_error();
    FoundRow second;
    ASSERT_EQ(t->find_exact(0, "INV00002", second), 0);
    ASSERT_EQ(t->update(second.seq, invoice("INV00002", 200, "PAID", 'Y', 66)), 0) << pg::Session::last_error();
    EXPECT_EQ(column_of("posting_ind", "INV00004") + column_of("batch", "INV00004"), "Y68");
    EXPECT_EQ(column_of("posting_ind", "INV00002"), "Y");
    // A condition on the new column picks on the server what it picks in
    // the records, as on table files. It keeps what it names: the
    // definition it was parsed against may go at once.
    storage::sql::Node condition;
    std::string error;
    ASSERT_TRUE(storage::sql::parse_condition(invoices(2), "posting_ind = 'N' or batch = 66", condition, error))
        << error;
    std::vector<std::string> records;
    ASSERT_EQ(t->all_records(records), 0);
    std::vector<std::int64_t> on_server;
    ASSERT_EQ(t->rows_where(condition, on_server), 0);
    EXPECT_EQ(on_server.size(), static_cast<std::size_t>(std::count_if(
                                    records.begin(), records.end(),
                                    [&](const std::string& r) { return storage::sql::holds(condition, r); })));
    EXPECT_EQ(on_server, std::vector<std::int64_t>{second.seq});
    // Brought up to date once: a later open changes nothing.
    const std::string layout_version = psql("SELECT xmin FROM cyclor_tables WHERE name = 'pgtest_inv'");
    t.reset();
    t = open_anew(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(psql("SELECT xmin FROM cyclor_tables WHERE name = 'pgtest_inv'"), layout_version);
  }
}

TEST_F(ChangedDefinitionTest, FirstOpenedInsideTheRunTransactionItIsBroughtUpToDateBesideIt) {
  made_under_first_release();
  session_ = pg::Session::of(connection_);
  pg::Table& other = make("a");
  ASSERT_EQ(session_->begin(), 0);
  ASSERT_EQ(insert(other, "A001row1"), 0);  // the transaction's BEGIN sent
  int status = -1;
  std::unique_ptr<pg::Table> t = pg::Table::open(*session_, "pgtest_inv", status);
  ASSERT_EQ(status, 0) << pg::Session::last_error();
  EXPECT_EQ(has_column("posting_ind"), "1");  // committed already, seen by another connection
  EXPECT_EQ(column_of("posting_ind", "INV00002"), "N");
  std::int64_t seq = 0;
  ASSERT_EQ(t->insert(invoice("INV00004", 400, "OPEN", 'Y', 68), seq), 0) << pg::Session::last_error();
  session_->rollback();  // the run's work goes, the table's new columns stay
  EXPECT_EQ(psql("SELECT count(*) FROM pgtest_inv"), "3");
  EXPECT_EQ(psql("SELECT count(*) FROM a"), "0");
  EXPECT_EQ(has_column("posting_ind"), "1");
  ASSERT_EQ(t->insert(invoice("INV00004", 400, "OPEN", 'Y', 68), seq), 0) << pg::Session::last_error();
  EXPECT_EQ(column_of("posting_ind", "INV00004"), "Y");
}

TEST_F(ChangedDefinitionTest, FirstOpenedInsideStepsItIsBroughtUpToDateBesideThem) {
  // A counter's steps apart open the table inside a transaction of their
  // own, then fail: their row goes, the table's new columns stay.
  made_under_first_release();
  session_ = pg::Session::of(connection_);
  std::string seen_meanwhile;
  const int status = pg::apart(*session_, "pgtest_inv", [&](storage::TableRows& t) {
    seen_meanwhile = has_column("posting_ind");  // by another connection
    std::int64_t seq = 0;
    const int inserted = t.insert(invoice("INV00004", 400, "OPEN", 'Y', 68), seq);
    return inserted != 0 ? inserted : -1;
  });
  EXPECT_EQ(status, -1) << pg::Session::last_error();
  EXPECT_EQ(seen_meanwhile, "1");  // committed already
  EXPECT_EQ(has_column("posting_ind"), "1");
  EXPECT_EQ(column_of("posting_ind", "INV00002"), "N");
  EXPECT_EQ(psql("SELECT count(*) FROM pgtest_inv"), "3");
}

TEST_F(ChangedDefinitionTest, TwoProcessesOpeningAtOnceBringItUpToDateOnce) {
  made_under_first_release(3000);  // some rows, so that the second comes while the first works
  constexpr int kOpeners = 2;
  Pipe go;
  std::vector<pid_t> openers;
  for (int n = 0; n < kOpeners; ++n) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      pg::Session* own = pg::Session::of(connection_);
      if (!own || go.receive() != 'G') ::_exit(99);
      int status = -9;
      std::unique_ptr<pg::Table> t = pg::Table::open(*own, "pgtest_inv", status);
      std::int64_t seq = 0;
      char no[16];
      std::snprintf(no, sizeof no, "NEW%05d", n);
      if (status == 0) status = t->insert(invoice(no, 1, "OPEN", 'Y', 1), seq);
      ::_exit(-status);
    }
    openers.push_back(pid);
  }
  for (int n = 0; n < kOpeners; ++n) go.send('G');
  for (const pid_t pid : openers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  // Three columns dropped (`gone`, the text `batch`, `status` of another
  // width), once.
  EXPECT_EQ(psql("SELECT count(*) FROM pg_attribute WHERE attrelid = 'pgtest_inv'::regclass AND attisdropped"), "3");
  EXPECT_EQ(psql("SELECT count(*) FROM pgtest_inv WHERE posting_ind IS NULL OR batch IS NULL"), "0");
  EXPECT_EQ(psql("SELECT count(*) FROM pgtest_inv WHERE posting_ind = 'Y'"), "1502");
}

}  // namespace

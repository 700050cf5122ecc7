// The statement calls (DBFilter, DBCountRows, DBSumCol, DBUpdate, DBDelete)
// on a described table of both stores: a condition picks the same rows on
// each (on the server the reads' searches carry it), what the server's SQL
// picks is what the rows' reads pick, values of
// the texts never reach SQL as text, and the set-based changes are whole or
// nothing, refused at once by a row another process holds.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/core/values/dates.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/tests/store_modes.h"

namespace {

using stores::Kind;

struct StockRow {
  char warehouse[2];
  char product[6];
  char status[2];
  char note[10];
  std::int32_t qty;
  double price;
  std::int32_t due;  // day number, 0 none
  std::int16_t bin;
  char pad[2];
};
static_assert(sizeof(StockRow) == 40);

dictionary::TableDefinition stock_lines() {
  dictionary::TableDefinition d;
  d.name = "sqltest_stock";
  d.file = "sqlteststk.m";
  d.record_length = sizeof(StockRow);
  // The key texts are all characters (blank-padded), the others end with
  // their zero byte.
  d.columns = {{"warehouse", 1, 0, 2}, {"product", 1, 2, 6}, {"status", 1, 8, 2},  {"note", 1, 10, 10},
               {"qty", 3, 20, 4},      {"price", 5, 24, 8},   {"due", 7, 32, 4},     {"bin", 51, 36, 2}};
  d.keys = {{"i_stock", {"warehouse", "product"}, true}};
  d.blank_padded_keys = true;
  return d;
}
const dictionary::Registration stock_lines_table(stock_lines());

// A second described table for the deletes that ask another table: a
// product picked at a warehouse ("site" and "item"), its key texts ending
// with their zero byte.
struct PickRow {
  char site[3];
  char item[7];
  char product[6];  // a name the stock lines have too
};

dictionary::TableDefinition pick_lines() {
  dictionary::TableDefinition d;
  d.name = "sqltest_pick";
  d.file = "sqltestpck.m";
  d.record_length = sizeof(PickRow);
  d.columns = {{"site", 1, 0, 3}, {"item", 1, 3, 7}, {"product", 1, 10, 6}};
  d.keys = {{"i_pick", {"site", "item"}, false}};
  return d;
}
const dictionary::Registration pick_lines_table(pick_lines());

// A third for the days "dd/mm/yy" texts hold: a name and a date text,
// which the server keeps as a date (null where it holds none), its text
// read from the record.
struct ExpiryRow {
  char name[4];
  char expiry[9];
};

dictionary::TableDefinition expiry_texts() {
  dictionary::TableDefinition d;
  d.name = "sqltest_expiry";
  d.file = "sqltestexp.m";
  d.record_length = sizeof(ExpiryRow);
  d.columns = {{"name", 1, 0, 4}, {"expiry", 53, 4, 9}};
  d.keys = {{"i_expiry", {"name"}, true}};
  return d;
}
const dictionary::Registration expiry_texts_table(expiry_texts());

StockRow stock_row(const char* warehouse, const char* product, const char* status, const char* note, int qty,
                   double price, long due, int bin) {
  StockRow r{};
  std::memcpy(r.warehouse, warehouse, 2);
  std::memset(r.product, ' ', sizeof r.product);
  std::memcpy(r.product, product, std::strlen(product));
  std::strncpy(r.status, status, sizeof r.status);
  std::strncpy(r.note, note, sizeof r.note - 1);
  r.qty = qty;
  r.price = price;
  r.due = static_cast<std::int32_t>(due);
  r.bin = static_cast<std::int16_t>(bin);
  return r;
}

class SqlStatements : public StorageTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    if (GetParam() == Kind::server && stores::name_new_schema(path(pg::kServerFile)).empty()) {
      GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
    }
    ASSERT_EQ(dictionary::create_table("sqltest_stock", path("sqlteststk.m").c_str()), 0) << dbi_error_text();
    h_ = dbi_open(path("sqlteststk.m").c_str(), 2, 0, 0);
    ASSERT_GE(h_, 0) << dbi_error_text();
    const long first = day_from_dmy(1, 3, 2026), later = day_from_dmy(15, 6, 2026);
    const StockRow rows[] = {
        stock_row("01", "BOLT", "5", "it's", 10, 1.25, first, 3),
        stock_row("01", "NUT", "6", "plain", 0, 0.5, 0, -2),
        stock_row("01", "WASHER", "7", "", 25, 2.0, later, 7),
        stock_row("02", "BOLT", "5", "B%_x", -4, 10.0, later, 3),
        stock_row("02", "SCREW", "C", "plain   ", 7, 0.125, first, 0),
    };
    for (const StockRow& r : rows) ASSERT_EQ(dbi_write(h_, &r, sizeof r, 0), 0) << dbi_error_text();
  }
  void TearDown() override {
    dbi_abortx();
    StorageTest::TearDown();
    pg::Session::close_all();
  }
  // The keys ("01BOLT") of the rows the handle reads in key order (from
  // the last row backwards, listed in key order all the same).
  std::string keys_read(int handle, bool backwards = false) {
    std::vector<std::string> keys;
    StockRow r{};
    const int first = backwards ? readmode::last : readmode::first;
    const int next = backwards ? readmode::previous : readmode::next;
    for (int status = dbi_read(handle, first, "", 1, 0, &r, sizeof r); status == 0;
         status = dbi_read(handle, next, "", 1, 0, &r, sizeof r)) {
      std::string key(r.warehouse, 8);
      keys.push_back(key.substr(0, key.find_last_not_of(' ') + 1));
    }
    if (backwards) std::reverse(keys.begin(), keys.end());
    std::string all;
    for (const std::string& k : keys) all += (all.empty() ? "" : " ") + k;
    return all;
  }
  StockRow row_of(const char* key) {
    StockRow r{};
    EXPECT_EQ(dbi_read(h_, readmode::exact, key, 1, 0, &r, sizeof r), 0) << key;
    return r;
  }
  bool server() const { return GetParam() == Kind::server; }
  int h_ = -1;
};

TEST_P(SqlStatements, AConditionPicksTheSameRowsOnBothStoresAndInTheServersSql) {
  struct Case {
    const char* condition;
    const char* rows;
  } cases[] = {
      {"(status >= '5' AND status <= '6') AND (product >= 'BOLT' AND product <= 'NUT')",
       "01BOLT 01NUT 02BOLT"},
      {"warehouse = '01' and not status = '7'", "01BOLT 01NUT"},
      {"status in ( '7', 'C' ) or qty < 0", "01WASHER 02BOLT 02SCREW"},
      {"status NOT IN ('5', '6')", "01WASHER 02SCREW"},
      {"product like 'B%' or product like '_CREW'", "01BOLT 02BOLT 02SCREW"},
      {"note like 'B\\%%'", ""},  // no escape character: \ is itself
      {"note LIKE 'B%\\_x'", ""},
      {"note like 'B%_x'", "02BOLT"},
      {"note = 'plain'", "01NUT 02SCREW"},  // trailing blanks do not count
      {"note = 'it''s'", "01BOLT"},
      {"note = ''", "01WASHER"},
      {"qty * 2 + 1 > price * 10 - 1", "01BOLT 01WASHER 02SCREW"},
      {"-qty = 4 or bin = -2", "01NUT 02BOLT"},
      {"price = 0.125", "02SCREW"},
      {"due is null", "01NUT"},
      {"due is not null and due > '2026-03-01'", "01WASHER 02BOLT"},
      {"due = '2026-03-01'", "01BOLT 02SCREW"},
      {"not (due = '2026-03-01')", "01WASHER 02BOLT"},  // unknown for no day: not picked
      {"due = NULL or qty <> NULL", ""},
      {"\tSTATUS = '5'\tOr\t\t\tstatus = '6'", "01BOLT 01NUT 02BOLT"},
      {"product = 'x'' or ''1''=''1'", ""},  // a quote inside a text stays in the text
      {"substr(product, 2, 3) = 'OLT'", "01BOLT 02BOLT"},
      {"substr(note, 3, 99) = 'ain'", "01NUT 02SCREW"},  // its trailing blanks do not count either
      {"substr(note, 11, 2) = ''", "01BOLT 01NUT 01WASHER 02BOLT 02SCREW"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DBFilter(h_, c.condition), 0) << c.condition << ": " << dbi_error_text();
    EXPECT_EQ(keys_read(h_), c.rows) << c.condition;
    EXPECT_EQ(keys_read(h_, true), c.rows) << c.condition << " (backwards)";
    if (server()) {
      const std::string rows = c.rows;
      const int expected = rows.empty() ? 0 : 1 + static_cast<int>(std::count(rows.begin(), rows.end(), ' '));
      EXPECT_EQ(DBCountRows(h_, c.condition), expected) << c.condition << ": " << dbi_error_text();
    }
  }
  // An exact read of a row the condition does not hold for misses it.
  ASSERT_EQ(DBFilter(h_, "status = '6'"), 0);
  StockRow r{};
  EXPECT_EQ(dbi_read(h_, readmode::exact, "01BOLT  ", 1, 0, &r, sizeof r), -2);
  EXPECT_EQ(dbi_read(h_, readmode::exact, "01NUT   ", 1, 0, &r, sizeof r), 0);
  // Another handle of the table is not filtered; an empty condition clears.
  const int other = dbi_open(path("sqlteststk.m").c_str(), 2, 0, 0);
  EXPECT_EQ(keys_read(other), "01BOLT 01NUT 01WASHER 02BOLT 02SCREW");
  EXPECT_EQ(DBFilter(h_, ""), 0);
  EXPECT_EQ(keys_read(h_), "01BOLT 01NUT 01WASHER 02BOLT 02SCREW");
}

TEST_P(SqlStatements, ATextThatIsNotASoundConditionIsRefusedAndKeepsTheLastOne) {
  ASSERT_EQ(DBFilter(h_, "status = '5'"), 0);
  const char* refused[] = {
      "stauts = '5'",                        // no such column
      "status = '5'; DROP TABLE sqltest_stock",
      "status = '5' -- and more",
      "status = 5",                          // a text against a number
      "qty = 'ten'",
      "due > '2026-02-30'",                  // no such day
      "due > 5",
      "qty like '1%'",
      "status = '5",                         // unended text
      "status",                              // a value, not a condition
      "qty + 1",
      "(status = '5' and)",
      "status = '5' or",
      "qty / 2 = 1",
      "cyclor_record = ''",
      "substr(qty, 1, 2) = '1'",           // a number has no characters
      "substr(product, 0, 2) = 'B'",
      "substr(product, 1.5, 2) = 'B'",
      "substr('BOLT', 1, 2) = 'BO'",
      "dmy_date(qty) < '2026-01-01'",     // a number holds no date text
      "dmy_date(note) < 'tomorrow'",
      "dmy_date('01/01/26') < '2026-01-01'",
      "dmy_date(note) = note",
      "sqltest_pick.item = 'BOLT'",        // a column of a table not asked
      "exists (select * from sqltest_pick where item = product)",  // the server's alone, and only to delete
  };
  for (const char* text : refused) {
    EXPECT_EQ(DBFilter(h_, text), -2) << text;
    EXPECT_NE(std::string(dbi_error_text()).find("refused"), std::string::npos) << dbi_error_text();
    if (server()) {
      EXPECT_EQ(DBCountRows(h_, text), -2) << text;
    }
  }
  EXPECT_EQ(keys_read(h_), "01BOLT 02BOLT");
  EXPECT_EQ(DBFilter(-1, "status = '5'"), -1);
  // A table no definition describes has no columns to name.
  ASSERT_EQ(dbi_create(path("plain.m").c_str(), 1, 20, 1, 1, 0, 6, 6, 4, 0, 0), 0);
  const int plain = dbi_open(path("plain.m").c_str(), 2, 0, 0);
  EXPECT_EQ(DBFilter(plain, "code = 'A'"), -1);
}

TEST_P(SqlStatements, SetBasedCallsRunOnTheServerOnly) {
  double sum = -1;
  if (!server()) {
    // A table file's callers count, sum and change row by row.
    EXPECT_EQ(DBCountRows(h_, "status = '5'"), -1);
    EXPECT_EQ(DBSumCol(h_, "status = '5'", "qty", &sum, 0), -1);
    EXPECT_EQ(DBUpdate(h_, 0, "qty = qty + 1", "status = '5'"), -1);
    EXPECT_EQ(DBDelete(h_, "status = '5'"), -1);
    EXPECT_EQ(keys_read(h_), "01BOLT 01NUT 01WASHER 02BOLT 02SCREW");
    EXPECT_EQ(row_of("01BOLT  ").qty, 10);
    return;
  }
  EXPECT_EQ(DBCountRows(h_, ""), 5);
  ASSERT_EQ(DBSumCol(h_, "warehouse = '01'", "qty", &sum, 0), 0);
  EXPECT_EQ(sum, 35);
  ASSERT_EQ(DBSumCol(h_, "", "price * qty", &sum, 2), 0);
  EXPECT_DOUBLE_EQ(sum, 12.5 + 50 - 40 + 0.88);  // 0.875 rounded to 2 decimals
  ASSERT_EQ(DBSumCol(h_, "status = 'Z'", "qty", &sum, 2), 0);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(DBSumCol(h_, "", "note", &sum, 2), -2);

  // Every value computed from the row as it was; texts blank-padded.
  ASSERT_EQ(DBUpdate(h_, 0, "qty = qty + 2.6, price=price*qty, due = '2026-12-31', note = 'done', bin = NULL",
                     "(warehouse='01') and (product='BOLT  ')"),
            -3);  // a null into a number: nothing changed
  EXPECT_EQ(row_of("01BOLT  ").qty, 10);
  ASSERT_EQ(DBUpdate(h_, 0, "qty = qty + 2.6, price=price*qty, due = '2026-12-31', note = 'done'",
                     "(warehouse='01') and (product='BOLT  ')"),
            0)
      << dbi_error_text();
  StockRow r = row_of("01BOLT  ");
  EXPECT_EQ(r.qty, 13);
  EXPECT_EQ(r.price, 12.5);
  EXPECT_EQ(r.due, day_from_dmy(31, 12, 2026));
  EXPECT_EQ(std::string(r.note, sizeof r.note), std::string("done     \0", 10));
  EXPECT_EQ(std::string(r.status, 2), std::string("5\0", 2));  // untouched
  // The typed columns follow the record: the server's SQL sees the change.
  EXPECT_EQ(DBCountRows(h_, "note = 'done' and qty = 13 and due = '2026-12-31'"), 1);
  // A key column changed moves the row in key order; a unique key taken is
  // -3 and changes nothing.
  ASSERT_EQ(DBUpdate(h_, -1, "product = 'ANCHOR'", "product = 'SCREW'"), 0) << dbi_error_text();
  EXPECT_EQ(keys_read(h_), "01BOLT 01NUT 01WASHER 02ANCHOR 02BOLT");
  EXPECT_EQ(DBUpdate(h_, 0, "product = 'BOLT'", "warehouse = '02'"), -3);
  EXPECT_EQ(keys_read(h_), "01BOLT 01NUT 01WASHER 02ANCHOR 02BOLT");
  const char* unfit[][2] = {{"note = 'far too long'", "status = '5'"}, {"bin = 40000", "status = '5'"},
                            {"qty = 3", ""}, {"qty = 'x'", "status = '5'"}, {"nothing = 1", "status = '5'"}};
  for (const auto& u : unfit) EXPECT_NE(DBUpdate(h_, 0, u[0], u[1]), 0) << u[0] << " where " << u[1];
  EXPECT_EQ(DBCountRows(h_, "status = '5' and bin = 3 and note <> 'far'"), 2);

  ASSERT_EQ(DBDelete(h_, "status in ('6', '7')"), 0) << dbi_error_text();
  EXPECT_EQ(keys_read(h_), "01BOLT 02ANCHOR 02BOLT");
  EXPECT_EQ(DBDelete(h_, ""), -2);  // never every row by an empty condition
  EXPECT_EQ(DBDelete(h_, "status = 'Z'"), 0);
  EXPECT_EQ(dbi_nrecords(h_), 3);
}

TEST_P(SqlStatements, SetBasedChangesGoWithTheRunTransactionAndStopAtARowHeldElsewhere) {
  if (!server()) GTEST_SKIP() << "the set-based calls run on the server only";
  dbi_close(h_, 0);
  Pipe to_parent, to_child;
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int h = dbi_open(path("sqlteststk.m").c_str(), 2, 0, 0);
    StockRow r{};
    to_parent.send(dbi_read(h, readmode::exact, "02BOLT  ", 1, lockflag::lock, &r, sizeof r) == 0 ? 'L' : 'x');
    to_child.receive();
    ::_exit(0);
  }
  ASSERT_EQ(to_parent.receive(), 'L');
  h_ = dbi_open(path("sqlteststk.m").c_str(), 2, 0, 0);
  // The rows before the held one are not changed either.
  EXPECT_EQ(DBUpdate(h_, 0, "qty = qty + 1", "product = 'BOLT'"), -8);
  EXPECT_EQ(DBDelete(h_, "product = 'BOLT'"), -8);
  EXPECT_EQ(row_of("01BOLT  ").qty, 10);
  EXPECT_EQ(dbi_nrecords(h_), 5);
  // Rows not held are changed; a roll-back takes the change back.
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(DBUpdate(h_, 0, "qty = qty + 1", "warehouse = '01'"), 0) << dbi_error_text();
  ASSERT_EQ(DBDelete(h_, "product = 'NUT'"), 0);
  EXPECT_EQ(row_of("01BOLT  ").qty, 11);
  EXPECT_EQ(dbi_nrecords(h_), 4);
  dbi_abortx();
  EXPECT_EQ(row_of("01BOLT  ").qty, 10);
  EXPECT_EQ(dbi_nrecords(h_), 5);
  // Committed, the rows it changed were the transaction's until then.
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(DBUpdate(h_, 0, "qty = qty + 1", "warehouse = '01'"), 0);
  to_child.send('q');
  ::waitpid(holder, nullptr, 0);
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(DBCountRows(h_, "warehouse = '01' and qty in (11, 1, 26)"), 3);
  // Its holder gone: the server lets the row go once it sees the session end.
  int freed = -8;
  for (int tries = 0; tries < 500 && (freed = DBUpdate(h_, 0, "qty = qty + 1", "product = 'BOLT'")) == -8; ++tries)
    ::usleep(10'000);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(row_of("02BOLT  ").qty, -3);
}

// A row read with lock, then deleted by a set-based change of the same
// process, is gone for the rewrite that follows (-2 at once, as on a row
// erased), and the rest of the transaction commits.
TEST_P(SqlStatements, ARowHeldAndDeletedBySetThenRewrittenIsMissing) {
  if (!server()) GTEST_SKIP() << "the set-based calls run on the server only";
  ASSERT_EQ(dbi_beginx(), 0);
  StockRow r{};
  ASSERT_EQ(dbi_read(h_, readmode::exact, "01NUT   ", 1, lockflag::lock, &r, sizeof r), 0) << dbi_error_text();
  ASSERT_EQ(DBDelete(h_, "product = 'NUT'"), 0) << dbi_error_text();
  r.qty = 99;
  EXPECT_EQ(dbi_rewrt(h_, &r, sizeof r, 0), -2);
  StockRow bolt = row_of("01BOLT  ");
  ASSERT_EQ(dbi_read(h_, readmode::exact, "01BOLT  ", 1, lockflag::lock, &bolt, sizeof bolt), 0);
  bolt.qty = 11;
  ASSERT_EQ(dbi_rewrt(h_, &bolt, sizeof bolt, 0), 0);
  EXPECT_EQ(dbi_commitx(), 0) << dbi_error_text();
  EXPECT_EQ(row_of("01BOLT  ").qty, 11);
  EXPECT_EQ(dbi_nrecords(h_), 4);
}

TEST_P(SqlStatements, ADeleteMayAskAnotherTableOnTheServer) {
  if (!server()) GTEST_SKIP() << "the set-based calls run on the server only";
  ASSERT_EQ(dictionary::create_table("sqltest_pick", path("sqltestpck.m").c_str()), 0) << dbi_error_text();
  const int picks = dbi_open(path("sqltestpck.m").c_str(), 2, 0, 0);
  ASSERT_GE(picks, 0);
  const PickRow rows[] = {{"01", "BOLT", "x"}, {"02", "SCREW", "NUT"}, {"03", "NUT", ""}};
  for (const PickRow& r : rows) ASSERT_EQ(dbi_write(picks, &r, sizeof r, 0), 0) << dbi_error_text();
  // Inside EXISTS a name is the asked table's first ("product" there),
  // else the statement's own; "table.column" says which.
  const char* refused[] = {
      "not exists (select * from sqltest_pick where site = warehouse and exists (select * from sqltest_pick where "
      "item = 'x'))",
      "not exists (select * from sqltest_nothing where item = product)",
      "not exists (select item from sqltest_pick where item = product)",
      "not exists (select * from sqltest_pick where nothing = product)",
      "not exists (select * from sqltest_pick where site = warehouse",
      "not exists (select * from sqltest_pick where site = warehouse) or note = 'x'; drop table sqltest_pick",
  };
  for (const char* text : refused) EXPECT_EQ(DBDelete(h_, text), -2) << text;
  EXPECT_EQ(DBUpdate(h_, 0, "qty = 0", "exists (select * from sqltest_pick where item = product)"), -2);
  EXPECT_EQ(dbi_nrecords(h_), 5);
  ASSERT_EQ(DBDelete(h_, "not exists (select * from sqltest_pick where site = warehouse and "
                         "sqltest_pick.item = sqltest_stock.product)"),
            0)
      << dbi_error_text();
  EXPECT_EQ(keys_read(h_), "01BOLT 02SCREW");
  // The asked table's own "product" column, not the stock line's.
  ASSERT_EQ(DBDelete(h_, "exists (select * from sqltest_pick where product = 'NUT' and site = warehouse)"), 0);
  EXPECT_EQ(keys_read(h_), "01BOLT");
  EXPECT_EQ(dbi_nrecords(picks), 3);
}

// A date text's day is what the date texts are read as everywhere, on both
// stores and in the server's SQL alike: blank and no date are null. The
// text itself compares as the record holds it, on the server too.
TEST_P(SqlStatements, ADateTextComparesByItsDayAndIsNullWhenNoDate) {
  ASSERT_EQ(dictionary::create_table("sqltest_expiry", path("sqltestexp.m").c_str()), 0) << dbi_error_text();
  const int texts = dbi_open(path("sqltestexp.m").c_str(), 2, 0, 0);
  ASSERT_GE(texts, 0);
  const ExpiryRow rows[] = {
      {"a", "31/05/25"}, {"b", " 1/6/25 "}, {"c", "29/02/24"}, {"d", "29/02/25"}, {"e", ""},
      {"f", "  /  /  "}, {"g", "1/1/2025"}, {"h", "1/1/205"},  {"i", "32/01/25"}, {"j", "00/01/25"},
      {"k", "1/13/25"},  {"l", "ab/01/25"}, {"m", "01/01/49"}, {"n", "01/01/50"}, {"o", "31/12/99"},
      {"p", "1/1/1899"}, {"q", "5/5/5"},    {"r", "1/1/25x"},  {"s", "1-1-25"},
  };
  for (const ExpiryRow& r : rows) ASSERT_EQ(dbi_write(texts, &r, sizeof r, 0), 0) << dbi_error_text();
  struct Case {
    const char* condition;
    const char* names;
  } cases[] = {
      {"dmy_date(expiry) <= '2025-05-31'", "a c g n o q"},
      {"dmy_date(expiry) is null", "d e f h i j k l p r s"},
      {"dmy_date(expiry) = '2049-01-01' or DMY_DATE(expiry) = '1950-01-01'", "m n"},
      {"not (dmy_date(expiry) > '2000-01-01')", "n o"},  // unknown for no date: not picked
      {"dmy_date(expiry) > dmy_date(name)", ""},
      {"name in ('a', 'e') and not dmy_date(expiry) is null", "a"},
      {"expiry = '31/05/25' or expiry = ''", "a e"},
      {"expiry like '%/25' and substr(expiry, 1, 2) <> '29'", "a b i j k l"},
      {"expiry >= '5'", "l q"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(DBFilter(texts, c.condition), 0) << c.condition << ": " << dbi_error_text();
    std::string names;
    ExpiryRow r{};
    for (int status = dbi_read(texts, readmode::first, "", 1, 0, &r, sizeof r); status == 0;
         status = dbi_read(texts, readmode::next, "", 1, 0, &r, sizeof r))
      names += (names.empty() ? "" : " ") + std::string(r.name);
    EXPECT_EQ(names, c.names) << c.condition;
    if (server()) {
      const int expected = names.empty() ? 0 : 1 + static_cast<int>(std::count(names.begin(), names.end(), ' '));
      EXPECT_EQ(DBCountRows(texts, c.condition), expected) << c.condition << ": " << dbi_error_text();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, SqlStatements, ::testing::Values(Kind::file, Kind::server), stores::kind_name);

}  // namespace

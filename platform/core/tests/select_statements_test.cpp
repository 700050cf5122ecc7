// Statements over described table files: columns decoded as the row
// readers decode them, values bound, rows in key order, what is refused.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/select_statements.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

// code: text 0-5 (key 1, unique); qty: 32-bit 6-9 (key 2, duplicates);
// price: double 10-17.
constexpr int kSelectStmtRow = 18;

std::string select_stmt_row(const char* code, std::int32_t qty, double price) {
  std::string r(kSelectStmtRow, '\0');
  std::memcpy(r.data(), code, std::strlen(code));
  std::memcpy(r.data() + 6, &qty, sizeof qty);
  std::memcpy(r.data() + 10, &price, sizeof price);
  return r;
}

class SelectStatements : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    stock_ = make_table("st.m");
    for (const std::string& r : {select_stmt_row("B2    ", 7, 1.5), select_stmt_row("A1    ", 7, 2.25),
                                 select_stmt_row("C3", -1, 0.5)}) {
      ASSERT_EQ(dbi_write(stock_.handle, r.data(), kSelectStmtRow, 1), 0);
    }
    ASSERT_EQ(DBAllocStmt(&statement_), 0);
  }
  void TearDown() override {
    DBFreeResults(statement_);
    StorageTest::TearDown();
  }
  DbTable make_table(const std::string& file) {
    DbTable t;
    t.name = file;
    t.path = path(file);
    t.record_length = kSelectStmtRow;
    t.columns = {{"code", 1, 0, 6}, {"qty", 3, 6, 4}, {"price", 5, 10, 8}, {"bad name", 3, 6, 4}};
    EXPECT_EQ(dbi_create(t.path.c_str(), 0, kSelectStmtRow, -1, 1, 0, 6, 6, 4, 0, 0), 0);
    t.handle = dbi_open(t.path.c_str(), 1, 0, 0);
    EXPECT_GE(t.handle, 0);
    return t;
  }
  std::string name_of(const DbTable& t) {
    const char* name = DBStatementTable(statement_, t.handle, &t);
    return name ? name : "";
  }
  // The rows of a prepared and bound statement: code, qty and price, or
  // "null" for a null column.
  std::vector<std::string> rows() {
    EXPECT_EQ(DBExecute(statement_), 0) << dbi_error_text();
    const DbColumn* columns = stock_.columns.data();
    char code[16], qty[16], price[16];
    int indicators[3] = {};
    EXPECT_EQ(DBBindCol(statement_, 1, 6, &columns[0], code, &indicators[0]), 0);
    EXPECT_EQ(DBBindCol(statement_, 2, 6, &columns[1], qty, &indicators[1]), 0);
    EXPECT_EQ(DBBindCol(statement_, 3, 6, &columns[2], price, &indicators[2]), 0);
    std::vector<std::string> found;
    int status = 0;
    while ((status = DBFetchResults(statement_)) == 0) {
      std::int32_t n = 0;
      double d = 0;
      std::memcpy(&n, qty, sizeof n);
      std::memcpy(&d, price, sizeof d);
      std::string row = "[" + std::string(code) + "]";
      row += indicators[1] == -7 ? " null" : " " + std::to_string(n);
      row += indicators[2] == -7 ? " null" : " " + std::to_string(d);
      found.push_back(row);
    }
    EXPECT_EQ(status, 1) << dbi_error_text();
    return found;
  }
  DbTable stock_;
  void* statement_ = nullptr;
};

TEST_F(SelectStatements, SelectsDecodedColumnsWithBoundValuesInKeyOrder) {
  const std::string stock = name_of(stock_);
  ASSERT_EQ(stock, "\"v1\"") << dbi_error_text();
  EXPECT_EQ(name_of(stock_), stock);  // one view per table file
  struct {
    const char* where;
    const char* text;  // bound as the first value
    std::vector<std::string> printed;
  } cases[] = {
      // Texts compare with their trailing blanks ignored; every row in the
      // order of key 2's bytes (as keyed reads give them: -1 after 7), equal
      // keys in the order written.
      {"a.\"code\" = ?", "A1", {"[A1    ] 7 2.250000"}},
      {"a.\"code\" >= ?", "", {"[B2    ] 7 1.500000", "[A1    ] 7 2.250000", "[C3] -1 0.500000"}},
      {"a.\"code\" = ?", "A1' or 'a'='a", {}},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("select a.\"code\", a.\"qty\", a.\"price\" from ") + stock + " a where " +
                             c.where + " order by a.\"cyclor_k2\", a.\"cyclor_seq\"";
    ASSERT_EQ(DBPrepare(statement_, text.c_str()), 0) << dbi_error_text();
    ASSERT_EQ(DBBindText(statement_, 1, c.text), 0);
    EXPECT_EQ(rows(), c.printed) << c.where << " " << c.text;
  }
  // Numbers bound by type; a division of integers is not an integer one.
  ASSERT_EQ(DBPrepare(statement_, ("select a.\"code\", a.\"qty\", a.\"price\" from " + stock +
                                   " a where a.\"qty\" * 1.0 / ? > ? and a.\"price\" < ?").c_str()),
            0);
  ASSERT_EQ(DBBindInteger(statement_, 1, 2), 0);
  ASSERT_EQ(DBBindReal(statement_, 2, 3.4), 0);
  ASSERT_EQ(DBBindReal(statement_, 3, 2.0), 0);
  EXPECT_EQ(rows(), std::vector<std::string>{"[B2    ] 7 1.500000"});
}

TEST_F(SelectStatements, AnOuterRowWithoutMatchHasNullColumns) {
  const DbTable other = make_table("other.m");
  const std::string text = "select a.\"code\", b.\"qty\", b.\"price\" from " + name_of(stock_) +
                           " a left outer join " + name_of(other) +
                           " b on (a.\"code\" = b.\"code\") where a.\"qty\" < 0";
  // The statement reads on once the handles are closed.
  EXPECT_EQ(dbi_close(other.handle, 0), 0);
  EXPECT_EQ(dbi_close(stock_.handle, 0), 0);
  ASSERT_EQ(DBPrepare(statement_, text.c_str()), 0) << dbi_error_text();
  EXPECT_EQ(rows(), std::vector<std::string>{"[C3] null null"});
}

TEST_F(SelectStatements, RefusesWhatIsNoSingleSelect) {
  const std::string stock = name_of(stock_);
  for (const std::string& text : {"select a.\"code\" from " + stock + " a; select 1",
                                  "delete from " + stock, std::string("attach database 'x' as y"),
                                  "select a.\"bad name\" from " + stock + " a"}) {
    EXPECT_EQ(DBPrepare(statement_, text.c_str()), -1) << text;
    EXPECT_STRNE(dbi_error_text(), "") << text;
  }
  EXPECT_EQ(DBBindText(statement_, 1, "x"), -1);  // nothing prepared
  EXPECT_EQ(DBExecute(statement_), -1);
}

TEST_F(SelectStatements, TablesItCannotReadAreRefused) {
  // A table with changes of this run not yet committed: the statement
  // would not see them.
  const DbTable other = make_table("other.m");
  ASSERT_EQ(dbi_beginx(), 0);
  ASSERT_EQ(dbi_write(other.handle, select_stmt_row("D4", 1, 1).data(), kSelectStmtRow, 1), 0);
  EXPECT_EQ(name_of(other), "");
  EXPECT_NE(std::string(dbi_error_text()).find("not yet committed"), std::string::npos) << dbi_error_text();
  dbi_abortx();
  // Nor one read in the run transaction's snapshot.
  ASSERT_EQ(dbi_beginx(), 0);
  std::string row(kSelectStmtRow, '\0');
  ASSERT_EQ(dbi_read(stock_.handle, 5, "", 1, 0, row.data(), kSelectStmtRow), 0);
  EXPECT_EQ(name_of(stock_), "");
  EXPECT_NE(std::string(dbi_error_text()).find("snapshot"), std::string::npos) << dbi_error_text();
  dbi_abortx();
  EXPECT_EQ(name_of(other), "\"v1\"");
  // The tables of one company are one database the statement attaches: as
  // many as it names are read.
  std::vector<DbTable> more;
  for (int i = 0; i < 12; ++i) {
    more.push_back(make_table("t" + std::to_string(i) + ".m"));
    EXPECT_NE(name_of(more.back()), "") << dbi_error_text();
  }
  EXPECT_EQ(DBIsStatementTablefd(stock_.handle), 1);
  EXPECT_EQ(DBIsStatementTablefd(-1), 0);
}

TEST_F(SelectStatements, TraceShowsTextsAndKindsNeverValues) {
  const std::string trace = path("trace");
  setenv("CYCLOR_SQL_TRACE", trace.c_str(), 1);
  const std::string text = "select a.\"code\", a.\"qty\", a.\"price\" from " + name_of(stock_) +
                           " a where a.\"code\" = ? and a.\"qty\" = ?";
  ASSERT_EQ(DBPrepare(statement_, text.c_str()), 0);
  ASSERT_EQ(DBBindText(statement_, 1, "secret"), 0);
  ASSERT_EQ(DBBindInteger(statement_, 2, 4242), 0);
  unsetenv("CYCLOR_SQL_TRACE");
  std::stringstream written;
  written << std::ifstream(trace).rdbuf();
  EXPECT_EQ(written.str(), "prepare: " + text + "\nbind 1: text\nbind 2: integer\n");
}

}  // namespace

// makeco --convert: a company kept in the earlier form (each table its own
// SQLite file) refused by the programs with the advice, then moved into one
// company database with every row and row number kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/core/storage/dbi.h"
#include "tools/fixture.h"
#include "tools/program_run.h"
#include "tools/temp_dir.h"

namespace fs = std::filesystem;

namespace {

fixture::ToolRun run_makeco(const std::string& arguments) {
  return fixture::run_tool(std::string(MAKECO_PROGRAM) + " " + arguments);
}

void run_sql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
}

struct CatalogTable {
  std::string name;
  std::int64_t id;
  int record_length;
  std::string dictionary_name, keys;
  int key_count;
};

std::vector<CatalogTable> tables_of(sqlite3* db) {
  std::vector<CatalogTable> tables;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, id, record_length, dictionary_name, keys FROM cyclor_tables ORDER BY name", -1,
                     &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    CatalogTable t{reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int64(st, 1),
            sqlite3_column_int(st, 2), reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
            reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), 0};
    tables.push_back(t);
  }
  sqlite3_finalize(st);
  for (CatalogTable& t : tables) {
    sqlite3_prepare_v2(db, ("SELECT count(*) FROM pragma_table_info('t" + std::to_string(t.id) + "')").c_str(), -1,
                       &st, nullptr);
    sqlite3_step(st);
    t.key_count = sqlite3_column_int(st, 0) - 2;  // seq and record, then the keys
    sqlite3_finalize(st);
  }
  return tables;
}

// Every table's rows by name: its row numbers and records.
std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> rows_of(const std::string& database) {
  std::map<std::string, std::vector<std::pair<std::int64_t, std::string>>> rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (const CatalogTable& t : tables_of(db)) {
    auto& of = rows[t.name];
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("SELECT seq, record FROM t" + std::to_string(t.id) + " ORDER BY seq").c_str(), -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      of.emplace_back(sqlite3_column_int64(st, 0),
                      std::string(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return rows;
}

// The company of `from` written in the earlier form under `to`: each table
// a file at its path holding its layout (cyclor_layout) and its rows.
void write_earlier_form(const std::string& from, const std::string& to) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((from + "/company.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  for (const CatalogTable& t : tables_of(db)) {
    const fs::path file = fs::path(to) / t.name;
    fs::create_directories(file.parent_path());
    sqlite3* out = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &out), SQLITE_OK);
    std::string keys, columns;
    for (int k = 1; k <= t.key_count; ++k) {
      keys += ", k" + std::to_string(k);
      columns += ", k" + std::to_string(k) + " BLOB";
    }
    run_sql(out, "CREATE TABLE cyclor_layout(id INTEGER PRIMARY KEY, format INTEGER, record_length INTEGER, "
              "dictionary_name TEXT, keys TEXT)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(out, "INSERT INTO cyclor_layout VALUES (1, 1, ?1, ?2, ?3)", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, t.record_length);
    sqlite3_bind_text(st, 2, t.dictionary_name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, t.keys.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    run_sql(out, "CREATE TABLE rows(seq INTEGER PRIMARY KEY AUTOINCREMENT, record BLOB" + columns + ")");
    run_sql(out, "ATTACH DATABASE '" + from + "/company.db' AS new");
    run_sql(out, "INSERT INTO rows(seq, record" + keys + ") SELECT seq, record" + keys + " FROM new.t" +
                  std::to_string(t.id));
    run_sql(out, "DETACH DATABASE new");
    sqlite3_close(out);
    std::ofstream(file.string() + "-lock");
  }
  sqlite3_close(db);
}

constexpr const char* kConvertFixture =
    "system SLFILESDD \"sl/\"\n"
    "table slcust.m\nrow\ncustomer \"C1\"\nrow\ncustomer \"C2\"\nrow\ncustomer \"C3\"\n";

TEST(CompanyConvert, AnEarlierCompanyIsRefusedThenConvertedWithEveryRow) {
  const fixture::TempDir scratch("convert");
  std::ofstream(scratch.file("company.fix")) << kConvertFixture;
  ASSERT_EQ(run_makeco(scratch.file("company.fix") + " " + scratch.file("new")).status, 0);
  const std::string earlier = scratch.file("earlier");
  write_earlier_form(scratch.file("new"), earlier);
  ASSERT_FALSE(HasFailure());

  // A program meeting the earlier form is told how to convert it, and nothing is made.
  EXPECT_LT(dbi_open((earlier + "/sysdir.m").c_str(), 0, 0, 0), 0);
  EXPECT_EQ(*Geterrcode(), -9);
  EXPECT_NE(std::string(dbi_error_text()).find("makeco --convert"), std::string::npos) << dbi_error_text();
  EXPECT_FALSE(fs::exists(earlier + "/company.db"));

  const fixture::ToolRun converted = run_makeco("--convert " + earlier);
  ASSERT_EQ(converted.status, 0) << converted.output;
  EXPECT_NE(converted.output.find("company converted"), std::string::npos) << converted.output;
  EXPECT_EQ(rows_of(earlier + "/company.db"), rows_of(scratch.file("new") + "/company.db"));
  // The earlier files are set aside, not removed, and the company opens.
  EXPECT_FALSE(fs::exists(earlier + "/sl/slcust.m"));
  EXPECT_TRUE(fs::exists(earlier + "/table-files-before-conversion/sl/slcust.m"));
  const int h = dbi_open((earlier + "/sl/slcust.m").c_str(), 0, 0, 0);
  EXPECT_GE(h, 0) << dbi_error_text();
  dbi_close(-1, 0);

  const fixture::ToolRun again = run_makeco("--convert " + earlier);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.output.find("has its company database already"), std::string::npos) << again.output;
}

// A run of the earlier form that ended inside its transaction left its
// journal: converting then would keep half a document, so nothing is made.
TEST(CompanyConvert, AJournalOfARunThatEndedRefusesTheConversion) {
  const fixture::TempDir scratch("convert_journal");
  std::ofstream(scratch.file("company.fix")) << kConvertFixture;
  ASSERT_EQ(run_makeco(scratch.file("company.fix") + " " + scratch.file("new")).status, 0);
  const std::string earlier = scratch.file("earlier");
  write_earlier_form(scratch.file("new"), earlier);
  fs::create_directories(earlier + "/journal");
  std::ofstream(earlier + "/journal/run.jnl") << "an entry";
  const fixture::ToolRun refused = run_makeco("--convert " + earlier);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find("ended inside its transaction"), std::string::npos) << refused.output;
  EXPECT_FALSE(fs::exists(earlier + "/company.db"));
  EXPECT_TRUE(fs::exists(earlier + "/sl/slcust.m"));
}

}  // namespace

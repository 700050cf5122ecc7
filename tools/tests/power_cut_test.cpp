// The power-cut tool: a program that commits numbered transactions, cut
// after each of its writes and syncs in turn, keeps every transaction it
// reported done, whole, in a sound database; with its commits unsynced the
// tool catches one reported done and lost.
#include <sqlite3.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tools/power_cut.h"
#include "tools/temp_dir.h"

namespace {

constexpr int kPowerCutTransactions = 6;

// A fresh database in WAL mode with the table the program fills.
void make_numbered_database(const std::string& database) {
  std::filesystem::remove(database);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode = WAL; CREATE TABLE numbered_rows(txn INTEGER, part INTEGER, "
                         "filler TEXT, PRIMARY KEY(txn, part))",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

struct NumberedRun {
  std::string database, report;
  fixture::PowerCutCommand command;
};

NumberedRun numbered_commits_run(const fixture::TempDir& scratch, const std::string& synchronous) {
  NumberedRun run;
  run.database = scratch.file("numbered.db");
  run.report = scratch.file("done.txt");
  run.command.program = POWER_CUT_COMMITS_PROGRAM;
  run.command.arguments = {run.database, run.report, std::to_string(kPowerCutTransactions), synchronous};
  run.command.working_directory = scratch.path();
  return run;
}

fixture::PowerCutRun run_numbered_commits(const NumberedRun& run, fixture::PowerCut cut) {
  make_numbered_database(run.database);
  std::filesystem::remove(run.report);
  return fixture::run_with_power_cut(run.command, cut);
}

std::set<int> numbers_reported(const std::string& report) {
  std::set<int> numbers;
  std::ifstream in(report);
  for (int number = 0; in >> number;) numbers.insert(number);
  return numbers;
}

// What a fresh connection finds: each transaction's rows counted, and
// whether the database is sound.
struct NumberedSurvivors {
  bool sound = false;
  std::map<int, int> rows_of;
};

NumberedSurvivors numbered_survivors(const std::string& database) {
  NumberedSurvivors found;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      found.sound = std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT txn, count(*) FROM numbered_rows GROUP BY txn", -1, &rows, nullptr) ==
        SQLITE_OK)
      while (sqlite3_step(rows) == SQLITE_ROW) found.rows_of[sqlite3_column_int(rows, 0)] = sqlite3_column_int(rows, 1);
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return found;
}

// Every transaction reported done is there, none is there in part, and
// what is there is 1..k with k at most the one in flight at the cut.
void expect_reported_transactions_whole(const NumberedRun& run, const std::string& where) {
  const std::set<int> reported = numbers_reported(run.report);
  const NumberedSurvivors found = numbered_survivors(run.database);
  EXPECT_TRUE(found.sound) << where;
  const int last_reported = reported.empty() ? 0 : *reported.rbegin();
  int expected_number = 1;
  for (const auto& [number, rows] : found.rows_of) {
    EXPECT_EQ(number, expected_number++) << where << ": a transaction missing before " << number;
    EXPECT_EQ(rows, 3) << where << ": transaction " << number << " is there in part";
  }
  const int last_found = found.rows_of.empty() ? 0 : found.rows_of.rbegin()->first;
  EXPECT_GE(last_found, last_reported) << where << ": a transaction reported done is lost";
  EXPECT_LE(last_found, last_reported + 1) << where;
}

TEST(PowerCut, CountsAWholeRunAndCutsItAtTheChosenOperation) {
  const fixture::TempDir scratch("power-cut-count");
  const NumberedRun run = numbered_commits_run(scratch, "FULL");
  const fixture::PowerCutRun whole = run_numbered_commits(run, fixture::PowerCut{});
  ASSERT_EQ(whole.status, 0) << whole.output;
  EXPECT_FALSE(whole.cut);
  EXPECT_EQ(numbers_reported(run.report).size(), static_cast<std::size_t>(kPowerCutTransactions));
  // Each commit writes its frames and syncs the WAL, at least.
  EXPECT_GE(whole.operations, 2 * kPowerCutTransactions);

  const fixture::PowerCutRun cut = run_numbered_commits(run, fixture::PowerCut{whole.operations / 2, 7});
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.status, 137);
  EXPECT_EQ(cut.operations, whole.operations / 2);
  EXPECT_LT(numbers_reported(run.report).size(), static_cast<std::size_t>(kPowerCutTransactions));

  const fixture::PowerCutRun past = run_numbered_commits(run, fixture::PowerCut{whole.operations + 1, 7});
  EXPECT_FALSE(past.cut);
  EXPECT_EQ(past.status, 0);
  EXPECT_EQ(past.operations, whole.operations);
}

// A test that asks for a cut never passes because none could be made.
TEST(PowerCut, ASettingThatCannotBeReadRunsNothing) {
  const fixture::TempDir scratch("power-cut-setting");
  const NumberedRun run = numbered_commits_run(scratch, "FULL");
  make_numbered_database(run.database);
  for (const char* setting : {"12", "x:1", "3:", "3:1:/no/such/folder/log"}) {
    const std::string line = std::string("CYCLOR_POWER_CUT='") + setting + "' LD_PRELOAD='" POWER_CUT_LIBRARY "' '" +
                             run.command.program + "' '" + run.database + "' '" + run.report + "' 1 FULL 2>/dev/null";
    const int raw = std::system(line.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 125) << setting;
  }
  EXPECT_FALSE(std::filesystem::exists(run.report));
}

TEST(PowerCut, SyncedCommitsSurviveACutAtEveryWriteAndSync) {
  const fixture::TempDir scratch("power-cut-full");
  const NumberedRun run = numbered_commits_run(scratch, "FULL");
  const long operations = run_numbered_commits(run, fixture::PowerCut{}).operations;
  ASSERT_GT(operations, 0);
  for (unsigned long long seed : {1ull, 2ull, 3ull}) {
    for (long at = 1; at <= operations; ++at) {
      const fixture::PowerCutRun cut = run_numbered_commits(run, fixture::PowerCut{at, seed});
      const std::string where = "cut at " + std::to_string(at) + ", seed " + std::to_string(seed);
      ASSERT_TRUE(cut.cut) << where << ": " << cut.output;
      expect_reported_transactions_whole(run, where);
    }
  }
}

// The tool bites: commits that are not synced before they are reported
// (synchronous OFF, or NORMAL in WAL mode) lose one at some cut.
TEST(PowerCut, UnsyncedCommitsLoseATransactionReportedDone) {
  for (const char* synchronous : {"OFF", "NORMAL"}) {
    const fixture::TempDir scratch("power-cut-unsynced");
    const NumberedRun run = numbered_commits_run(scratch, synchronous);
    const long operations = run_numbered_commits(run, fixture::PowerCut{}).operations;
    bool lost = false;
    for (long at = 1; at <= operations && !lost; ++at) {
      ASSERT_TRUE(run_numbered_commits(run, fixture::PowerCut{at, 1}).cut) << synchronous << " at " << at;
      const std::set<int> reported = numbers_reported(run.report);
      const NumberedSurvivors found = numbered_survivors(run.database);
      for (int number : reported) lost = lost || !found.rows_of.contains(number);
    }
    EXPECT_TRUE(lost) << synchronous;
  }
}

}  // namespace

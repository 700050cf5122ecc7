// The psql walk-through of docs/postgresql.md ("Reading the tables with
// psql") run on the demonstration company on a server after the
// order-to-cash cycle: each query of the page, run by psql as a person runs
// it, shows what the page shows under it, so the page cannot drift.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/fixture.h"
#include "tools/pg_cluster.h"
#include "tools/program_run.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

// The page's section: each query (a block marked sql) and the output
// shown in the plain block after it.
std::vector<std::pair<std::string, std::string>> walkthrough_queries() {
  std::stringstream page;
  page << std::ifstream(CYCLOR_SOURCE_DIR "/docs/postgresql.md").rdbuf();
  std::vector<std::pair<std::string, std::string>> queries;
  std::string line, block, kind, query;
  bool in_section = false, in_block = false;
  while (std::getline(page, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Reading the tables with psql";
    if (!in_section) continue;
    if (line.rfind("```", 0) == 0) {
      if (!in_block) {
        kind = line.substr(3);
        block.clear();
      } else if (kind == "sql") {
        query = block;
      } else if (!query.empty()) {
        queries.emplace_back(query, block);
        query.clear();
      }
      in_block = !in_block;
      continue;
    }
    if (in_block) block += line + "\n";
  }
  return queries;
}

// A text without the blanks that end its lines and the empty lines that
// end it, which a page does not keep.
std::string without_trailing_blanks(const std::string& text) {
  std::stringstream lines(text);
  std::string line, kept, empty;
  while (std::getline(lines, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) {
      empty += "\n";
      continue;
    }
    kept += empty + line + "\n";
    empty.clear();
  }
  return kept;
}

// psql of the server's programs, else of the path.
std::string psql_program() {
  if (const char* given = std::getenv("CYCLOR_PG_BIN"); given && *given) return std::string(given) + "/psql";
  std::string newest;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(entry.path() / "bin" / "psql") && entry.path().string() > newest)
      newest = entry.path().string();
  return newest.empty() ? "psql" : newest + "/bin/psql";
}

// What psql prints for a query on a connection (its errors too).
std::string psql_shows(const fixture::TestCompany& company, const std::string& connection, const std::string& sql) {
  std::ofstream(company.file("psql-connection.txt")) << connection;
  std::ofstream(company.file("psql-query.sql")) << sql;
  const std::string line = "cd '" + company.path() + "' && '" + psql_program() +
                           "' -X -q -P pager=off -d \"$(cat psql-connection.txt)\" -f psql-query.sql"
                           " >psql-output.txt 2>&1 </dev/null";
  const int raw = std::system(line.c_str());
  std::stringstream shown;
  shown << std::ifstream(company.file("psql-output.txt")).rdbuf();
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) ADD_FAILURE() << "psql failed: " << shown.str();
  return shown.str();
}

TEST(PsqlWalkThrough, EachQueryOfThePageShowsWhatThePageShows) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  const std::string server = cluster->new_schema();
  fixture::TestCompany company(fixture::demo_company_text(), "psql-walk", server);
  for (const auto& [command, keys] : std::vector<std::pair<std::string, std::string>>{
           {"op:order_entry \"\"", "order_entry"},
           {"op:op_pick_list", "pick_list"},
           {"op:despatch_confirm", "despatch_whole"},
           {"op:invoice_entry I", "invoice_entry"}}) {
    const fixture::ProgramRun run = fixture::run_suite(
        company.path(), command, fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/cycle/" + keys + ".keys"),
        "CYCLOR_NOW='2025-01-31 10:00:00'");
    ASSERT_EQ(run.status, 0) << command << run.output << run.capture;
  }
  const auto queries = walkthrough_queries();
  ASSERT_GE(queries.size(), 3u) << "the page's walk-through has lost its queries";
  for (const auto& [sql, shown] : queries)
    EXPECT_EQ(without_trailing_blanks(psql_shows(company, server, sql)), without_trailing_blanks(shown)) << sql;
}

}  // namespace

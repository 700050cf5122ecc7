// The pgcopy tool: the demo company to a private PostgreSQL server and back,
// row for row, readable there under the dictionary's names; and makeco
// making it there.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/pg_cluster.h"
#include "tools/table_rows.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace {

struct PgcopyResult {
  int status;
  std::string output;
};

PgcopyResult run_pgcopy(const std::string& command_line) {
  PgcopyResult r{-1, ""};
  FILE* p = ::popen((command_line + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string first_value(const std::string& connection, const std::string& sql) {
  PGconn* conn = PQconnectdb(connection.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  std::string value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0)
                                                                                : PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
  return value;
}

TEST(Pgcopy, TheDemoCompanyGoesToTheServerAndBackRowForRow) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  const fixture::TempDir scratch("pgcopy");
  const std::string company = scratch.file("demo");
  const std::string pgcopy = PGCOPY_PROGRAM;
  PgcopyResult made = run_pgcopy(std::string(MAKECO_PROGRAM) + " " + CYCLOR_SOURCE_DIR + "/tools/demo/demo_company.fix " + company);
  ASSERT_EQ(made.status, 0) << made.output;

  EXPECT_EQ(run_pgcopy(pgcopy + " to " + company).status, 1);  // no server named yet
  const std::string connection = cluster->new_schema();
  std::ofstream(company + "/postgresql") << connection << "\n";
  ASSERT_EQ(::chmod((company + "/postgresql").c_str(), 0600), 0);

  const std::vector<std::string> tables{"op/ophead.m", "op/opdet.m", "sl/slcust.m", "st/stock.m"};
  std::vector<std::string> before;
  for (const auto& t : tables) before.push_back(fixture::table_rows_text(company + "/" + t));
  PgcopyResult to = run_pgcopy(pgcopy + " to " + company);
  ASSERT_EQ(to.status, 0) << to.output;

  // Headers and lines as columns with their dictionary names.
  EXPECT_EQ(first_value(connection, "SELECT string_agg(rtrim(order_no), ',' ORDER BY order_no) FROM sop_order_header"),
            "STD001,STD002");
  EXPECT_EQ(first_value(connection, "SELECT count(DISTINCT rtrim(order_no)) FROM sop_order_detail"), "2");

  for (const auto& t : tables) {
    std::filesystem::remove(company + "/" + t);
    std::filesystem::remove(company + "/" + t + "-lock");
  }
  PgcopyResult back = run_pgcopy(pgcopy + " back " + company);
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_EQ(back.output, to.output);  // as many tables and rows each way
  for (std::size_t n = 0; n < tables.size(); ++n)
    EXPECT_EQ(fixture::table_rows_text(company + "/" + tables[n]), before[n]) << tables[n];

  // makeco makes the same company on the server straight away: no table
  // files, the same rows there; a server it cannot reach leaves nothing.
  const std::string on_server = scratch.file("demo-server"), server = cluster->new_schema();
  const std::string fix = std::string(CYCLOR_SOURCE_DIR) + "/tools/demo/demo_company.fix ";
  made = run_pgcopy(std::string(MAKECO_PROGRAM) + " --postgresql \"" + server + "\" " + fix + on_server);
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(std::filesystem::exists(on_server + "/postgresql"));
  EXPECT_FALSE(std::filesystem::exists(on_server + "/company.db"));
  EXPECT_EQ(first_value(server, "SELECT string_agg(rtrim(order_no), ',' ORDER BY order_no) FROM sop_order_header"),
            "STD001,STD002");
  ASSERT_EQ(run_pgcopy(pgcopy + " back " + on_server).status, 0);
  for (std::size_t n = 0; n < tables.size(); ++n)
    EXPECT_EQ(fixture::table_rows_text(on_server + "/" + tables[n]), before[n]) << tables[n];
  const std::string nowhere = scratch.file("demo-nowhere");
  made = run_pgcopy(std::string(MAKECO_PROGRAM) + " --postgresql 'host=" + scratch.file("no-socket") + "' " + fix + nowhere);
  EXPECT_EQ(made.status, 1) << made.output;
  EXPECT_NE(made.output.find("cannot make the company on the server"), std::string::npos) << made.output;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace

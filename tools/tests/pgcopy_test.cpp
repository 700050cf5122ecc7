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
#include "tools/program_run.h"
#include "tools/table_rows.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace {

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
  fixture::ToolRun made = fixture::run_tool(std::string(MAKECO_PROGRAM) + " " + CYCLOR_SOURCE_DIR + "/tools/demo/demo_company.fix " + company);
  ASSERT_EQ(made.status, 0) << made.output;

  EXPECT_EQ(fixture::run_tool(pgcopy + " to " + company).status, 1);  // no server named yet
  const std::string connection = cluster->new_schema();
  std::ofstream(company + "/postgresql") << connection << "\n";
  ASSERT_EQ(::chmod((company + "/postgresql").c_str(), 0600), 0);

  const std::vector<std::string> tables{"op/ophead.m", "op/opdet.m", "sl/slcust.m", "st/stock.m"};
  std::vector<std::string> before;
  for (const auto& t : tables) before.push_back(fixture::table_rows_text(company + "/" + t));
  fixture::ToolRun to = fixture::run_tool(pgcopy + " to " + company);
  ASSERT_EQ(to.status, 0) << to.output;

  // Headers and lines as columns with their dictionary names.
  EXPECT_EQ(first_value(connection, "SELECT string_agg(rtrim(order_no), ',' ORDER BY order_no) FROM sop_order_header"),
            "STD001,STD002");
  EXPECT_EQ(first_value(connection, "SELECT count(DISTINCT rtrim(order_no)) FROM sop_order_detail"), "2");

  for (const auto& t : tables) {
    std::filesystem::remove(company + "/" + t);
    std::filesystem::remove(company + "/" + t + "-lock");
  }
  fixture::ToolRun back = fixture::run_tool(pgcopy + " back " + company);
  ASSERT_EQ(back.status, 0) << back.output;
  EXPECT_EQ(back.output, to.output);  // as many tables and rows each way
  for (std::size_t n = 0; n < tables.size(); ++n)
    EXPECT_EQ(fixture::table_rows_text(company + "/" + tables[n]), before[n]) << tables[n];

  // makeco makes the same company on the server straight away: no table
  // files, the same rows there; a server it cannot reach leaves nothing.
  const std::string on_server = scratch.file("demo-server"), server = cluster->new_schema();
  const std::string fix = std::string(CYCLOR_SOURCE_DIR) + "/tools/demo/demo_company.fix ";
  made = fixture::run_tool(std::string(MAKECO_PROGRAM) + " --postgresql \"" + server + "\" " + fix + on_server);
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_TRUE(std::filesystem::exists(on_server + "/postgresql"));
  EXPECT_FALSE(std::filesystem::exists(on_server + "/company.db"));
  EXPECT_EQ(first_value(server, "SELECT string_agg(rtrim(order_no), ',' ORDER BY order_no) FROM sop_order_header"),
            "STD001,STD002");
  ASSERT_EQ(fixture::run_tool(pgcopy + " back " + on_server).status, 0);
  for (std::size_t n = 0; n < tables.size(); ++n)
    EXPECT_EQ(fixture::table_rows_text(on_server + "/" + tables[n]), before[n]) << tables[n];
  const std::string nowhere = scratch.file("demo-nowhere");
  made = fixture::run_tool(std::string(MAKECO_PROGRAM) + " --postgresql 'host=" + scratch.file("no-socket") + "' " + fix + nowhere);
  EXPECT_EQ(made.status, 1) << made.output;
  EXPECT_NE(made.output.find("cannot make the company on the server"), std::string::npos) << made.output;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// Runs a statement on the server, its failure the answer.
std::string run_sql(const std::string& connection, const std::string& sql) {
  PGconn* conn = PQconnectdb(connection.c_str());
  PGresult* r = PQexec(conn, sql.c_str());
  const std::string failure = PQresultStatus(r) == PGRES_COMMAND_OK ? "" : PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
  return failure;
}

// The schema a test connection's search path names.
std::string schema_of(const std::string& connection) {
  const std::string::size_type at = connection.find("search_path=");
  return connection.substr(at + 12, connection.find('\'', at) - at - 12);
}

// A company is made in a schema that holds no table: one that holds a
// company (or anything else) is refused by name, nothing of it changed,
// unless the schema is named to be replaced; then it holds the new
// company's tables alone.
TEST(Pgcopy, ASchemaThatHoldsTablesIsReplacedOnlyWhenNamed) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  const fixture::TempDir scratch("pgcopy_schema");
  const std::string fix = std::string(CYCLOR_SOURCE_DIR) + "/tools/demo/demo_company.fix ";
  const std::string makeco = MAKECO_PROGRAM, pgcopy = PGCOPY_PROGRAM;
  const std::string server = cluster->new_schema(), schema = schema_of(server);
  ASSERT_EQ(run_sql(server, "CREATE TABLE site_notes(note text); INSERT INTO site_notes VALUES ('kept')"), "");
  const std::string holds = schema + " already holds 1 table: nothing changed (--replace-schema " + schema;
  fixture::ToolRun made = fixture::run_tool(makeco + " --postgresql \"" + server + "\" " + fix + scratch.file("first"));
  EXPECT_EQ(made.status, 2) << made.output;
  EXPECT_NE(made.output.find("makeco: schema " + holds), std::string::npos) << made.output;
  EXPECT_FALSE(std::filesystem::exists(scratch.file("first")));
  made = fixture::run_tool(makeco + " --postgresql \"" + server + "\" --replace-schema " + schema + " " + fix + scratch.file("first"));
  ASSERT_EQ(made.status, 0) << made.output;
  EXPECT_NE(first_value(server, "SELECT note FROM site_notes"), "kept");  // gone with the schema's tables
  const std::string tables = first_value(server, "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()");
  // The company's rows changed behind it: a refused copy or make leaves them so.
  ASSERT_EQ(run_sql(server, "DELETE FROM sop_order_header WHERE rtrim(order_no) = 'STD002'"), "");

  const std::string files = scratch.file("files");
  ASSERT_EQ(fixture::run_tool(makeco + " " + fix + files).status, 0);
  std::ofstream(files + "/postgresql") << server << "\n";
  ASSERT_EQ(::chmod((files + "/postgresql").c_str(), 0600), 0);
  const std::string company_holds = schema + " already holds " + tables + " tables: nothing changed";
  struct Case {
    std::string command;
    std::string says;
  } refused[] = {
      {makeco + " --postgresql \"" + server + "\" " + fix + scratch.file("second"), "makeco: schema " + company_holds},
      {makeco + " --postgresql \"" + server + "\" --replace-schema other " + fix + scratch.file("second"),
       "makeco: the connection's schema is " + schema + ", not other: nothing changed"},
      {pgcopy + " to " + files, "pgcopy: schema " + company_holds},
      {pgcopy + " to --replace-schema other " + files, "pgcopy: the connection's schema is " + schema + ", not other"},
  };
  for (const auto& c : refused) {
    const fixture::ToolRun r = fixture::run_tool(c.command);
    EXPECT_EQ(r.status, 2) << c.command << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(first_value(server, "SELECT string_agg(rtrim(order_no), ',') FROM sop_order_header"), "STD001");
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.file("second")));

  const fixture::ToolRun replaced = fixture::run_tool(pgcopy + " to --replace-schema " + schema + " " + files);
  ASSERT_EQ(replaced.status, 0) << replaced.output;
  EXPECT_EQ(first_value(server, "SELECT string_agg(rtrim(order_no), ',' ORDER BY order_no) FROM sop_order_header"),
            "STD001,STD002");
  EXPECT_EQ(first_value(server, "SELECT count(*) FROM pg_tables WHERE schemaname = current_schema()"), tables);
}

}  // namespace

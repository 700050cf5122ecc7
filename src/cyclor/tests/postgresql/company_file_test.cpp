// The program in a company directory whose file "postgresql" is refused, or
// names a schema that holds no company: it stops at once and says why,
// never that it was run from the wrong directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/pg/pg_company.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/pg_cluster.h"
#include "tools/temp_dir.h"

namespace {

TEST(CompanyFileOnServer, ARefusedFileOrASchemaWithoutACompanyIsToldWithItsReason) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  const std::string empty_schema = cluster->new_schema();
  ASSERT_FALSE(empty_schema.empty());
  struct Case {
    std::string line;
    mode_t mode;
    std::string says;
  } cases[] = {
      {empty_schema, 0664, "cannot open sysdir.m: ./postgresql may be written by others than its owner: refused"},
      {empty_schema + " password=secret", 0600,
       "cannot open sysdir.m: ./postgresql holds a password: refused (keep it in ~/.pgpass, or the file PGPASSFILE"},
      {empty_schema, 0600, "cannot open sysdir.m: no table sysdir on the PostgreSQL server that postgresql names"},
  };
  for (const Case& c : cases) {
    const fixture::TempDir company("company_file");
    const std::string file = company.file(pg::kServerFile);
    std::ofstream(file) << c.line << "\n";
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "<F9>\n");
    EXPECT_EQ(run.status, 1) << c.line;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("run from the company directory"), std::string::npos) << run.output;
  }
}

}  // namespace

// The company's server file and the names of its tables on the server.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/dictionary/dictionary.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_views.h"
#include "tools/pg_cluster.h"
#include "tools/temp_dir.h"

namespace {

dictionary::TableDefinition described() {
  dictionary::TableDefinition d;
  d.name = "pgtest_company";
  d.file = "pgtestco.m";
  d.record_length = 8;
  d.columns = {{"code", 1, 0, 8}};
  d.keys = {{"i_code", {"code"}, true}};
  return d;
}
const dictionary::Registration described_table(described());

TEST(CompanyServer, TheFileNamesTheServerOnlyWhenItCanBeTrusted) {
  fixture::TempDir dir("company");
  const std::string file = dir.file(pg::kServerFile);
  std::string connection = "left over";
  EXPECT_EQ(pg::company_server(dir.path(), connection), 0);  // no file: table files
  EXPECT_EQ(connection, "");
  struct Case {
    std::string text;
    mode_t mode;
    int status;
    std::string says;
  } cases[] = {
      {"host=/run/postgresql dbname=acme\nsecond line\n", 0600, 0, "host=/run/postgresql dbname=acme"},
      {"host=db1 dbname=acme", 0644, 0, "host=db1 dbname=acme"},
      {"host=db1 dbname=acme\n", 0664, -1, "written by others"},
      {"host=db1 dbname=acme\n", 0602, -1, "written by others"},
      {" \n", 0600, -1, "names no server"},
      {"", 0600, -1, "names no server"},
      // A password belongs in libpq's password file, in whatever form.
      {"host=db1 dbname=acme password=secret\n", 0600, -1, "holds a password: refused (keep it in ~/.pgpass"},
      {"host=db1 password='two words' dbname=acme\n", 0600, -1, "PGPASSFILE"},
      {"postgresql://cyclor:secret@db1/acme\n", 0600, -1, "holds a password"},
      {"host=db1 dbname='acme\n", 0600, -1, "does not read as a libpq connection string (unterminated"},
      {"host=db1 passfile=/etc/cyclor/pgpass dbname=acme\n", 0600, 0, "passfile=/etc/cyclor/pgpass"},
  };
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.text;
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    EXPECT_EQ(pg::company_server(dir.path(), connection), c.status) << c.text;
    EXPECT_NE(connection.find(c.says), std::string::npos) << connection;
  }
  if (::geteuid() != 0) {  // the owner of every file reads it
    std::ofstream(file, std::ios::trunc) << "host=db1 dbname=acme\n";
    ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
    EXPECT_EQ(pg::company_server(dir.path(), connection), -1);
    EXPECT_NE(connection.find("cannot be read: Permission denied"), std::string::npos) << connection;
  }
  std::filesystem::remove(file);
  std::ofstream(dir.file("elsewhere")) << "host=evil\n";
  std::filesystem::create_symlink(dir.file("elsewhere"), file);
  EXPECT_EQ(pg::company_server(dir.path(), connection), -1);
  EXPECT_NE(connection.find("not a plain file"), std::string::npos) << connection;
}

// The run's store is held for its working directory: another directory is
// another company, and a refused file is read again once mended.
TEST(CompanyServer, TheStoreHeldIsThatOfTheWorkingDirectory) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  fixture::TempDir files("files"), server("server");
  const std::string file = server.file(pg::kServerFile);
  std::ofstream(file) << cluster->new_schema() << "\n";
  ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  const std::filesystem::path before = std::filesystem::current_path();
  // Whether the working directory's tables are on the server, or the failure.
  auto store_of = [](const std::string& directory) {
    std::filesystem::current_path(directory);
    pg::Session* session = nullptr;
    const int status = pg::company_session(session);
    return status != 0 ? "status " + std::to_string(status) : session ? "server" : "files";
  };
  EXPECT_EQ(store_of(files.path()), "files");
  EXPECT_EQ(store_of(server.path()), "status -9");  // written by others: refused
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(store_of(server.path()), "server");
  EXPECT_EQ(store_of(files.path()), "files");
  EXPECT_EQ(store_of(server.path()), "server");
  std::filesystem::current_path(before);
  pg::Session::close_all();
}

TEST(CompanyServer, ATableIsNamedByItsDefinitionElseByItsFile) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/co/data/pgtestco.m", "pgtest_company"},  // described: the dictionary name
      {"pgtestco.m", "pgtest_company"},
      {"/co/work/wk123_4.t", "wk123_4_t"},
      {"/co/data/lprint.r", "lprint_r"},
      {"/co/data/9days.m", ""},  // cannot be an identifier
      {"/co/data/caf\xe9.m", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pg::table_name_of(c.path), c.name) << c.path;
}

}  // namespace

// For tests: a company directory built from fixture text in a directory of
// its own under the system's temporary directory (TempDir), removed with the
// object (its tables on a PostgreSQL server when one is given). It is a test
// company (system key TESTCOMPANY "YES", where CYCLOR_USER and CYCLOR_NOW
// act) unless the fixture gives that key itself.
//
// The store switch: with CYCLOR_TEST_STORE=postgresql in the environment
// every company made from fixture text alone keeps its tables on the test
// run's server (fixture::PgCluster), in a schema of its own that goes with
// the object, and is the process's current directory meanwhile, so that
// the test reads its tables as the programs do (InCompany below); unset or
// "sqlite", it keeps them in its company database. The end-to-end tests run
// once each way (docs/ci.md, "Both stores").
#pragma once

#include <string>
#include <string_view>

#include "tools/temp_dir.h"

namespace fixture {

class TestCompany {
 public:
  // Builds from fixture text, on the store the switch chooses; tag names
  // the test (the directory carries it with the process id, so parallel
  // tests never meet). Throws Error.
  TestCompany(std::string_view fixture_text, const std::string& tag);
  // The same company keeping its tables on a PostgreSQL server (an empty
  // schema's connection string: fixture::PgCluster::new_schema()).
  TestCompany(std::string_view fixture_text, const std::string& tag, const std::string& server);
  ~TestCompany();
  TestCompany(const TestCompany&) = delete;
  TestCompany& operator=(const TestCompany&) = delete;

  // The company directory (it holds sysdir.m).
  const std::string& path() const { return path_; }
  // The path of a file of the company ("op/ophead.m").
  std::string file(const std::string& relative) const { return path_ + "/" + relative; }
  // The connection string of the schema that holds its tables; "" in its
  // company database.
  const std::string& server() const { return schema_; }

 private:
  TempDir base_;
  std::string path_;
  std::string schema_;  // the switch's schema, dropped with the company
  std::string before_;  // the current directory before the switch entered the company
};

// Whether the switch puts the test companies on the server. Throws Error for
// a value it does not know.
bool companies_on_server();

// The company as the current directory for a scope: a test reads a company
// on a server only from inside it, as its programs do (the directory names
// the server). Every handle is closed at its end and the directory restored.
class InCompany {
 public:
  explicit InCompany(const TestCompany& company);
  explicit InCompany(const std::string& directory);
  ~InCompany();
  InCompany(const InCompany&) = delete;
  InCompany& operator=(const InCompany&) = delete;

 private:
  std::string before_;
};

}  // namespace fixture

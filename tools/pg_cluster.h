// For tests: the PostgreSQL server of a test run. A run of many test
// programs (the end-to-end tests on the server store, docs/ci.md) names the
// one it started in CYCLOR_TEST_SERVER; otherwise each test program starts
// a private one on first use (scripts/pg-server.sh, in a fixture::TempDir:
// a Unix socket there only, no TCP port), stopped and removed when the
// program ends. Each test, or each company, takes a schema of its own on it.
#pragma once

#include <memory>
#include <string>

#include "tools/temp_dir.h"

namespace fixture {

class PgCluster {
 public:
  // The run's server; null when PostgreSQL's server programs are not
  // installed or the server would not start (unavailable() says why, for
  // GTEST_SKIP). Under CI (CI=true), where they are installed, that is a
  // fault: the program ends with status 1, saying why, and skips nothing.
  static const PgCluster* shared();
  static const std::string& unavailable();

  // A new empty schema: the connection string whose search path it is
  // ("" when it could not be made).
  std::string new_schema() const;
  // Drops a schema new_schema made (its connection string) with everything
  // in it; false when it could not.
  bool drop_schema(const std::string& schema) const;

  ~PgCluster();

 private:
  PgCluster() = default;
  bool start(std::string& why);

  std::unique_ptr<TempDir> dir_;  // the program's own server; null for the run's
  std::string server_;            // the connection string of the server's database
  bool running_ = false;          // started by this program
  int owner_ = 0;  // the process that started it: a forked child never stops it
};

}  // namespace fixture

// For tests: a private PostgreSQL server, one per test program, made with
// initdb in a fixture::TempDir and started with pg_ctl on a Unix socket in
// that directory only (no TCP port), stopped and removed when the program
// ends. Each test takes a schema of its own on it.
#pragma once

#include <memory>
#include <string>

#include "tools/temp_dir.h"

namespace fixture {

class PgCluster {
 public:
  // The program's server, started on first use; null when PostgreSQL's
  // server programs are not installed or the server would not start
  // (unavailable() says why, for GTEST_SKIP).
  static const PgCluster* shared();
  static const std::string& unavailable();

  // A new empty schema: the connection string whose search path it is
  // ("" when it could not be made).
  std::string new_schema() const;

  ~PgCluster();

 private:
  PgCluster() = default;
  bool start(std::string& why);

  std::unique_ptr<TempDir> dir_;
  std::string bin_;     // the server programs' directory
  std::string socket_;  // the directory of the server's socket
  std::string data_;
  std::string run_as_;  // the account the server runs under when this process is root; "" itself
  bool running_ = false;
  int owner_ = 0;  // the process that started it: a forked child never stops it
};

}  // namespace fixture

// The tests' PostgreSQL server when its programs are missing: a case to
// skip by hand, a failure under CI.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/child_exit.h"
#include "tools/pg_cluster.h"

namespace {

// In a child of its own (the program's server is made once a process):
// the server programs looked for where there are none.
void ask_for_a_server_without_its_programs(const char* ci) {
  ::setenv("CYCLOR_PG_BIN", "/nonexistent", 1);
  ::unsetenv("CYCLOR_TEST_SERVER");
  if (ci) ::setenv("CI", ci, 1);
  else ::unsetenv("CI");
  const bool none = fixture::PgCluster::shared() == nullptr;
  std::fprintf(stderr, "%s\n", fixture::PgCluster::unavailable().c_str());
  fixture::exit_child(none ? 0 : 3);
}

}  // namespace

TEST(TestServerDeathTest, WithoutItsProgramsAServerCaseIsSkippedByHandAndFailsUnderCi) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ask_for_a_server_without_its_programs(nullptr), testing::ExitedWithCode(0),
              "server programs \\(initdb, pg_ctl\\) are not installed");
  EXPECT_EXIT(ask_for_a_server_without_its_programs("false"), testing::ExitedWithCode(0), "not installed");
  EXPECT_EXIT(ask_for_a_server_without_its_programs("true"), testing::ExitedWithCode(1),
              "the tests' PostgreSQL server: .*not installed.*\\(CI runs every server case\\)");
}

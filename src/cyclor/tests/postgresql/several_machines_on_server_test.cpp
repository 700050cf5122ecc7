// One company on a PostgreSQL server run from two machines at once, each a
// process-id namespace of its own with a company directory of its own (the
// same "postgresql" file) and its work directory there: the server names a
// table without its directory, so only the company's run numbers and run
// locks keep their work and batch tables apart.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/cyclor/tests/several_machines.h"
#include "tools/pg_cluster.h"

namespace {

namespace fs = std::filesystem;

TEST(SeveralMachinesOnServer, RunsWithTheSameProcessIdsShareNothingButTheCompany) {
  REQUIRE_PID_NAMESPACES();
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  const std::string server = cluster ? cluster->new_schema() : "";
  if (server.empty()) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  fixture::RecurringCompanyShape shape;
  shape.templates = several_machines::kTemplates;
  const fixture::TestCompany company(fixture::recurring_company(shape), "machines-server", server);
  const std::string second = (fs::path(company.path()).parent_path() / "machine-b").string();
  fs::copy(company.path(), second, fs::copy_options::recursive);
  for (const std::string& directory : {company.path(), second}) fs::create_directories(directory + "/wk");
  several_machines::expect_machines_share_nothing(
      company, {{company.path(), company.file("wk"), "machine-a"}, {second, second + "/wk", "machine-b"}});
}

}  // namespace

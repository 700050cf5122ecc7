// Test companies in unique temporary directories, copied from the
// program's template of their fixture where one is kept.
#include "tools/test_company.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/run/run_overrides.h"
#include "platform/core/storage/dbi.h"
#include "tools/company_builder.h"
#include "tools/company_templates.h"
#include "tools/fixture.h"
#include "tools/pg_cluster.h"

namespace fixture {
namespace {

// A company made for a test lets the environment name the user and fix the
// clock, unless its fixture says otherwise.
Fixture test_company_fixture(std::string_view text) {
  Fixture f = parse(text);
  // Only the key's name is looked at, so a fixture that gives the key with another value, or an
  // empty one, keeps what it gave.
  const bool given = std::any_of(f.system_keys.begin(), f.system_keys.end(),
                                 [](const SystemKey& k) { return k.name == kTestCompanyKey; });
  if (!given) f.system_keys.push_back({0, kTestCompanyKey, "YES"});
  return f;
}

}  // namespace

bool companies_on_server() {
  const char* store = std::getenv("CYCLOR_TEST_STORE");
  // getenv gives null for an unset variable, and a std::string may not be made from null, so unset
  // and empty both become "" and mean the company database.
  const std::string chosen = store ? store : "";
  if (chosen.empty() || chosen == "sqlite") return false;
  if (chosen == "postgresql") return true;
  throw Error(0, "CYCLOR_TEST_STORE is postgresql or sqlite, not '" + chosen + "'");
}

// base_ is declared before path_, so the temporary directory exists when path_ is formed. The
// company goes one level below it.
TestCompany::TestCompany(std::string_view fixture_text, const std::string& tag)
    : base_(tag), path_(base_.file("company")) {
  make_company(test_company_fixture(fixture_text), std::string(fixture_text), path_);
  // On the company database schema_ stays empty, which tells the destructor that there is no
  // schema to drop and no directory to return to.
  if (!companies_on_server()) return;
  const PgCluster* cluster = PgCluster::shared();
  if (!cluster) throw Error(0, "no PostgreSQL server for the test companies: " + PgCluster::unavailable());
  schema_ = cluster->new_schema();
  if (schema_.empty()) throw Error(0, "no schema could be made on the tests' PostgreSQL server");
  // A constructor that throws never gets its destructor run, so the schema has to be dropped here.
  // The temporary directory needs no such care: base_ is already complete and is destroyed as the
  // exception leaves.
  try {
    move_to_server(path_, schema_);
  } catch (...) {
    (void)cluster->drop_schema(schema_);
    throw;
  }
  before_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// This body runs before base_ is destroyed, so the process has left the company directory by the
// time it is removed. The error code keeps a failed return from throwing out of a destructor.
TestCompany::~TestCompany() {
  if (schema_.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path(before_, ignored);
  (void)PgCluster::shared()->drop_schema(schema_);
}

// schema_ stays empty here even though a server is given: the schema remains the caller's, and the
// current directory is not changed. To read the tables a test enters the company with InCompany.
TestCompany::TestCompany(std::string_view fixture_text, const std::string& tag, const std::string& server)
    : base_(tag), path_(base_.file("company")) {
  build_company(test_company_fixture(fixture_text), path_, server);
}

InCompany::InCompany(const TestCompany& company) : InCompany(company.path()) {}

InCompany::InCompany(const std::string& directory) : before_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(directory);
}

InCompany::~InCompany() {
  // The tables are closed while the company is still the current directory, and only then is the
  // earlier one restored.
  dbi_close(-1, 0);
  std::error_code ignored;
  std::filesystem::current_path(before_, ignored);
}

}  // namespace fixture

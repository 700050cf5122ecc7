// One company run from two machines at once, each a process-id namespace of
// its own with a work directory of its own: order loads, the invoice run's
// batch and work tables and a cash-book batch share nothing but the company.
#include <gtest/gtest.h>

#include <filesystem>

#include "src/cyclor/tests/several_machines.h"

namespace {

TEST(SeveralMachines, RunsWithTheSameProcessIdsShareNothingButTheCompany) {
  REQUIRE_PID_NAMESPACES();
  fixture::RecurringCompanyShape shape;
  shape.templates = several_machines::kTemplates;
  const fixture::TestCompany company(fixture::recurring_company(shape), "machines");
  for (const char* work : {"wk", "wk2"}) std::filesystem::create_directories(company.file(work));
  several_machines::expect_machines_share_nothing(
      company, {{company.path(), company.file("wk"), "machine-a"}, {company.path(), company.file("wk2"), "machine-b"}});
}

}  // namespace

// Despatch confirmation killed at every statement that changes a table,
// then run again: each order is despatched exactly once - its lines, the
// stock issued (equal to what the lines despatched), one history row per
// issue, one back order under one number - and no row lock is left
// behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/despatch/tests/despatch_documents.h"
#include "tools/kill_points.h"
#include "tools/program_run.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace {

// A company of its own for each run: a copy of the prepared one.
using CompanyCopy = fixture::KeptCompany;

// The run undisturbed once, counting its steps; then killed at each step
// (before its statement) on a company of its own and run again, which must
// leave what the undisturbed run left. The keys of the second run follow
// what the killed one left. The company is prepared by a first run that
// despatches nothing: a company's first run fills its dictionary tables.
void kill_everywhere(const std::string& rows, const std::string& argument, const std::string& keys,
                     const std::function<std::string(const CompanyCopy&)>& keys_again) {
  fixture::TestCompany prepared(std::string(library_directories) + despatch_fixture::despatch_company_text(rows),
                                "desp_kill_prepared");
  ASSERT_EQ(despatch_documents::run_despatch(prepared.path(), "N,0000000999,", "<ENTER>\n", "").status, 2);
  const CompanyCopy whole(prepared.path(), "desp_kill_whole");
  const std::string counts = whole.file("steps.txt");
  const fixture::ProgramRun undisturbed =
      despatch_documents::run_despatch(whole.path(), argument, keys, fixture::count_steps_into(counts));
  ASSERT_EQ(undisturbed.status, 0) << undisturbed.output << undisturbed.capture;
  const long steps = fixture::steps_counted(counts);
  ASSERT_GT(steps, 10);
  const std::string expected = despatch_documents::despatched_state(whole.path());
  despatch_documents::expect_stock_in_step(whole.path());
  for (long step = 1; step <= steps; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step) + " of " + std::to_string(steps));
    const CompanyCopy company(prepared.path(), "desp_kill");
    const fixture::ProgramRun killed =
        despatch_documents::run_despatch(company.path(), argument, keys, fixture::kill_at_step(step));
    ASSERT_EQ(killed.status, 137) << killed.output;
    const fixture::ProgramRun again =
        despatch_documents::run_despatch(company.path(), argument, keys_again(company), "");
    ASSERT_TRUE(despatch_documents::ended_or_refused_despatched(again))
        << again.status << again.output << again.capture;
    EXPECT_EQ(despatch_documents::despatched_state(company.path()), expected);
    despatch_documents::expect_stock_in_step(company.path());
    EXPECT_EQ(despatch_documents::rows_still_locked(company.path()), 0);
  }
}

TEST(DespatchKill, NamedOrderDespatchedOnceWhereverItIsKilled) {
  // A key for the back order's notice, or for the refusal of an order the
  // killed run had despatched already.
  kill_everywhere(despatch_documents::named_order_rows(), "N,0000000101,", "<ENTER>\n",
                  [](const CompanyCopy&) { return std::string("<ENTER>\n"); });
}

// Each order of a bulk list is a document of its own: a kill leaves the
// orders before it despatched and the rest as they were, which a second
// list of those takes.
TEST(DespatchKill, BulkListOrderByOrderWhereverItIsKilled) {
  kill_everywhere(
      despatch_documents::bulk_rows(), "B,,", despatch_documents::bulk_keys({"0000000201", "0000000202"}),
      [](const CompanyCopy& company) {
        std::vector<std::string> still_open;
        for (const char* order : {"0000000201", "0000000202"}) {
          ophead_rec header{};
          if (fixture::read_row(company.file("op/ophead.m"), order, &header, sizeof header) && header.status[0] == '6')
            still_open.push_back(order);
        }
        return despatch_documents::bulk_keys(still_open);
      });
}

}  // namespace

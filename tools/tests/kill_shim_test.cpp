// The kill shim counts the statements that change a table file and stops a
// program just before the chosen one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tools/kill_points.h"
#include "tools/program_run.h"
#include "tools/temp_dir.h"

namespace {

int makeco_status(const fixture::TempDir& scratch, const std::string& environment, const std::string& company) {
  const std::string line = "cd '" + scratch.path() + "' && " + environment + " '" MAKECO_PROGRAM "' good.fix '" +
                           company + "' >/dev/null 2>&1";
  const int raw = std::system(line.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(KillShim, CountsTheChangingStatementsAndStopsAtTheChosenOne) {
  const fixture::TempDir scratch("kill-shim");
  std::ofstream(scratch.file("good.fix")) << "system SLFILESDD \"sl/\"\ntable slcust.m\nrow\ncustomer \"C1\"\n";

  const std::string counts = scratch.file("steps.txt");
  ASSERT_EQ(makeco_status(scratch, fixture::count_steps_into(counts), "whole"), 0);
  const long steps = fixture::steps_counted(counts);
  ASSERT_GT(steps, 2);

  // Killed by the signal, the shell reports 128 + 9; past the last step the
  // run is whole.
  EXPECT_EQ(makeco_status(scratch, fixture::kill_at_step(steps), "cut"), 137);
  EXPECT_EQ(makeco_status(scratch, fixture::kill_at_step(steps + 1), "past"), 0);
}

}  // namespace

namespace {

TEST(KillShim, ASpreadOfStepsKeepsTheEdgesAndStaysWithinItsBound) {
  EXPECT_EQ(fixture::spread_of_steps(3, 6), (std::vector<long>{3, 4, 5, 6}));
  const std::vector<long> spread = fixture::spread_of_steps(1, 100, 16);
  ASSERT_EQ(spread.size(), 16u);
  EXPECT_EQ(std::vector<long>(spread.begin(), spread.begin() + 3), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(std::vector<long>(spread.end() - 3, spread.end()), (std::vector<long>{98, 99, 100}));
  EXPECT_TRUE(std::is_sorted(spread.begin(), spread.end()));
  EXPECT_EQ(std::adjacent_find(spread.begin(), spread.end()), spread.end());
}

}  // namespace

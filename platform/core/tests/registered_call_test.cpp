// A registered call runs what its owner provided, and one never provided
// ends the run, naming it.
#include <gtest/gtest.h>

#include "platform/core/run/registered_call.h"

namespace {

int registered_twice(int value) { return 2 * value; }

TEST(RegisteredCall, RunsTheProvidedRoutine) {
  RegisteredCall<int(int)> doubled("the doubling of a number");
  EXPECT_TRUE(doubled.provide(registered_twice));
  EXPECT_EQ(doubled(21), 42);
}

TEST(RegisteredCallDeathTest, OneNeverProvidedEndsTheRunNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RegisteredCall<int(int)> missing("the doubling of a number");
  EXPECT_EXIT(missing(21), ::testing::ExitedWithCode(1),
              "No routine was provided for the doubling of a number");
}

}  // namespace

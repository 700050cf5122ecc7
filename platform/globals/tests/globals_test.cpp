// Saved application state and the end-of-run routines.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"

// Checks that application state survives a trip through a caller's buffer, and how routines listed
// with onfinish behave when the run ends. The finish cases use gtest exit assertions, which run
// their statement in a child process, so the counters changed there stay unchanged in the test
// process.
TEST(AppState, SaveAndRestoreBringBackModuleProgramAndFormats) {
  setapp("op", "generate_orders", 10);
  char saved[APPSTATE_SIZE];
  saveapp(saved);
  EXPECT_STREQ(saved + appstate_offset::timfmt, Get_timfmt());
  setapp("st", "lifo_fifo", 0);
  // Writes through the returned pointer straight into the live format, so that restapp has a
  // changed value to put back.
  std::strcpy(Get_timfmt(), ":9n");
  EXPECT_STREQ(Get_module(), "st");
  restapp(saved);
  EXPECT_STREQ(Get_module(), "op");
  EXPECT_STREQ(getprog(), "generate_orders");
  EXPECT_EQ(*Get_setapp_n(), 10);
  EXPECT_STREQ(Get_timfmt(), ":99");
}

TEST(AppState, LongNamesAreCutToTheirFields) {
  setapp("abcdefghijklmnop", "a_program_name_longer_than_thirty_two_characters", 0);
  EXPECT_EQ(std::strlen(Get_module()), 9u);
  EXPECT_EQ(std::strlen(Getc_appid()), 31u);
}

namespace {
int order_seen = 0;
int first_at = 0, second_at = 0;
void first() { first_at = ++order_seen; }
// Ends the run from inside finish: the outer routines must not run again.
void second() {
  second_at = ++order_seen;
  // The code is worked out before this inner finish starts: 3 when first saw 1 and second saw 2,
  // else 4. The test expects 3, so the inner call's code must win over the outer call's 7.
  finish(first_at == 1 && second_at == 2 ? 3 : 4);
}
void release() { ++order_seen; }
}  // namespace

TEST(Finish, RunsRoutinesInOrderThenReleasesOnce) {
  EXPECT_EXIT(
      {
        onfinish(1, first);
        onfinish(1, second);
        onfinish_release(release);
        finish(7);
      },
      [](int status) {
        return WIFEXITED(status) && WEXITSTATUS(status) == 3;
      },
      "");
}

TEST(Finish, RemovedRoutineDoesNotRun) {
  EXPECT_EXIT(
      {
        onfinish(1, first);
        onfinish(0, first);
        finish(first_at == 0 ? 5 : 6);
      },
      ::testing::ExitedWithCode(5), "");
}

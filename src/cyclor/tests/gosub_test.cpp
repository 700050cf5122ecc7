// Local subroutine calls: nesting up to eight, shared state, early returns,
// and the three ways a misuse ends the run.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/output/messages.h"
#include "src/cyclor/load/gosub.h"

namespace {

// A routine whose subroutine calls itself until it is n calls deep.
struct NestingRoutine {
  gosub_stack gosub;
  int deepest = 0;
  int entered = 0;

  void dive(int levels) {
    gosub.call("dive", [&] {
      gosub.enter("dive");
      ++entered;
      if (gosub.depth() > deepest) deepest = gosub.depth();
      if (levels > 1) dive(levels - 1);
    });
  }
};

TEST(Gosub, EightNestedCallsRunAndShareTheRoutinesState) {
  NestingRoutine routine;
  EXPECT_EQ(routine.gosub.depth(), 0);
  routine.dive(gosub_stack::max_depth);
  EXPECT_EQ(routine.deepest, 8);
  EXPECT_EQ(routine.entered, 8);
  EXPECT_EQ(routine.gosub.depth(), 0);
}

TEST(Gosub, SubroutineMayReturnFromSeveralPlaces) {
  gosub_stack gosub;
  int refused = 0;
  int written = 0;
  auto head_rtn = [&](bool valid) {
    gosub.enter("head_rtn");
    if (!valid) {
      ++refused;
      return;
    }
    ++written;
  };
  gosub.call("head_rtn", [&] { head_rtn(false); });
  gosub.call("head_rtn", [&] { head_rtn(true); });
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(gosub.depth(), 0);
}

TEST(GosubDeathTest, NinthNestedCallEndsTheRun) {
  EXPECT_EXIT(
      {
        NestingRoutine routine;
        routine.dive(gosub_stack::max_depth + 1);
      },
      ::testing::ExitedWithCode(1), fmsg("call_nesting", 0));
}

TEST(GosubDeathTest, ReturnWithNoPendingCallEndsTheRun) {
  EXPECT_EXIT(
      {
        gosub_stack gosub;
        gosub.call("stk_lines", [&] { gosub.enter("stk_lines"); });
        gosub.ret();
      },
      ::testing::ExitedWithCode(1), fmsg("call_unnesting", 0));
}

TEST(GosubDeathTest, SubroutineReachedWithoutACallEndsTheRunNamingIt) {
  // A plain call, with no pending call at all.
  EXPECT_EXIT(
      {
        gosub_stack gosub;
        gosub.enter("head_rtn");
      },
      ::testing::ExitedWithCode(1), fmsg("subr_fall_through", "head_rtn", 0));

  // Running on from one subroutine into the next without a call.
  EXPECT_EXIT(
      {
        gosub_stack gosub;
        std::function<void()> print_order = [&] { gosub.enter("print_order"); };
        gosub.call("ser_lines", [&] {
          gosub.enter("ser_lines");
          print_order();
        });
      },
      ::testing::ExitedWithCode(1), fmsg("subr_fall_through", "print_order", 0));
}

TEST(Gosub, MessagesExistInTheSharedFile) {
  EXPECT_TRUE(message_exists("call_nesting"));
  EXPECT_TRUE(message_exists("call_unnesting"));
  EXPECT_TRUE(message_exists("subr_fall_through"));
  EXPECT_NE(std::string(fmsg("subr_fall_through", "head_rtn", 0)).find("head_rtn"),
            std::string::npos);
}

}  // namespace

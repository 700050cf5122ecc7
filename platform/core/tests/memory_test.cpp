// The heap calls and the end of the run when memory runs out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/core/values/memory.h"

namespace {

// Covers the heap and text helpers with ordinary, null and zero-size input, then with requests too
// large to meet. Running out ends the process with status 1 instead of returning null, so those
// calls run in a child process.
TEST(Memory, BlocksAndTexts) {
  auto* zeros = static_cast<unsigned char*>(dy_calloc(16, 4));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(zeros[i], 0);
  zeros = static_cast<unsigned char*>(dy_realloc(zeros, 4096));
  EXPECT_EQ(zeros[63], 0);  // contents kept
  dy_free(zeros);
  dy_free(nullptr);

  void* empty = dy_alloc(0);
  EXPECT_NE(empty, nullptr);
  dy_free(empty);
  void* fresh = dy_realloc(nullptr, 8);
  EXPECT_NE(fresh, nullptr);
  dy_free(fresh);

  char* text = dy_strsave("where");
  text = dy_stradd(text, " text");
  // Adding null leaves the text as it was; starting from null, below, acts like starting from an
  // empty text.
  text = dy_stradd(text, nullptr);
  EXPECT_STREQ(text, "where text");
  dy_free(text);
  char* started = dy_stradd(nullptr, "outer join");
  EXPECT_STREQ(started, "outer join");
  dy_free(started);
  char* blank = dy_strsave(nullptr);
  EXPECT_STREQ(blank, "");
  dy_free(blank);
}

TEST(MemoryDeathTest, RunningOutEndsTheRunNamingTheCaller) {
  // This style runs the test binary afresh for the child rather than continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(dy_alloc(SIZE_MAX / 2), ::testing::ExitedWithCode(1),
              "Out of memory in .*TestBody");
  // Count times size overflows size_t here, a different case from one oversized request.
  EXPECT_EXIT(dy_calloc(SIZE_MAX / 2, 4), ::testing::ExitedWithCode(1), "Out of memory in");
  EXPECT_EXIT(
      {
        void* block = dy_alloc(8);
        dy_realloc(block, SIZE_MAX / 2);
      },
      ::testing::ExitedWithCode(1), "Out of memory in");
}

}  // namespace

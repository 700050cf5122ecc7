// Bounded waits: sleeps until the bound, then the open transaction is failed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

TEST_F(StorageTest, ALockWaitGivesUpAtItsBoundAndFailsTheTransaction) {
  setenv("CYCLOR_LOCKWAIT", "0.1", 1);
  ASSERT_EQ(dbi_beginx(), 0);
  const auto start = std::chrono::steady_clock::now();
  LockWait wait("stock row 01WIDGET");
  int tries = 0;
  while (wait.again()) ++tries;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_GT(tries, 0);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_STREQ(dbi_failedx(), "stock row 01WIDGET held by another user for too long");
  EXPECT_EQ(dbi_commitx(), -1);
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(lock_wait_bound_ms(), 30'000);
}

TEST_F(StorageTest, AVeryLongLockWaitBoundStillWaits) {
  // Settings past what the clock can count are as long as it can count, never
  // a bound that has passed before the first try.
  for (const char* setting : {"1e30", "inf", "1e10"}) {
    setenv("CYCLOR_LOCKWAIT", setting, 1);
    EXPECT_GT(lock_wait_bound_ms(), 1'000'000'000LL) << setting;
    ASSERT_EQ(dbi_beginx(), 0);
    LockWait wait("stock row 01WIDGET");
    EXPECT_TRUE(wait.again()) << setting;
    EXPECT_EQ(dbi_failedx(), nullptr) << setting;
    dbi_abortx();
  }
  unsetenv("CYCLOR_LOCKWAIT");
}

}  // namespace

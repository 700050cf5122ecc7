// The MRP run lock shared by processes: each take and release runs in a
// process of its own on one sysdir.m, as the programs that share the lock do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "src/mrp/roll/mr_locker.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

struct locker_row {
  std::string value, text;
};

locker_row locker_read_row() {
  locker_row row;
  const int handle = dbi_open(sysdir_path(), 0, 0, 0);
  sysdir_rec record{};
  char key[121] = "MRLOCK";
  if (handle >= 0 && dbi_read(handle, 1, key, 1, 0, &record, sizeof record) >= 0) {
    row.value = record.value;
    row.text = std::string(record.text, strnlen(record.text, sizeof record.text));
  }
  if (handle >= 0) dbi_close(handle, 0);
  return row;
}

// Runs the mode in a child process, which ends without its finish hooks (the
// hold stays, as it does while that program runs). The child's process number.
int locker_in_child(const char* mode) {
  dbi_close(-1, 0);
  SysDirHandle(2, 0);
  const pid_t child = fork();
  if (child == 0) {
    const int result = mr_locker(mode, "st", "mr_stock_roll");
    std::fflush(nullptr);
    _exit(result == 0 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << mode;
  return static_cast<int>(child);
}

std::string locker_pid5(int pid) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", pid % 100000);
  return text;
}

TEST(MrLocker, SharedTakesCountUpAndReleasesCountDown) {
  const fixture::RunCompany company("", "mr_locker_shared");
  const int first = locker_in_child("LOCK");
  locker_row row = locker_read_row();
  ASSERT_EQ(row.value.size(), 30u);
  EXPECT_EQ(row.value.substr(0, 10), locker_pid5(first) + " 001 ");
  EXPECT_EQ(row.value.substr(10), std::string(row.value.substr(10, 8)) + row.value.substr(18));
  EXPECT_NE(row.value.substr(10, 8), std::string(8, ' '));  // the user
  const std::string holder = row.value.substr(10);
  EXPECT_NE(row.text.find_first_not_of(' '), std::string::npos);  // the program that took it

  const int second = locker_in_child("LOCK");
  row = locker_read_row();
  EXPECT_EQ(row.value, locker_pid5(second) + " 002 " + std::string(20, ' '));

  locker_in_child("UNLOCK");
  row = locker_read_row();
  EXPECT_EQ(row.value, locker_pid5(second) + " 001 " + std::string(20, ' '));
  EXPECT_EQ(row.text, std::string(50, ' '));

  locker_in_child("UNLOCK");
  EXPECT_EQ(locker_read_row().value, std::string(30, ' '));

  // A test while only shared holders exist goes on without a pop-up.
  locker_in_child("LOCK");
  EXPECT_EQ(mr_locker("TEST", "st", "mr_stock_roll"), 0);
}

TEST(MrLocker, AnotherProcessExclusiveRowIsLeftAndABadModeEnds) {
  const fixture::RunCompany company("system MRLOCK \"00001 MRP PLANNER ttyp9       \"\n", "mr_locker_excl",
                                    {}, "<ENTER>\n");
  const std::string before = locker_read_row().value;
  EXPECT_EQ(mr_lock_release(), -1);
  EXPECT_EQ(mr_locker("UNLOCK", "st", "mr_stock_roll"), 0);  // shows "locked_by"
  EXPECT_EQ(locker_read_row().value, before);
  EXPECT_EXIT(mr_locker("X", "st", "mr_stock_roll"), testing::ExitedWithCode(1), "");
}

// The pop-ups come from the caller's message file: the stock programs' and
// the MRP programs' alike.
TEST(MrLocker, AnotherProcessExclusiveRowIsToldInEachCallersMessages) {
  for (const char* application : {"st", "mr"}) {
    const fixture::RunCompany company("system MRLOCK \"00001 MRP PLANNER ttyp9       \"\n",
                                      std::string("mr_locker_told_") + application, {}, "<ENTER>\n");
    EXPECT_EQ(mr_locker("UNLOCK", application, "mr_stock_roll"), 0);
    EXPECT_NE(company.capture().find("MRLOCK is held by PLANNER on ttyp9"), std::string::npos)
        << application << company.capture();
  }
}

// A release that cannot reach the row leaves the hold counted: it is told,
// never taken for nothing to give back.
TEST(MrLocker, AReleaseThatCannotReadTheRowIsTold) {
  const fixture::RunCompany company("system MRLOCK \"00001 002                     \"\n", "mr_locker_release_held",
                                    {}, "<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(sysdir_path(), "MRLOCK", [&] { EXPECT_EQ(mr_lock_release(), 0); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(company.capture().find("The lock MRLOCK cannot be given back"), std::string::npos) << company.capture();
  EXPECT_EQ(locker_read_row().value.substr(0, 9), "00001 002");
}

// A lock that cannot be taken because the system table cannot be opened is
// told before the caller ends.
TEST(MrLocker, ATakeWithoutTheSystemTableIsTold) {
  const fixture::RunCompany company("", "mr_locker_no_sysdir", {}, "<ENTER>\n");
  dbi_close(-1, 0);
  SysDirHandle(2, 0);
  const std::string path = sysdir_path();
  ASSERT_TRUE(fixture::damage_table(path));
  EXPECT_EQ(mr_locker("LOCK", "st", "mr_stock_roll"), -1);
  EXPECT_TRUE(fixture::mend_table(path));
  EXPECT_NE(company.capture().find("The lock MRLOCK cannot be written"), std::string::npos) << company.capture();
}

// A test of the lock whose table cannot be read answers "in use", never
// "free".
TEST(MrLocker, ATestWithoutTheSystemTableIsToldAndAnswersInUse) {
  const fixture::RunCompany company("", "mr_locker_test_no_sysdir", {}, "<ENTER>\n");
  dbi_close(-1, 0);
  SysDirHandle(2, 0);
  const std::string path = sysdir_path();
  ASSERT_TRUE(fixture::damage_table(path));
  EXPECT_EQ(mr_locker("TEST", "st", "mr_stock_roll"), -1);
  EXPECT_TRUE(fixture::mend_table(path));
  EXPECT_NE(company.capture().find("The lock MRLOCK cannot be read"), std::string::npos) << company.capture();
}

}  // namespace

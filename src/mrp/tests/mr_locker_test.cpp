// The MRP run lock shared by processes: takes and releases in processes of
// their own on one sysdir.m, alive while they hold it, as the programs that
// share the lock are.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run/run.h"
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

// A program of the company in a process of its own, alive while it holds
// what it took, as the programs that share the lock are: its actions.
enum LockerAction : unsigned char { take_shared, give_back, take_exclusive, run_number };

std::unique_ptr<fixture::OtherProcess> locker_program() {
  dbi_close(-1, 0);
  SysDirHandle(2, 0);
  return std::make_unique<fixture::OtherProcess>(std::vector<std::function<int()>>{
      [] { return mr_locker("LOCK", "st", "mr_stock_roll"); },
      [] { return mr_locker("UNLOCK", "st", "mr_stock_roll"); },
      [] { return mr_locker("EXCL", "mr", "mr_planning"); },
      [] { return uniqueno(); }});
}

std::string number5(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", number);
  return text;
}

TEST(MrLocker, SharedTakesCountUpAndReleasesCountDown) {
  const fixture::RunCompany company("", "mr_locker_shared");
  const auto first = locker_program();
  const auto second = locker_program();
  ASSERT_EQ(first->run(take_shared), 0);
  locker_row row = locker_read_row();
  ASSERT_EQ(row.value.size(), 30u);
  EXPECT_EQ(row.value.substr(0, 10), number5(first->run(run_number)) + " 001 ");
  EXPECT_NE(row.value.substr(10, 8), std::string(8, ' '));  // the user
  EXPECT_NE(row.text.find_first_not_of(' '), std::string::npos);  // the program that took it

  ASSERT_EQ(second->run(take_shared), 0);
  row = locker_read_row();
  EXPECT_EQ(row.value, number5(second->run(run_number)) + " 002 " + std::string(20, ' '));

  second->run(give_back);
  row = locker_read_row();
  EXPECT_EQ(row.value, number5(second->run(run_number)) + " 001 " + std::string(20, ' '));
  EXPECT_EQ(row.text, std::string(50, ' '));

  first->run(give_back);
  EXPECT_EQ(locker_read_row().value, std::string(30, ' '));

  // A test while only shared holders exist goes on without a pop-up.
  first->run(take_shared);
  EXPECT_EQ(mr_locker("TEST", "st", "mr_stock_roll"), 0);
}

// What the row says of runs that have ended (killed, their machine gone)
// holds nothing: only a live holder keeps the lock.
TEST(MrLocker, HoldsOfRunsThatEndedHoldNothing) {
  const struct {
    const char* left;  // the row's value as the ended runs left it
    const char* mode;
    const char* taken;  // the value's kind or count after the take
  } cases[] = {
      {"00001 MRP PLANNER ttyp9       ", "LOCK", "001"},
      {"00001 MRP PLANNER ttyp9       ", "TEST", nullptr},
      {"00001 002                     ", "LOCK", "001"},
      {"00001 002                     ", "EXCL", "MRP"},
  };
  setenv("CYCLOR_USER", "ab", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + c.mode);
    const fixture::RunCompany company(std::string("system MRLOCK \"") + c.left + "\"\n", "mr_locker_ended", {},
                                      "<F1>\n");
    EXPECT_EQ(mr_locker(c.mode, "st", "mr_stock_roll"), 0);
    EXPECT_EQ(company.capture().find("in use"), std::string::npos) << company.capture();
    const std::string value = locker_read_row().value;
    if (c.taken) EXPECT_EQ(value, number5(uniqueno()) + " " + c.taken + " ab                  ");
    else EXPECT_EQ(value, c.left);
    mr_locker("UNLOCK", "st", "mr_stock_roll");
  }
  unsetenv("CYCLOR_USER");
}

// A planning run that holds the lock: its row is left as it is by a release
// of another process, which is told who holds it, in the caller's messages;
// a shared take waits on it until the operator abandons. A bad mode ends.
TEST(MrLocker, ALivePlanningRunIsLeftAndTold) {
  setenv("CYCLOR_USER", "PLANNER", 1);
  setenv("CYCLOR_DEVICE", "ttyp9", 1);
  for (const char* application : {"st", "mr"}) {
    const fixture::RunCompany company("", std::string("mr_locker_told_") + application, {}, "<ENTER>\n<F1>\n");
    const auto planning = locker_program();
    ASSERT_EQ(planning->run(take_exclusive), 0);
    const std::string before = locker_read_row().value;
    EXPECT_EQ(before, number5(planning->run(run_number)) + " MRP PLANNER ttyp9       ");
    EXPECT_EQ(mr_lock_release(), -1);
    EXPECT_EQ(mr_locker("UNLOCK", application, "mr_stock_roll"), 0);
    EXPECT_NE(company.capture().find("MRLOCK is held by PLANNER on ttyp9"), std::string::npos)
        << application << company.capture();
    EXPECT_EQ(mr_locker("LOCK", application, "mr_stock_roll"), -1);
    EXPECT_EQ(locker_read_row().value, before);
  }
  unsetenv("CYCLOR_USER");
  unsetenv("CYCLOR_DEVICE");
  const fixture::RunCompany company("", "mr_locker_bad_mode");
  EXPECT_EXIT(mr_locker("X", "st", "mr_stock_roll"), testing::ExitedWithCode(1), "");
}

// A release that cannot reach the row leaves it as it was: it is told,
// never taken for nothing to give back; the hold itself is given back.
TEST(MrLocker, AReleaseThatCannotReadTheRowIsTold) {
  const fixture::RunCompany company("", "mr_locker_release_held", {}, "<ENTER>\n");
  ASSERT_EQ(mr_locker("LOCK", "st", "mr_stock_roll"), 0);
  const std::string held = locker_read_row().value;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(sysdir_path(), "MRLOCK", [&] { EXPECT_EQ(mr_lock_release(), 0); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_NE(company.capture().find("The lock MRLOCK cannot be given back"), std::string::npos) << company.capture();
  EXPECT_EQ(locker_read_row().value, held);
  EXPECT_EQ(locker_program()->run(take_exclusive), 0);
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

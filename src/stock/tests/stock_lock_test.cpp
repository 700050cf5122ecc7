// The stock lock row "STLOCK": asked about only when its reason is the
// stock-imbalance text; F8 goes on and marks it ignored, F1 ends the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/run/run.h"
#include "platform/screen/screen_session.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/test_rows.h"

namespace {

using stock_fixture::SettingBuffers;
using stock_fixture::StockCompany;

void put_lock_row(const std::string& sysdir, const char* reason) {
  const int handle = dbi_open(sysdir.c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  sysdir_rec row{};
  std::strcpy(row.key_name, "STLOCK");
  std::strcpy(row.value, "01/02/26");
  std::strcpy(row.text, reason);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

std::string lock_reason(const std::string& sysdir) {
  const int handle = dbi_open(sysdir.c_str(), 0, 0, 0);
  char key[12] = "STLOCK";
  sysdir_rec row{};
  const int status = dbi_read(handle, 1, key, 1, 0, &row, sizeof row);
  dbi_close(handle, 0);
  return status >= 0 ? row.text : "(no STLOCK row)";
}

// Loads the settings at a scripted screen; the run ends with 0 when the load
// returned.
[[noreturn]] void load_at_screen(const StockCompany& company, const char* keys) {
  std::ofstream(company.dir() + "/script.keys") << keys;
  std::string error;
  if (!screen_start({company.dir() + "/script.keys", company.dir() + "/capture.txt"}, error)) std::exit(2);
  SettingBuffers().load();
  finish(0);
}

TEST(StockLock, F8GoesOnAndMarksTheLockIgnored) {
  StockCompany company("lock_f8");
  company.build();
  put_lock_row(company.sysdir(), "Stock out of balance");
  EXPECT_EXIT(load_at_screen(company, "<F8>\n"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(lock_reason(company.sysdir()), "Stock lock ignored by the operator");
  const std::string capture = stock_fixture::file_text(company.dir() + "/capture.txt");
  EXPECT_NE(capture.find("Stock locked since"), std::string::npos) << capture;
  EXPECT_NE(capture.find("01/02/26"), std::string::npos) << capture;
}

TEST(StockLock, F1EndsTheRunAndF4KeepsTheLock) {
  StockCompany company("lock_f1");
  company.build();
  put_lock_row(company.sysdir(), "Stock out of balance");
  // finish(0) ends the run before the load returns: the marker file is never written.
  EXPECT_EXIT({ std::ofstream(company.dir() + "/script.keys") << "<F1>\n";
                std::string error;
                screen_start({company.dir() + "/script.keys", ""}, error);
                SettingBuffers().load();
                std::ofstream(company.dir() + "/returned") << "yes";
                finish(0); },
              ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(std::filesystem::exists(company.dir() + "/returned"));
  EXPECT_EXIT(load_at_screen(company, "<F4>\n"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(lock_reason(company.sysdir()), "Stock out of balance");
}

// A lock row that cannot be read is not taken for no lock.
TEST(StockLock, ALockRowThatCannotBeReadEndsTheRun) {
  StockCompany company("lock_unreadable");
  company.build();
  put_lock_row(company.sysdir(), "Stock out of balance");
  ASSERT_EQ(fixture::damage_rows(company.sysdir(), "WHERE k1 = x'53544C4F434B000000000000'"), 1);
  EXPECT_EXIT(load_at_screen(company, "<F8>\n"), stock_fixture::ended_with_failure, "sysdir.m cannot be read");
}

TEST(StockLock, AnotherReasonDoesNotStopTheRun) {
  StockCompany company("lock_other");
  company.build();
  put_lock_row(company.sysdir(), "Period end");
  EXPECT_EXIT(load_at_screen(company, ""), ::testing::ExitedWithCode(0), "");  // no key is asked for
}

}  // namespace

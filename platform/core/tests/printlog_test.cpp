// The run's log, the system log and internal-error reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <regex>

#include "platform/core/run/appstate.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/output/print.h"
#include "platform/core/output/print_form.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "temp_dir.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(Get_wdpath(), 4096, "%s/work", dir_.str().c_str());
    dir_.write("res/prints/sy/sy.prt",
               "form sys_form\nblock negative_stalloc\n|Negative allocation\n"
               "field stock_code 2 3 22\nfield date 2 26 8\n");
    setenv("CYCLOR_RESOURCES", (dir_.str() + "/res").c_str(), 1);
    print_forms_reload();
    setapp("op", "op_pick_list", 10);
  }
  void TearDown() override { unsetenv("CYCLOR_RESOURCES"); }
  TempDir dir_;
};

// The texts up to the closing null are joined with a blank and put behind a date and time. The
// file name carries the process id, so two runs of one program at the same time write to different
// files.
TEST_F(LogTest, PrintlogWritesOneStampedLinePerCall) {
  EXPECT_EQ(printlog("op_pick_list:", "header locked", nullptr), 0);
  EXPECT_EQ(printlog("second", 0), 0);
  std::string path = printlog_path();
  EXPECT_EQ(path, dir_.str() + "/work/op_pick_list." + std::to_string(::getpid()) + ".log");
  std::string text = read_file(path);
  std::regex expected(
      "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d op_pick_list: header locked\n"
      "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d second\n");
  // regex_match has to cover the whole file, so an additional line or a missing line break fails
  // as well.
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Opening and closing the system log must leave the caller's table status at -3, since a program
// may log a failure before it acts on it. The second round opens the existing file again and must
// add to it rather than replace it.
TEST_F(LogTest, SystemLogTakesFormsAndPlainLinesAndAppends) {
  for (const char* code : {"STK1", "STK2"}) {
    *Geterrcode() = -3;  // a table status the caller still needs
    FILE* log = sysopen();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(*Geterrcode(), -3);
    ASSERT_EQ(useprint("sys_form", log), 0);
    printfld("negative_stalloc", "stock_code", code, "date", "16/12/26", 0);
    EXPECT_EQ(*Getprinterr(), 0);
    // Form output and direct writes share one stream, so they reach the log in the order of the
    // calls.
    std::fprintf(log, "\t%-s\n", "field changed");
    EXPECT_EQ(sysclose(log), 0);
    // Callers may end the form after closing the log.
    EXPECT_EQ(endprint("sys_form"), 0);
    EXPECT_EQ(*Geterrcode(), -3);
  }
  EXPECT_EQ(read_file(system_log_path()),
            "Negative allocation\n  STK1                   16/12/26\n\tfield changed\n"
            "Negative allocation\n  STK2                   16/12/26\n\tfield changed\n");
  struct stat st {};
  ASSERT_EQ(::stat(system_log_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The log's name is a symbolic link to another file. sysopen must refuse it with status -1 instead
// of following it, or log entries would be appended to that other file. The work directory is made
// first because symlink needs it.
TEST_F(LogTest, SystemLogRefusesAPlantedLink) {
  dir_.write("victim", "keep");
  std::filesystem::create_directories(dir_.path() / "work");
  ASSERT_EQ(::symlink((dir_.str() + "/victim").c_str(), system_log_path().c_str()), 0);
  EXPECT_EQ(sysopen(), nullptr);
  EXPECT_EQ(*Geterrcode(), -1);
  EXPECT_EQ(read_file(dir_.path() / "victim"), "keep");
}

// Both calls return after reporting, so the second is reached. s_badcase adds the source name and
// line to the same message.
TEST_F(LogTest, InternalErrorsAreReportedAndTheCallerGoesOn) {
  testing::internal::CaptureStderr();
  badcase("eval_value");
  s_badcase("src/qel/eval/value", 120, "eval_value");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "op_pick_list: internal error: unexpected case in eval_value\n"
            "op_pick_list: internal error: unexpected case in eval_value (src/qel/eval/value:120)\n");
}

}  // namespace

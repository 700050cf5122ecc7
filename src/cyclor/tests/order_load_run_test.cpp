// The order load run by itself on a work file made for the test: the mode
// check, an empty work file, a work file that cannot be opened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/cyclor/load/order_load.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

namespace fs = std::filesystem;

std::string spool_text(const fixture::TestCompany& company) {
  std::string text;
  if (fs::exists(company.file("spool")))
    for (const auto& entry : fs::directory_iterator(company.file("spool"))) text += fixture::read_file(entry.path());
  return text;
}

// Runs the load in the company directory with a keystroke script; never returns.
[[noreturn]] void run_load(const fixture::TestCompany& company, const char* mode, const char* work_file) {
  fs::current_path(company.path());
  setenv("CYCLOR_SPOOLDIR", company.file("spool").c_str(), 1);
  std::ofstream(company.file("keys.txt")) << "<ENTER>\n";
  std::string error;
  if (!screen_start({company.file("keys.txt"), company.file("capture.txt")}, error)) _exit(9);
  order_load(mode, work_file);
}

TEST(OrderLoadRun, AnInvalidModeEndsBeforeAnythingIsOpened) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-mode");
  std::ofstream(company.file("opi1.s")) << "not a work-file line\n";
  EXPECT_EXIT(run_load(company, "X", "opi1.s"), testing::ExitedWithCode(2), "");
  EXPECT_NE(fixture::read_file(company.file("capture.txt")).find("Invalid parameter (must be I or O)."),
            std::string::npos);
  EXPECT_TRUE(fs::exists(company.file("opi1.s")));
  EXPECT_EQ(spool_text(company), "");
}

TEST(OrderLoadRun, AnEmptyWorkFileGivesAReportOfZerosAndIsRemoved) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-empty");
  std::ofstream(company.file("opi2.s")).flush();
  EXPECT_EXIT(run_load(company, "O", "opi2.s  "), testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(company.file("opi2.s")));
  const std::string report = spool_text(company);
  EXPECT_NE(report.find("Work file: opi2.s "), std::string::npos) << report;
  EXPECT_NE(report.find("Orders loaded:         0\nLines loaded:          0\nErrors:                0"),
            std::string::npos)
      << report;
}

TEST(OrderLoadRun, AWorkFileThatCannotBeOpenedIsReportedOnTheSystemLog) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-no-file");
  EXPECT_EXIT(run_load(company, "I", "opi3.s"), testing::ExitedWithCode(1), "opi3.s");
  EXPECT_NE(fixture::read_file(company.file("system.log")).find("opi3.s"), std::string::npos);
  EXPECT_EQ(spool_text(company), "");
}

// A work file that cannot be read to its end (here a directory: its reads
// fail) stops the load with an error rather than end it as done.
TEST(OrderLoadRun, AWorkFileThatCannotBeReadStopsTheLoad) {
  fixture::TestCompany company(fixture::demo_company_text(), "load-unreadable");
  fs::create_directories(company.file("opi4.s"));
  EXPECT_EXIT(run_load(company, "O", "opi4.s"), testing::ExitedWithCode(1), "opi4.s could not be read");
}

}  // namespace

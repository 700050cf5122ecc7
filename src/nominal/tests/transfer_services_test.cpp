// Transfer file names, the transfer directory and the error report's run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/nominal/intercompany/transfer_services.h"
#include "tools/run_company.h"

namespace {

// A good name gives -1 and a bad one 0. The extension may be in either case, but a name before it
// is required. The limit is 17 characters: thirteen letters with .IUF pass, fourteen do not.
TEST(TransferServices, TransferFileNames) {
  struct {
    const char* name;
    int valid;
  } cases[] = {{"ab.iuf", -1}, {"AB.IUF", -1}, {"AB.TXT", 0},   {".IUF", 0},
               {"AB", 0},      {"../x.IUF", 0}, {"ABCDEFGHIJKLM.IUF", -1}, {"ABCDEFGHIJKLMN.IUF", 0}};
  for (const auto& c : cases) EXPECT_EQ(ie_transfer_name_valid(c.name, 0), c.valid) << c.name;
  // Spaces after the three characters are accepted; a space among them, or a code of two, is not.
  EXPECT_TRUE(is_three_char_code("B01  ", 5));
  EXPECT_FALSE(is_three_char_code("B 1", 3));
  EXPECT_FALSE(is_three_char_code("B0", 3));
  EXPECT_EQ(yes_no_valid("n"), 1);
  EXPECT_EQ(yes_no_valid("X"), 0);
}

// The space in the IEINDD setting is dropped, so "ie in/" becomes iein/. A refused company code or
// file name gives an empty path.
TEST(TransferServices, TheTransferDirectoryOfACompany) {
  fixture::RunCompany company("system IEINDD \"ie in/\"\n", "transfer_files");
  EXPECT_EQ(ie_transfer_path("B01", "AB.IUF"), "iein/B01/AB.IUF");
  EXPECT_EQ(ie_transfer_path("B01", "../AB.IUF"), "");
  EXPECT_EQ(ie_transfer_path("../", "AB.IUF"), "");
  std::filesystem::create_directories(company.file("iein/B01"));
  for (const char* name : {"B.IUF", "A.IUF", "ABCDEFGHIJKLMN.IUF", "C.TXT"}) std::ofstream(company.file("iein/B01/") + name);
  EXPECT_EQ(ie_transfer_files("B01"), (std::vector<std::string>{"A.IUF", "B.IUF"}));  // 18 characters: not listed
}

// A stand-in report-language program that records its arguments.
class StandInQel {
 public:
  // Goes to the front of PATH, so that this qel is found before an installed one. The script
  // writes each argument on a line of its own, which shows where one ends and the next begins.
  explicit StandInQel(const fixture::RunCompany& company) : bin_(company.file("bin")), args_(company.file("qel.args")) {
    std::filesystem::create_directories(bin_);
    std::ofstream(bin_ + "/qel") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args_ << "'\n";
    std::filesystem::permissions(bin_ + "/qel", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (bin_ + ":" + old_path_).c_str(), 1);
    setenv("VIVARUZIV", "/r", 1);
  }
  ~StandInQel() {
    setenv("PATH", old_path_.c_str(), 1);
    unsetenv("VIVARUZIV");
  }
  std::string args() const {
    std::stringstream text;
    text << std::ifstream(args_).rdbuf();
    return text.str();
  }

 private:
  std::string bin_, args_, old_path_;
};

TEST(TransferServices, TheErrorReportRunsWithCheckedArguments) {
  fixture::RunCompany company("", "error_report");
  const StandInQel qel(company);
  EXPECT_EQ(ie_run_error_report("S", "0000000001", "0000000009", "", "", "N"), 1);
  // Empty dates are passed on as the widest range, 31/12/1899 to 31/12/2199.
  EXPECT_EQ(qel.args(),
            "-n\n-x\n-i\n/r/master/rw/rwieencm\n-m\nie\n-a\nie_error_report\nie_error_report\nreport_type=S\n"
            "start_tran_range=0000000001\nend_tran_range=0000000009\nstart_date_range=31/12/1899\n"
            "end_date_range=31/12/2199\nbackground=N\n");
  // The first run's record is removed, so that its absence after the four refused calls proves
  // that none of them started the program.
  std::filesystem::remove(company.file("qel.args"));
  EXPECT_EQ(ie_run_error_report("S; rm", "1", "9", "", "", "N"), 0);
  EXPECT_EQ(ie_run_error_report("S", "1 x", "9", "", "", "N"), 0);
  EXPECT_EQ(ie_run_error_report("S", "1", "9", "31/02/25", "", "N"), 0);
  EXPECT_EQ(ie_run_error_report("S", "1", "9", "", "", "Y;"), 0);
  EXPECT_FALSE(std::filesystem::exists(company.file("qel.args")));
  EXPECT_EQ(ie_run_error_report("R", "1", "9", "01/05/25", "31/05/25", "Y"), 1);
  EXPECT_NE(qel.args().find("start_date_range=01/05/25\nend_date_range=31/05/25\nbackground=Y\n"), std::string::npos);
}

}  // namespace

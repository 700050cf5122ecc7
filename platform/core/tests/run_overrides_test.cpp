// The signed-on user and the clock: from the operating system, from the
// environment only in a test company, each use noted in the system log; and
// the user's group from the company's user groups file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/run.h"
#include "platform/core/run/run_overrides.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/core/tests/temp_dir.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"

namespace {

constexpr const char* kUser = "supervisor1";
constexpr const char* kNow = "2025-03-31 14:05:09";

std::time_t fixed_now() {
  std::tm tm{};
  tm.tm_year = 125;
  tm.tm_mon = 2;
  tm.tm_mday = 31;
  tm.tm_hour = 14;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

class RunOverrides : public StorageTest {
 protected:
  void TearDown() override {
    unsetenv("CYCLOR_USER");
    unsetenv("CYCLOR_NOW");
    StorageTest::TearDown();
  }

  // A company of its own made the run's: working, master and work directory,
  // with "TESTCOMPANY" as given (none when null).
  std::string enter_company(const std::string& name, const char* setting) {
    dbi_close(-1, 0);
    const std::string company = path(name);
    std::filesystem::create_directory(company);
    std::filesystem::current_path(company);
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company.c_str());
    std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", company.c_str());
    EXPECT_EQ(storage::Database::create(company), 0);
    EXPECT_EQ(dictionary::create_table("sysdir", sysdir_path()), 0);
    if (setting) {
      const int handle = dbi_open(sysdir_path(), 2, 0, 0);
      sysdir_rec row{};
      std::strcpy(row.key_name, kTestCompanyKey);
      std::strcpy(row.value, setting);
      EXPECT_EQ(dbi_write(handle, &row, sizeof row, 0), 0);
      dbi_close(handle, 0);
    }
    return company;
  }
};

TEST_F(RunOverrides, TheEnvironmentNamesTheUserAndFixesTheClockInATestCompanyOnly) {
  setenv("CYCLOR_USER", kUser, 1);
  setenv("CYCLOR_NOW", kNow, 1);
  struct Case {
    const char* setting;  // null: no key
    bool acts;
  } cases[] = {{nullptr, false}, {"NO", false}, {"yes", false}, {"", false}, {"YES", true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "no key");
    enter_company("company" + std::to_string(n++), c.setting);
    EXPECT_STREQ(ch_getuser(), c.acts ? "supervis" : os_account());
    EXPECT_EQ(eff_time(nullptr) == fixed_now(), c.acts);
  }
  // Outside any company (no sysdir.m) the settings never act.
  std::filesystem::create_directory(path("nowhere"));
  std::filesystem::current_path(path("nowhere"));
  EXPECT_STREQ(ch_getuser(), os_account());
  EXPECT_NE(eff_time(nullptr), fixed_now());
}

// Runs body in a child process, as a program run of its own; its exit code.
int run_apart(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each setting the run uses is noted once: with the run's first system-log
// entry, or at the end of a run that makes none.
TEST_F(RunOverrides, EachUseIsNotedOnceInTheSystemLog) {
  setenv("CYCLOR_USER", kUser, 1);
  setenv("CYCLOR_NOW", kNow, 1);
  const std::string account = os_account();
  const std::string test_company = enter_company("test", "YES");
  EXPECT_EQ(run_apart([] {
              note_run_overrides();
              for (int i = 0; i < 3; ++i) {
                ch_getuser();
                eff_time(nullptr);
              }
              FILE* log = sysopen();
              std::fputs("first entry\n", log);
              sysclose(log);
              log = sysopen();
              std::fputs("second entry\n", log);
              return sysclose(log);
            }),
            0);
  const std::string log = read_file(test_company + "/system.log");
  EXPECT_EQ(count_of(log, " CYCLOR_USER=\"supervisor1\" acts for this run of account " + account +
                              ": the company is a test company (TESTCOMPANY)\n"),
            1u)
      << log;
  EXPECT_EQ(count_of(log, " CYCLOR_NOW=\"2025-03-31 14:05:09\" acts for this run of account "), 1u) << log;
  EXPECT_EQ(log.substr(log.find("first entry")), "first entry\nsecond entry\n");

  const std::string company_at_work = enter_company("work", "NO");
  EXPECT_EQ(run_apart([]() -> int {
              note_run_overrides();
              ch_getuser();
              finish(0);
            }),
            0);
  EXPECT_EQ(count_of(read_file(company_at_work + "/system.log"),
                     " CYCLOR_USER=\"supervisor1\" is ignored for this run of account " + account +
                         ": the company is not a test company (TESTCOMPANY)\n"),
            1u);

  // A run that uses neither setting notes nothing.
  unsetenv("CYCLOR_USER");
  unsetenv("CYCLOR_NOW");
  const std::string quiet = enter_company("quiet", "YES");
  EXPECT_EQ(run_apart([]() -> int {
              note_run_overrides();
              ch_getuser();
              eff_time(nullptr);
              finish(0);
            }),
            0);
  EXPECT_FALSE(std::filesystem::exists(quiet + "/system.log"));
}

class UserGroups : public StorageTest {
 protected:
  void groups(const std::string& text) { std::ofstream(path("usergroups")) << text; }
};

TEST_F(UserGroups, TheSignedOnUsersLineGivesTheGroup) {
  const std::string me = ch_getuser();
  struct Case {
    std::string file;  // empty: no file
    const char* group;
  } cases[] = {
      {"", ""},
      {"other SALE\n", ""},
      {"# user group\n\n  other SALE\n" + me + "\tACCT   # the accounts\n" + me + " SALE\n", "ACCT"},
      {me + "extra ACCT\n", me.size() == 8 ? "ACCT" : ""},  // names count on their first 8 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove(path("usergroups"));
    if (!c.file.empty()) groups(c.file);
    std::strcpy(Get_ugroup(), "OLD");
    getmurec();
    EXPECT_STREQ(Get_ugroup(), c.group);
  }
}

// A line of another form stops the run: a user's grades never fall back to
// those of the empty group.
TEST_F(UserGroups, ALineOfAnotherFormStopsTheRun) {
  for (const char* line : {"alone", "name GROUP", "name GR OUP"}) {
    SCOPED_TRACE(line);
    groups(std::string("# comment\n") + line + "\n");
    EXPECT_EXIT(getmurec(), ::testing::ExitedWithCode(1),
                "The user groups file .*usergroups has a line 2 that is not \"USER GROUP\"");
  }
}

}  // namespace

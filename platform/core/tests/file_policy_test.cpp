// The modes and group of what a run creates: owner-only whatever the umask,
// or the company directory's group when the company is set up for several
// accounts, and a second account that works in such a company.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/files.h"
#include "platform/core/output/spool.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/core/tests/temp_dir.h"

namespace {

// Group and user numbers no account of the sandbox has.
constexpr gid_t kOperators = 47301;
constexpr gid_t kOwnGroup = 47302;
constexpr uid_t kSecondAccount = 47303;

struct Made {
  std::string path;
  mode_t mode;
  gid_t group;
};

Made made(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {path, st.st_mode & 07777, st.st_gid};
}

class FilePolicy : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    old_umask_ = ::umask(0);
    setenv("CYCLOR_SPOOLDIR", path("spool").c_str(), 1);
    std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", path("work").c_str());
    setapp("op", "order_load", 10);
  }
  void TearDown() override {
    ::umask(old_umask_);
    unsetenv("CYCLOR_SPOOLDIR");
    StorageTest::TearDown();
  }

  // The company set up for several accounts: its group, group-writable, set-gid.
  void share() {
    ASSERT_EQ(::chown(dir_.c_str(), static_cast<uid_t>(-1), kOperators), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 02770), 0);
  }

  // Everything a run creates, once each: the paths made.
  std::vector<std::string> create_everything() {
    std::vector<std::string> paths;
    FILE* plain = topen(path("remit.txt").c_str(), "w", 0);
    EXPECT_NE(plain, nullptr);
    if (plain) tclose(plain);
    paths.push_back(path("remit.txt"));
    FILE* log = sysopen();
    EXPECT_NE(log, nullptr);
    sysclose(log);
    paths.push_back(path("work"));
    paths.push_back(path("work/system.log"));
    FILE* spool = nullptr;
    int number = 0;
    EXPECT_EQ(spoolopn(1, "t", &spool, &number, ""), 0);
    if (spool) spoolcl(spool, number);
    paths.push_back(path("spool"));
    paths.push_back(spool_path(number));
    // The company's database, made afresh as a new company's is.
    dbi_close(-1, 0);
    EXPECT_TRUE(storage::Database::remove(dir_.string())) << storage::Database::last_error();
    EXPECT_EQ(storage::Database::create(dir_.string()), 0) << storage::Database::last_error();
    EXPECT_EQ(dictionary::create_table("sysdir", path("sysdir.m").c_str()), 0);
    paths.push_back(path("company.db"));
    paths.push_back(path("company.db-lock"));
    return paths;
  }

  mode_t old_umask_ = 0;
};

// With umask 000 nothing a run makes is open to other accounts.
TEST_F(FilePolicy, OwnerOnlyWhateverTheUmask) {
  for (const std::string& p : create_everything()) {
    const Made m = made(p);
    EXPECT_EQ(m.mode, std::filesystem::is_directory(p) ? 0700u : 0600u) << p;
  }
}

// A shared company: every file and directory of the run, wherever it is
// made, in the company's group; directories keep the group for what comes.
TEST_F(FilePolicy, ASharedCompanyGivesItsGroupToWhatARunCreates) {
  share();
  ::umask(077);
  for (const std::string& p : create_everything()) {
    const Made m = made(p);
    EXPECT_EQ(m.mode, std::filesystem::is_directory(p) ? 02770u : 0660u) << p;
    EXPECT_EQ(m.group, kOperators) << p;
  }
}

// Runs body as another account of the operators' group (umask 077) in a
// child process; its exit code.
int as_second_account(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {kOperators};
    if (::setgroups(1, groups) != 0 || ::setgid(kOwnGroup) != 0 || ::setuid(kSecondAccount) != 0) ::_exit(90);
    ::umask(077);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What one account made, another of the group appends to, writes in and
// locks; in a company left owner-only it is refused.
TEST_F(FilePolicy, ASecondAccountWorksInASharedCompanyOnly) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "owner-only");
    const std::string company = path(shared ? "shared" : "private");
    std::filesystem::create_directory(company);
    std::filesystem::current_path(company);
    std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", company.c_str());
    std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", company.c_str());
    setenv("CYCLOR_SPOOLDIR", (company + "/spool").c_str(), 1);
    // The directories on the way are searchable, as a site's are.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    if (shared) {
      ASSERT_EQ(::chown(company.c_str(), static_cast<uid_t>(-1), kOperators), 0);
      ASSERT_EQ(::chmod(company.c_str(), 02770), 0);
    } else {
      ASSERT_EQ(::chmod(company.c_str(), 0777), 0);  // "chmod a+rwX"
    }
    ASSERT_EQ(storage::Database::create(company), 0) << storage::Database::last_error();
    FILE* log = sysopen();
    ASSERT_NE(log, nullptr);
    std::fputs("first account\n", log);
    sysclose(log);
    ASSERT_EQ(dictionary::create_table("sysdir", (company + "/sysdir.m").c_str()), 0);
    FILE* spool = nullptr;
    int number = 0;
    ASSERT_EQ(spoolopn(1, "t", &spool, &number, ""), 0);
    spoolcl(spool, number);
    dbi_close(-1, 0);  // the child opens and locks for itself

    const int result = as_second_account([&] {
      FILE* second_log = sysopen();
      if (!second_log) return 1;
      std::fputs("second account\n", second_log);
      if (sysclose(second_log) != 0) return 2;
      FILE* second_spool = nullptr;
      int second_number = 0;
      if (spoolopn(1, "t", &second_spool, &second_number, "") != 0) return 3;
      spoolcl(second_spool, second_number);
      if (dbi_beginx() != 0) return 4;
      const int handle = dbi_open((company + "/sysdir.m").c_str(), 2, 0, 0);
      sysdir_rec row{};
      std::strcpy(row.key_name, "CO");
      if (handle < 0 || dbi_write(handle, &row, sizeof row, 0) != 0 || dbi_commitx() != 0) return 5;
      dbi_close(handle, 0);
      return 0;
    });
    if (shared) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(read_file(company + "/system.log"), "first account\nsecond account\n");
    } else {
      EXPECT_EQ(result, 1);  // "The system log ... cannot be opened (Permission denied)"
      EXPECT_EQ(made(company + "/system.log").mode, 0600u);
    }
    std::filesystem::current_path(dir_);
  }
}

}  // namespace

// Operator accounts and the company: two accounts take turns at "op:opogen O"
// in a company set up for several accounts; a company left owner-only stays
// the first account's whatever the umask; the environment names no user and
// fixes no clock in a company at work; a faulty user groups file stops a run.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/recurring_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

// Numbers no account of the sandbox has: the operators' group, and two
// accounts each with a primary group of its own.
constexpr gid_t kOperators = 47311;
struct Account {
  uid_t uid;
  gid_t gid;
  mode_t umask;
};
constexpr Account kFirst{47312, 47313, 077};
constexpr Account kSecond{47314, 47315, 077};

// "op:opogen O" up to the end date, run by the account (a member of the
// operators' group); its exit status, its output in output-TAG.txt.
int generate_as(const Account& who, const std::string& company, const std::string& tag,
                const std::string& end_date) {
  const std::string keys = company + "/keys-" + tag + ".txt";
  std::ofstream(keys) << "1\nFEB\n<ENTER>\n" + end_date + "<F9>\n";
  const std::string output = company + "/output-" + tag + ".txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const gid_t groups[] = {kOperators};
    if (setgroups(1, groups) != 0 || setgid(who.gid) != 0 || setuid(who.uid) != 0) _exit(120);
    umask(who.umask);
    if (chdir(company.c_str()) != 0) _exit(121);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(122);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("CYCLOR_NOW", run_date, 1);
    execl(CYCLOR_PROGRAM, "cyclor", "-d", company.c_str(), "-k", keys.c_str(), "op:opogen", "O",
          static_cast<char*>(nullptr));
    _exit(123);
  }
  return wait_for(pid);
}

struct Made {
  mode_t mode;
  gid_t group;
  uid_t owner;
};

Made made(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {st.st_mode & 07777, st.st_gid, st.st_uid};
}

// The files a run makes that the company did not hold before: its log, its
// spool, and the company database's log and shared memory where a run
// leaves them.
std::vector<std::string> made_by_runs(const fixture::TestCompany& company) {
  std::vector<std::string> paths = {"system.log", "spool"};
  for (const auto& entry : fs::directory_iterator(company.file("spool")))
    paths.push_back("spool/" + entry.path().filename().string());
  for (const char* sidecar : {"company.db-wal", "company.db-shm"})
    if (fs::exists(company.file(sidecar))) paths.push_back(sidecar);
  return paths;
}

constexpr int kTemplates = 10;

// A company of generated standard orders whose dictionary the first run fills.
std::unique_ptr<fixture::TestCompany> small_company(const std::string& tag) {
  fixture::RecurringCompanyShape shape;
  shape.templates = kTemplates;
  auto company = std::make_unique<fixture::TestCompany>(fixture::recurring_company(shape), tag);
  for (const char* table : {"dbtable.m", "dbcolumn.m", "dbkey.m", "dbjoin.m"})
    if (fixture::table_exists(company->file(table))) {
      EXPECT_TRUE(fixture::remove_table(company->file(table))) << table;
    }
  return company;
}

// Set up as docs/security.md tells: the operators' group, group-writable,
// nothing for others, set-gid directories.
void share(const std::string& company) {
  auto set_up = [](const fs::path& p) {
    ASSERT_EQ(::chown(p.c_str(), static_cast<uid_t>(-1), kOperators), 0) << p;
    const bool directory = fs::is_directory(p);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    const mode_t owner = st.st_mode & 0700;
    ASSERT_EQ(::chmod(p.c_str(), (directory ? 02000 : 0) | owner | ((owner >> 3) & 070) | 020 | (directory ? 010 : 0)),
              0);
  };
  set_up(company);
  for (const auto& entry : fs::recursive_directory_iterator(company)) set_up(entry.path());
}

TEST(OperatorAccounts, TwoAccountsTakeTurnsInASharedCompany) {
  const auto company = small_company("shared-accounts");
  share(company->path());
  ASSERT_EQ(generate_as(kFirst, company->path(), "first", "01/01/25"), 0) << output_of(company->path(), "first");
  ASSERT_EQ(generate_as(kSecond, company->path(), "second", "01/02/25"), 0) << output_of(company->path(), "second");
  const Findings found = examine(*company, lines_per_order());
  EXPECT_TRUE(found.faults.empty()) << (found.faults.empty() ? "" : found.faults[0]);
  EXPECT_EQ(found.orders, kTemplates * 2);
  EXPECT_TRUE(fixture::table_exists(company->file("dbtable.m")));  // the first run filled the dictionary
  const std::string log = fixture::read_file(company->file("system.log"));
  EXPECT_NE(log.find("account 47312"), std::string::npos) << log;  // the notes of CYCLOR_NOW name both
  EXPECT_NE(log.find("account 47314"), std::string::npos) << log;
  for (const std::string& path : made_by_runs(*company)) {
    const Made m = made(company->file(path));
    EXPECT_EQ(m.mode, fs::is_directory(company->file(path)) ? 02770u : 0660u) << path;
    EXPECT_EQ(m.group, kOperators) << path;
  }
}

// "chmod -R a+rwX" and umask 000 do not share a company: what the first
// account's run makes is its own, and the second account is refused.
TEST(OperatorAccounts, ACompanyNotSetUpForSharingStaysTheFirstAccounts) {
  const auto company = small_company("owner-only");
  fs::permissions(company->path(), fs::perms::all);
  for (const auto& entry : fs::recursive_directory_iterator(company->path()))
    fs::permissions(entry.path(), fs::perms::all);
  const Account careless{kFirst.uid, kFirst.gid, 0};
  ASSERT_EQ(generate_as(careless, company->path(), "first", "01/01/25"), 0) << output_of(company->path(), "first");
  for (const std::string& path : made_by_runs(*company)) {
    const Made m = made(company->file(path));
    EXPECT_EQ(m.mode, fs::is_directory(company->file(path)) ? 0700u : 0600u) << path;
    EXPECT_EQ(m.owner, kFirst.uid) << path;
  }
  EXPECT_NE(generate_as(kSecond, company->path(), "second", "01/02/25"), 0);
  EXPECT_NE(output_of(company->path(), "second").find("Permission denied"), std::string::npos)
      << output_of(company->path(), "second");
}

// In a company at work CYCLOR_USER and CYCLOR_NOW are ignored, and the
// system log says so; the run goes on as its own account, on its own date.
TEST(OperatorAccounts, TheEnvironmentNamesNoUserInACompanyAtWork) {
  std::string text = fixture::demo_company_text();
  const std::string test_company = "system TESTCOMPANY \"YES\"";
  ASSERT_NE(text.find(test_company), std::string::npos);
  text.replace(text.find(test_company), test_company.size(), "system TESTCOMPANY \"NO\"");
  fixture::TestCompany company(text, "at-work");
  std::ofstream(company.file("usergroups")) << "intruder ADM\n";  // the run looks up its user's group
  const ProgramRun run =
      run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_USER=intruder CYCLOR_NOW='2025-01-31 09:30:00'");
  const std::string log = fixture::read_file(company.file("system.log"));
  EXPECT_NE(log.find("CYCLOR_USER=\"intruder\" is ignored for this run of account root: the company is not a test "
                     "company (TESTCOMPANY)"),
            std::string::npos)
      << log << run.output;
  EXPECT_NE(log.find("CYCLOR_NOW=\"2025-01-31 09:30:00\" is ignored"), std::string::npos) << log;
  EXPECT_EQ(log.find(" acts for this run"), std::string::npos) << log;
}

// A user groups file that cannot be taken stops every program at its start.
TEST(OperatorAccounts, AFaultyUserGroupsFileStopsTheRun) {
  fixture::TestCompany company(fixture::demo_company_text(), "bad-groups");
  std::ofstream(company.file("usergroups")) << "root\n";
  const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("usergroups has a line 1 that is not \"USER GROUP\""), std::string::npos) << run.output;
  EXPECT_EQ(run.capture.find("Multiplier"), std::string::npos);  // nothing was asked
}

}  // namespace

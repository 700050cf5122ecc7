// A multi-company batch killed at every statement that changes a table:
// afterwards it is either posted whole, with its balancing lines, or not at
// all - never one company's half without the other's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <algorithm>

#include "platform/core/run/appstate.h"
#include "platform/core/run/features.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/nominal/posting/nl_transactions.h"
#include "tools/child_exit.h"
#include "tools/kill_points.h"
#include "tools/run_company.h"

namespace {

// Posts a two-company batch in a child process and checks the ledger it leaves behind, first for a
// run left to finish and then for runs killed at chosen steps. The finished run also counts the
// steps, which decides where the later ones are killed. Each run starts from this ledger in a new
// company directory, where the parent writes the batch file and the child, started in the same
// directory, finds it by its relative name. Parent and child share nothing but that directory and
// the environment variables, so the verdict rests on the tables alone.
const std::string interco_kill_ledger = std::string(ledger_currency) + R"(
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "AA-9000-00"
system NLROUNDTOL "0.05"
system NLPERIOD "05"
system NLYEAR "25"
system NLADJOPEN "NO"
system NLMULTI "YES"
system WORKDD ""
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
table nltran.m
table nlcost.m
row
code "AA"
currency "GBP"
row
code "BB"
currency "GBP"
table nlmast.m
row
code "AA"
row
code "AA-5000"
row
code "AA-5000-10"
row
code "AA-9000"
row
code "AA-9000-00"
row
code "BB"
row
code "BB-4000"
row
code "BB-4000-10"
row
code "BB-9000"
row
code "BB-9000-00"
table nlacc.m
row
code "4000"
row
code "4000-10"
row
code "5000"
row
code "5000-10"
row
code "9000"
row
code "9000-00"
table nlcode.m
table nlintco.m
row
companies "AA              BB              "
first_account "AA-9000-00"
second_account "BB-9000-00"
)";

constexpr const char* interco_kill_file = "nlpost.txt";
constexpr long interco_kill_last_steps = 48;

// A line of origin "SL" (posted for the company of the last line, AA).
std::string interco_kill_line(const char* code, double amount) {
  // The line is fixed-width, built in pieces of 92, 60 and 25 characters. Empty fields are still
  // printed at their full width, because a shorter one would shift every column after it. The
  // amount appears in both the first and the second piece.
  char a[120], b[120], c[120];
  std::snprintf(a, sizeof a, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s", code, "J1", "15/05/25",
                "Posting", amount, "", "");
  std::snprintf(b, sizeof b, "%1.1s%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", "", "SL", "05", "05", amount,
                0.0, "15/05/25", "", "");
  std::snprintf(c, sizeof c, "%20.6f%1.1s%1.1s%-3.3s\n", 1.0, "O", "*", "");
  return std::string(a) + b + c;
}

// The batch balances as a whole but leaves BB 100 over and AA 100 under. Posting therefore adds
// -100 on BB-9000-00 and +100 on AA-9000-00, which makes four transactions from two lines. The AA
// line must stay last, since it decides the posting company.
void interco_kill_write_file() {
  std::ofstream(interco_kill_file) << interco_kill_line("BB-4000-10", 100.0) << interco_kill_line("AA-5000-10", -100.0);
}

double interco_kill_balance(const char* code) {
  nlmast_rec row{};
  const int handle = dbi_open("nl/nlmast.m", 1, 0, 0);
  char key[121];
  nominal_code_key(key, code);
  // A failed read is reported with its code but does not stop the check; the zeroed row then gives
  // a balance of 0.
  EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0) << code;
  dbi_close(handle, 0);
  double value;
  // The balance is taken from byte 256 of the row.
  std::memcpy(&value, reinterpret_cast<const char*>(&row) + 256, sizeof value);
  return value;
}

long interco_kill_transactions() {
  const int handle = dbi_open("nl/nltran.m", 1, 0, 0);
  const long rows = dbi_nrecords(handle);
  dbi_close(handle, 0);
  return rows;
}

// Runs the posting in a program of its own (this test program, made to run
// only the child below) in the current company, with the environment given.
void interco_kill_run_child(const std::string& environment) {
  // The link leads to the running test program itself, so the child is the same build wherever it
  // was started from.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  // Assignments written before a shell command apply to that command alone, so the kill setting
  // never reaches this process. The child's test is disabled by name and needs the extra flag to
  // run at all.
  const std::string command = environment + " CYCLOR_NL_KILL_CHILD=" + interco_kill_file + " '" + program +
                              "' --gtest_also_run_disabled_tests"
                              " --gtest_filter=InterCompanyPostingKill.DISABLED_ChildPostsTheBatch >/dev/null 2>&1";
  // The status is not judged: a killed child is expected to fail, and only the tables tell whether
  // the batch is whole.
  [[maybe_unused]] const int status = std::system(command.c_str());
}

// Either the whole batch with its balancing lines or nothing of it.
void interco_kill_expect_whole_or_nothing(long step) {
  SCOPED_TRACE("killed at step " + std::to_string(step));
  // These calls let go of the tables this process holds, so that the checks below read what the
  // child left on disk.
  FileCloseAll();
  SysDirHandle(2, 0);
  dbi_close(-1, 0);
  const long rows = interco_kill_transactions();
  // The number of rows chooses which of the two outcomes to expect, and every other figure must
  // agree with it. One to three rows, or a balance moved without rows, fails.
  const bool posted = rows != 0;
  EXPECT_EQ(rows, posted ? 4 : 0);
  EXPECT_EQ(interco_kill_balance("BB-4000-10"), posted ? 100.0 : 0.0);
  EXPECT_EQ(interco_kill_balance("BB-9000-00"), posted ? -100.0 : 0.0);
  EXPECT_EQ(interco_kill_balance("AA-5000-10"), posted ? -100.0 : 0.0);
  EXPECT_EQ(interco_kill_balance("AA-9000-00"), posted ? 100.0 : 0.0);
  // The summary codes end at 0 either way: for BB, 100 and -100 cancel. Half a posting would leave
  // 100 on one of them.
  EXPECT_EQ(interco_kill_balance("AA"), 0.0);
  EXPECT_EQ(interco_kill_balance("BB"), 0.0);
  // The sequence moves by one for each transaction: four rows take it from 100 to 104.
  EXPECT_EQ(trimmed_right(SysKeyValue("NLSEQUENCE", "00")), posted ? "0000000104" : "0000000100");
}

TEST(InterCompanyPostingKill, AKilledBatchLeavesNoCompanyHalfPosted) {
  long steps = 0;
  {
    fixture::RunCompany company(interco_kill_ledger, "nl_interco_kill_count");
    interco_kill_write_file();
    const std::string count_file = company.file("steps.count");
    interco_kill_run_child(fixture::count_steps_into(count_file));
    steps = fixture::steps_counted(count_file);
    // One past the last step is only a label here, for a run in which no kill took place.
    interco_kill_expect_whole_or_nothing(steps + 1);
    // An empty ledger would also pass the check above, so this makes sure that an undisturbed run
    // really posts.
    ASSERT_EQ(interco_kill_transactions(), 4) << "the run that was not stopped posts the batch";
  }
  // With no steps counted there would be nothing to kill, and the test would pass without trying
  // anything.
  ASSERT_GT(steps, 0);
  // The posting phase is the run's last stretch: every step of it, and a
  // spread of the reading before.
  std::vector<long> kill_steps = fixture::spread_of_steps(1, steps - interco_kill_last_steps);
  // With 60 steps this covers 13 to 60, and the spread covers 1 to 12. In a run of 30 the sum
  // gives -17, and the maximum lifts the start to step 1.
  for (long step = std::max(1L, steps - interco_kill_last_steps + 1); step <= steps; ++step) kill_steps.push_back(step);
  for (const long step : kill_steps) {
    // A new ledger for each step: a batch that got through would otherwise leave its rows and
    // sequence number for the next check.
    fixture::RunCompany company(interco_kill_ledger, "nl_interco_kill");
    interco_kill_write_file();
    interco_kill_run_child(fixture::kill_at_step(step));
    interco_kill_expect_whole_or_nothing(step);
  }
}

// The program the test above runs and kills; it does nothing unless asked.
TEST(InterCompanyPostingKill, DISABLED_ChildPostsTheBatch) {
  const char* file = std::getenv("CYCLOR_NL_KILL_CHILD");
  if (!file) GTEST_SKIP() << "run by AKilledBatchLeavesNoCompanyHalfPosted only";
  const std::string here = std::filesystem::current_path().string();
  // The child makes no company of its own. It takes the directory it was started in as both data
  // and work path, and sets these before the features are loaded and the posting opens its tables.
  std::snprintf(Get_mdpath(), PATH_TEXT_SIZE, "%s", here.c_str());
  std::snprintf(Get_wdpath(), PATH_TEXT_SIZE, "%s", here.c_str());
  features_reload();
  setapp("op", "order_entry", 10);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  fixture::exit_child(nl_post_batch(file, "") == 0 ? 0 : 1);
}

}  // namespace

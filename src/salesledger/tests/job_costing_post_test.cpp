// The job-costing batch posting over batch files written by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "src/salesledger/job_costing/job_costing_post.h"
#include "src/salesledger/job_costing/job_costing_tables.h"
#include "tools/fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Job J1 keeps year transactions; J2 is completed; expense E1 carries 10%.
const char* const jobs = R"(
system JCFILESDD "jc/"
system JCUNIT "NO"
system SLJCEXP "YES"
system JCP "HRS Y N"
table jcsumm.m
table jcpert.m
table jcyert.m
table jcmast.m
row
code "J1"
year_transactions "Y"
row
code "J2"
completed "01/01/25"
table jcexps.m
row
code "E1"
type "E"
percentage 10
)";

// Formats one line of the batch file in fixed columns: text fields are padded and cut to their
// width, and the two numbers are right-aligned in 20 characters with five decimals. Date,
// description, reference and employee are the same on every line, so the tests vary only job,
// expense code, quantity and amount.
std::string jc_batch_line(const char* job, const char* expense, double quantity, double amount) {
  char line[256];
  std::snprintf(line, sizeof line, "%-10.10s%-10.10s%-8.8s%-20.20s%-1.1s%20.5f%20.5f%-10.10s%-10.10s\n", job, expense,
                "15/05/25", "Labour", "P", quantity, amount, "REF", "EMP1");
  return line;
}

// Posts four lines, of which two are accepted and two rejected: J2 is completed and J9 does not
// exist. The accepted ones must show up in the transactions and the summary, the others in the
// log.
TEST(JobCostingPost, LinesPostTheirTransactionsAndSummaryOrAreLogged) {
  fixture::RunCompany company(jobs, "jc_batch_posting", {}, "<ENTER>\n");
  const std::string file = company.file("jc_batch.dat");
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the posting opens it. The code " E 1" must be taken as E1 with its blanks removed.
  std::ofstream(file) << jc_batch_line("J1", "E1", 2, 100) << jc_batch_line("J1", " E 1", 1, 50.5)
                      << jc_batch_line("J2", "E1", 1, 7) << jc_batch_line("J9", "E1", 1, 7);
  jc_batch_posting_plain(file.c_str());
  // Rejected lines do not keep the file alive: it goes once each line has been either posted or
  // rejected.
  EXPECT_FALSE(std::filesystem::exists(file));

  const auto period = fixture::rows_of<jc_transaction_rec>(company.file("jc/jcpert.m"));
  ASSERT_EQ(period.size(), 2u);
  // The year table gets the same two transactions because J1 has year_transactions set to "Y".
  EXPECT_EQ(fixture::rows_of<jc_transaction_rec>(company.file("jc/jcyert.m")).size(), 2u);
  // The key joins job and expense code, each padded to 10 characters; the summary row is found
  // under the same key.
  EXPECT_STREQ(period[0].code, "J1        E1        ");
  EXPECT_EQ(std::string(period[0].quantity, 20), std::string(20, ' '));  // quantities not recorded
  EXPECT_DOUBLE_EQ(period[0].share, 10);
  EXPECT_STREQ(period[0].unit, "HRS");

  jcsumm_rec summary{};
  ASSERT_TRUE(fixture::read_row(company.file("jc/jcsumm.m"), "J1        E1        ", &summary, sizeof summary));
  // Both posted lines add up in one summary row: 100 + 50.5 = 150.5. The rejected amounts of 7 are
  // not in it.
  EXPECT_DOUBLE_EQ(summary.totals[0], 150.5);
  EXPECT_DOUBLE_EQ(summary.totals[2], 150.5);
  // The lines carried quantities of 2 and 1, but with JCUNIT at "NO" the summary does not count
  // them either.
  EXPECT_DOUBLE_EQ(summary.quantity, 0);
  EXPECT_STREQ(summary.summary_code, "E");

  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Job J2 is marked completed"), std::string::npos) << log;
  EXPECT_NE(log.find("Employee EMP1"), std::string::npos);
  EXPECT_NE(log.find("Job J9 not found"), std::string::npos);
  EXPECT_NE(company.capture().find("Job-costing lines were rejected"), std::string::npos);
}

TEST(JobCostingPost, ALineStorageRefusedStaysInTheFileAlone) {
  std::string text = jobs;
  // Puts a summary row for J1 and E1 right after its table heading, 15 characters with the line
  // break. The row has to exist beforehand so that another process can hold it.
  text.replace(text.find("table jcsumm.m\n"), 15, "table jcsumm.m\nrow\ncode \"J1        E1        \"\n");
  fixture::RunCompany company(text, "jc_batch_held", {}, "<ENTER>\n");
  const std::string file = company.file("jc_batch.dat");
  const std::string held = jc_batch_line("J1", "E1", 1, 25);
  std::ofstream(file) << held << jc_batch_line("J2", "E1", 1, 7);
  // The shorter lock wait applies to this one run and is unset afterwards, so that later tests in
  // the same process do not inherit it.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("jc/jcsumm.m"), "J1        E1        ",
                                    [&] { jc_batch_posting_plain(file.c_str()); });
  unsetenv("CYCLOR_LOCKWAIT");
  // The summary row is what was held, yet no period transaction may remain either. Otherwise the
  // kept line would be posted twice by the next run.
  EXPECT_TRUE(fixture::rows_of<jc_transaction_rec>(company.file("jc/jcpert.m")).empty());
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(fixture::read_file(file), held);  // the rejected line of a completed job goes
  EXPECT_NE(fixture::system_log_text().find("Lines not posted are kept for another run"), std::string::npos)
      << fixture::system_log_text();
}

TEST(JobCostingPost, AMissingFileIsLogged) {
  fixture::RunCompany company(jobs, "jc_batch_missing", {}, "<ENTER>\n");
  // The file is never created, so the posting has to report the failed open in the log.
  jc_batch_posting_plain(company.file("none.dat").c_str());
  EXPECT_NE(fixture::system_log_text().find("Job-costing batch file"), std::string::npos);
}

// The vote ledger's own system keys, in the directory "VLFILESDD" names.
void jc_vote_keys(const std::vector<std::pair<const char*, const char*>>& keys) {
  // The paths are relative to the working directory, and the tests call this while their
  // RunCompany is alive.
  std::filesystem::create_directories("vl");
  // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
  ASSERT_GE(dictionary::create_table("sysdir", "vl/sysdir.m"), 0);
  const int handle = dbi_open("vl/sysdir.m", 1, 0, 0);
  ASSERT_GE(handle, 0);
  for (const auto& [name, value] : keys) {
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", name);
    std::snprintf(row.value, sizeof row.value, "%s", value);
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 1), 0);
  }
  dbi_close(handle, 0);
}

// The company and the vote ledger hold different values for the same keys, so the results show
// which set was used. The test then removes the vote ledger's keys, and at the end restores them
// to try the other batch type.
TEST(JobCostingPost, VoteBatchesTakeTheVoteLedgersKeysAndTheDefaults) {
  fixture::RunCompany company(std::string(jobs) + R"(
system VLFILESDD "vl/"
system JCVDEFJOB "J1"
system JCVDEFEXP "E1"
)",
                              "jc_batch_vote", {}, "<ENTER>\n<ENTER>\n");
  // JCUNIT is "yes" here and "NO" in the company, so a recorded quantity proves that the vote
  // ledger's key was read. The lower-case spelling has to count as well.
  jc_vote_keys({{"JCFILESDD", "jc/"}, {"JCUNIT", "yes"}, {"SLJCEXP", "NO"}, {"JCP", "DAY Y S"}});
  const std::string file = company.file("jc_vote.dat");
  // Neither NOJOB nor NOCODE exists, so the line can only post through the defaults J1 and E1.
  std::ofstream(file) << jc_batch_line("NOJOB", "NOCODE", 3, 30);
  jc_batch_posting(file.c_str(), "VP");
  const auto period = fixture::rows_of<jc_transaction_rec>(company.file("jc/jcpert.m"));
  ASSERT_EQ(period.size(), 1u);
  EXPECT_STREQ(period[0].code, "J1        E1        ");
  EXPECT_EQ(std::string(period[0].quantity, 20), "             3.00000");  // quantities recorded
  jcsumm_rec summary{};
  ASSERT_TRUE(fixture::read_row(company.file("jc/jcsumm.m"), "J1        E1        ", &summary, sizeof summary));
  // The summary code is now "S", the last part of this ledger's JCP, where the run on the
  // company's own keys gave the expense type "E".
  EXPECT_STREQ(summary.summary_code, "S");
  EXPECT_DOUBLE_EQ(summary.quantity, 3);

  // Without the vote ledger's keys nothing is posted, to no company.
  ASSERT_TRUE(fixture::remove_table("vl/sysdir.m"));
  std::ofstream(file) << jc_batch_line("J1", "E1", 1, 1);
  jc_batch_posting(file.c_str(), "VP");
  // The one transaction is still that of the first run; the company's own keys are not used in
  // place of the lost ones.
  EXPECT_EQ(fixture::rows_of<jc_transaction_rec>(company.file("jc/jcpert.m")).size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(fixture::system_log_text().find("vl/sysdirm not found"), std::string::npos) << fixture::system_log_text();
  // The table was removed above, so it is built again for the last run. The file is then written
  // afresh, which drops the line left unposted.
  jc_vote_keys({{"JCFILESDD", "jc/"}, {"JCUNIT", "yes"}, {"SLJCEXP", "NO"}, {"JCP", "DAY Y S"}});

  // A sales batch has no default revenue code here: the line is rejected.
  std::ofstream(file) << jc_batch_line("J1", "NOCODE", 1, 1);
  // Under "VP" the same unknown code was replaced by E1 from JCVDEFEXP; under "VS" that default
  // must not be used.
  jc_batch_posting(file.c_str(), "VS");
  EXPECT_NE(fixture::system_log_text().find("Expense code NOCODE not found"), std::string::npos)
      << fixture::system_log_text();
}

// A vote-ledger key that is there but cannot be read is never taken for an
// empty one: the run posts nothing with the settings, or not the line that
// needs the transaction-type key, and the batch file keeps what was not posted.
TEST(JobCostingPost, AVoteKeyThatCannotBeReadPostsNothingThatNeedsIt) {
  const struct {
    const char* key;        // damaged in the vote ledger's keys
    const char* stored_key; // its stored key 1
  } cases[] = {
      {"JCUNIT", "x'4A43554E4954000000000000'"},
      {"JCP", "x'4A4350000000000000000000'"},
  };
  // Each key gets a company of its own, so the damage done for one case cannot affect the other.
  for (const auto& c : cases) {
    fixture::RunCompany company(std::string(jobs) + "system VLFILESDD \"vl/\"\n", std::string("jc_vote_damaged_") + c.key,
                                {}, "<ENTER>\n");
    jc_vote_keys({{"JCFILESDD", "jc/"}, {"JCUNIT", "yes"}, {"SLJCEXP", "NO"}, {"JCP", "DAY Y S"}});
    // Exactly one row must be hit. With none damaged the line would post as usual, and with more
    // the log could name a different key.
    ASSERT_EQ(fixture::damage_rows("vl/sysdir.m", std::string("WHERE k1 = ") + c.stored_key), 1) << c.key;
    const std::string file = company.file("jc_vote.dat");
    // Job and expense code are both valid, so only the damaged key can keep this line from being
    // posted.
    const std::string line = jc_batch_line("J1", "E1", 3, 30);
    std::ofstream(file) << line;
    jc_batch_posting(file.c_str(), "VP");
    EXPECT_TRUE(fixture::rows_of<jc_transaction_rec>(company.file("jc/jcpert.m")).empty()) << c.key;
    ASSERT_TRUE(std::filesystem::exists(file)) << c.key;
    EXPECT_EQ(fixture::read_file(file), line) << c.key;
    const std::string log = fixture::system_log_text();
    // The message names the table and the key, as in "vl/sysdirm JCP cannot be read", and so
    // differs from the "not found" logged when the whole table is gone.
    EXPECT_NE(log.find(std::string("vl/sysdirm ") + c.key + " cannot be read"), std::string::npos) << log;
  }
}

}  // namespace

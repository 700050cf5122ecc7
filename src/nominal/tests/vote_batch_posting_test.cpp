// The vote batch posting: the unposted entries of a batch, one posting file
// per currency and period with its bank line, and the entries marked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/output/sysopen.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/nominal/vote/vote_batch_rows.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/posting/nl_transactions.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// A nominal ledger of two-level codes, the vote ledger installed on bank 01.
const std::string vote_batch_ledger = std::string(ledger_currency) + R"(
system NLCODESTR "2-4"
system NLCCSTR "2"
system NLACSTR "4"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "10-9999"
system NLROUNDTOL "0.00"
system NLPERIOD "03"
system NLYEAR "25"
system NLADJOPEN "NO"
system WORKDD ""
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system VL_INSTAL "YES"
system VLFILESDD ""
system VLBANK01 "10-8000"
system PLCURRTYPE "01"
table nltran.m
table nlcost.m
row
code "10"
currency "GBP"
table nlmast.m
row
code "10"
row
code "10-4000"
row
code "10-5000"
row
code "10-8000"
row
code "10-9999"
table nlacc.m
row
code "4000"
row
code "5000"
row
code "8000"
row
code "9999"
table nlcode.m
table vlbatch.m
row
entry_key "SR000001  CUST0001 REF1"
68 "15/03/25"
78 "10-4000"
578 "N"
594 "Customer One"
628 "03"
669 1.0
677 100.0
685 100.0
row
entry_key "SR000001  CUST0002 REF2"
68 "15/02/25"
78 "10-4000"
96 "10-5000"
578 "N"
594 "Customer Two"
628 "02"
669 1.0
677 50.0
685 30.0
693 20.0
row
entry_key "SR000001  CUST0003 REF3"
68 "15/03/25"
78 "10-5000"
578 "Y"
628 "03"
669 1.0
677 70.0
685 70.0
row
entry_key "SR000003  CUST0004 REF5"
68 "15/02/25"
78 "10-4000"
578 "N"
628 "02"
669 1.0
677 10.0
685 10.0
row
entry_key "SR000002  CUST0001 REF4"
68 "15/03/25"
78 "10-5000"
578 "N"
628 "03"
669 1.0
677 40.0
685 40.0
)";

// One nominal transaction as the tests compare it. The sign of base is kept, so debits and credits
// can be summed to a net figure per code.
struct vote_batch_posting_tran {
  std::string code, reference;
  double base;
};

// Walks nl/nltran.m from the first row, switching to next after each read, until dbi_read returns
// a negative status. A table without rows therefore gives an empty vector, which the tests use as
// proof that nothing was posted.
std::vector<vote_batch_posting_tran> vote_batch_transactions() {
  std::vector<vote_batch_posting_tran> rows;
  const int handle = dbi_open("nl/nltran.m", 1, 0, 0);
  char key[121] = {};
  char row[nltran_row_size];
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, sizeof row) >= 0; mode = readmode::next) {
    double base;
    // The double starts at byte 189 of the row, which need not be aligned for a double, so its
    // bytes are copied out rather than read through a cast pointer.
    std::memcpy(&base, row + 189, sizeof base);
    // The code is a fixed 16-character field. Without the trim, the blanks after "10-8000" would
    // defeat the exact comparison that counts bank lines.
    const std::string code = trimmed_right(std::string(row + 2, 16));  // after the year
    rows.push_back({code, std::string(row + 109, 10), base});
  }
  dbi_close(handle, 0);
  return rows;
}

// Adds up the rows whose code begins with the given text. It is a prefix match, so "10-4000" would
// also take in a longer code starting that way, and "10" would take in the whole cost centre.
double vote_batch_total_on(const std::vector<vote_batch_posting_tran>& rows, const std::string& code) {
  double total = 0;
  for (const auto& r : rows)
    if (r.code.rfind(code, 0) == 0) total += r.base;
  return total;
}

// Gives the one-character posted flag, or "missing" when the read fails, so a lost row cannot be
// mistaken for an unposted one. A blank flag byte of zero comes back as an empty string.
std::string vote_batch_posted_flag(const char* key_text) {
  const int handle = dbi_open("nl/vlbatch.m", 1, 0, 0);
  char key[121];
  // The exact read needs the key at its stored width, so the text is padded with blanks, or cut,
  // to 40 characters.
  std::snprintf(key, sizeof key, "%-40.40s", key_text);
  vlbatch_rec row{};
  const int status = dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row);
  dbi_close(handle, 0);
  return status >= 0 ? std::string(row.posted, strnlen(row.posted, 1)) : "missing";
}

// A run that logged nothing may leave no log file. That counts as empty text, so callers can
// search it or print it in a failure message without checking first.
std::string vote_batch_log() {
  return std::filesystem::exists(system_log_path()) ? fixture::read_file(system_log_path()) : "";
}

TEST(VoteBatchPosting, ReceiptsPostPerPeriodWithTheirBankLines) {
  unsetenv("VOTE");
  fixture::RunCompany company(vote_batch_ledger, "vote_batch_posting");
  vl_batch_posting("SR", "000001", "01");
  const std::vector<vote_batch_posting_tran> rows = vote_batch_transactions();
  // A receipt posts its lines negated and the bank the group's total: one
  // file (and bank line) for period 02 and one for period 03.
  EXPECT_DOUBLE_EQ(vote_batch_total_on(rows, "10-4000"), -130.0);
  // Only the second line of REF2 counts here. The 70.00 of REF3 is on the same code but is already
  // flagged "Y", and would make this -90.
  EXPECT_DOUBLE_EQ(vote_batch_total_on(rows, "10-5000"), -20.0);
  // 100.00 from REF1 in period 03 plus 50.00 from REF2 in period 02, which balances the -150.00 on
  // the two codes above.
  EXPECT_DOUBLE_EQ(vote_batch_total_on(rows, "10-8000"), 150.0);
  int bank_lines = 0;
  for (const auto& r : rows) bank_lines += r.code == "10-8000";
  EXPECT_EQ(bank_lines, 2);
  // Period 03 gives one line and its bank line, period 02 gives two lines and its bank line: 2 + 3
  // = 5.
  EXPECT_EQ(rows.size(), 5u) << vote_batch_log();  // the entry already posted and the other batch are not
  EXPECT_EQ(vote_batch_posted_flag("SR000001  CUST0001 REF1"), "Y");
  EXPECT_EQ(vote_batch_posted_flag("SR000001  CUST0002 REF2"), "Y");
  EXPECT_EQ(vote_batch_posted_flag("SR000002  CUST0001 REF4"), "N");
  // The posting files and the sort table are gone.
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.rfind("vlp", 0) == 0 || (name.rfind("vl", 0) == 0 && name.find("st") != std::string::npos))
        << name;
  }
  // Posted once: a second run finds nothing to post.
  vl_batch_posting("SR", "000001", "01");
  EXPECT_EQ(vote_batch_transactions().size(), 5u);
}

TEST(VoteBatchPosting, NothingWithoutTheBanksVoteAccountOrTheInstalledLedger) {
  unsetenv("VOTE");
  fixture::RunCompany company(vote_batch_ledger, "vote_batch_no_bank");
  vl_batch_posting("SR", "000001", "02");  // no "VLBANK02"
  EXPECT_TRUE(vote_batch_transactions().empty());
  EXPECT_EQ(vote_batch_posted_flag("SR000001  CUST0001 REF1"), "N");
}

TEST(VoteBatchPosting, AWorkFileThatCannotBeMadeIsToldAndPostsNothing) {
  unsetenv("VOTE");
  std::string text = vote_batch_ledger;
  // The 16 characters replaced are exactly the WORKDD setting with its empty value. If the ledger
  // text changes and the setting is not found, replace throws instead of leaving the test to run
  // on an unaltered ledger.
  text.replace(text.find("system WORKDD \"\""), 16, "system WORKDD \"no-such-dir/\"");
  fixture::RunCompany company(text, "vote_batch_no_work");
  vl_batch_posting("SR", "000001", "01");
  EXPECT_TRUE(vote_batch_transactions().empty());
  EXPECT_EQ(vote_batch_posted_flag("SR000001  CUST0001 REF1"), "N");
  EXPECT_NE(vote_batch_log().find("cannot be made"), std::string::npos) << vote_batch_log();
}

TEST(VoteBatchPosting, AFileRefusedBeforeItIsReadLeavesItsEntriesUnposted) {
  unsetenv("VOTE");
  std::string text = vote_batch_ledger;
  text.erase(text.find("table nlcode.m\n"), 15);  // the posting routine cannot open its posting codes
  fixture::RunCompany company(text, "vote_batch_refused");
  vl_batch_posting("SR", "000001", "01");
  EXPECT_TRUE(vote_batch_transactions().empty());
  // REF1 and REF2 belong to different periods and so to different posting files; checking both
  // shows that neither file's entries were marked.
  EXPECT_EQ(vote_batch_posted_flag("SR000001  CUST0001 REF1"), "N");
  EXPECT_EQ(vote_batch_posted_flag("SR000001  CUST0002 REF2"), "N");
}

TEST(VoteBatchPosting, AnEarlierPeriodOfTheCurrentYearIsAPriorPeriodPosting) {
  unsetenv("VOTE");
  setenv("DEBUG", "Y", 1);  // the posting file is kept
  fixture::RunCompany company(vote_batch_ledger, "vote_batch_prior");
  vl_batch_posting("SR", "000003", "01");  // period 02 while the vote ledger is in period 03
  // Cleared as soon as the run is over, because a later test in the same process would otherwise
  // keep its posting files too.
  unsetenv("DEBUG");
  std::string header;
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    if (entry.path().filename().string().rfind("vlp", 0) == 0) header = fixture::read_file(entry.path().string());
  // Stops the test before the single characters are indexed. When no posting file was kept, header
  // is still empty and fails here.
  ASSERT_GE(header.size(), 48u);
  EXPECT_EQ(header.substr(0, 6), "HEADER");
  EXPECT_EQ(header[44], 'N');  // not consolidated
  EXPECT_EQ(header[45], 'P');
}

// Another user who holds an entry while this run selects it, and posts it
// before letting it go, has posted it: this run does not post it again.
TEST(VoteBatchPosting, AnEntryPostedMeanwhileByAnotherUserIsNotPostedAgain) {
  unsetenv("VOTE");
  fixture::RunCompany company(vote_batch_ledger, "vote_batch_meanwhile");
  // Made before the fork so that parent and child share it.
  fixture::Signal ready;
  const pid_t holder = fork();
  if (holder == 0) {
    const int handle = dbi_open("nl/vlbatch.m", 2, 0, 0);
    char key[121];
    std::snprintf(key, sizeof key, "%-40.40s", "SR000002  CUST0001 REF4");
    vlbatch_rec row{};
    const bool held = handle >= 0 && dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row) >= 0;
    ready.send(held ? 'h' : 'x');
    // Holds the lock long enough for the parent's posting run to reach the entry and have to wait
    // for it.
    usleep(400 * 1000);
    row.posted[0] = 'Y';
    const bool marked = held && dbi_rewrt(handle, &row, sizeof row, 0) >= 0;
    // The flag is rewritten before the lock is released, so whoever gets the row next already sees
    // "Y".
    dbi_unlock(handle, 0);
    dbi_close(handle, 0);
    // Leaves at once, so the child neither runs the destructor of company, which belongs to the
    // parent, nor carries on with the remaining tests.
    _exit(marked ? 0 : 1);
  }
  // The posting must not start until the child has the row; otherwise it could post the entry
  // first and the test would prove nothing.
  ASSERT_EQ(ready.wait(), 'h');
  // The wait allowed has to outlast the child's 400 ms hold, so that the run gets the row and
  // finds it changed.
  setenv("CYCLOR_LOCKWAIT", "5", 1);
  vl_batch_posting("SR", "000002", "01");
  unsetenv("CYCLOR_LOCKWAIT");
  int status = 0;
  waitpid(holder, &status, 0);
  // The child exits with 0 only if it both held and rewrote the row, so the checks below rest on a
  // real posting by the other process.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(vote_batch_transactions().empty()) << vote_batch_log();
  EXPECT_EQ(vote_batch_posted_flag("SR000002  CUST0001 REF4"), "Y");
  EXPECT_NE(vote_batch_log().find("SR000002  CUST0001 REF4 was changed or posted by another user"), std::string::npos)
      << vote_batch_log();
  // The entries of the batch that nobody else held still post.
  vl_batch_posting("SR", "000001", "01");
  EXPECT_EQ(vote_batch_transactions().size(), 5u) << vote_batch_log();
}

}  // namespace

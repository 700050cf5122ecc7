// Cash-book documents of a bank with a vote account: each saved document
// is analysed over votes in the vote ledger, the posting wants every
// document's entry, and a deleted document takes its entry with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cheques/cash_book/cash_book_batches.h"
#include "src/cheques/tests/cash_book_company.h"
#include "src/nominal/vote/vote_batch_rows.h"

namespace {

const char* const cash_book_vote_company = R"(
system VL_INSTAL "YES"
system VLFILESDD "vl/"
system VLBANK01 "10-8000"
system VLDEFAULT "SC1"
system CBBANK01 "BANK1"
table nlcode.m
row
code_line "SC1          1"
16 "Vote one"
table vlbatch.m
)";

// The vote ledger company's keys: periods of 2025 by their start dates.
void cash_book_vote_keys(const fixture::RunCompany& company) {
  std::vector<std::pair<std::string, std::string>> keys = {
      {"STVALDEC", "2"}, {"LASTPERIOD", "12"}, {"NLFILESDD", "nl/"}};
  for (int n = 1; n <= 13; ++n) {
    char name[16], date[12];
    std::snprintf(name, sizeof name, "PERDATE%02d", n);
    std::snprintf(date, sizeof date, n == 13 ? "01/01/26" : "01/%02d/25", n);
    keys.emplace_back(name, date);
  }
  std::filesystem::create_directories(company.file("vl"));
  const std::string path = company.file("vl/sysdir.m");
  ASSERT_GE(dbi_create(path.c_str(), 0, static_cast<int>(sizeof(sysdir_rec)), 1, 1, 0, 12, 0, 0), 0);
  const int handle = dbi_open(path.c_str(), 2, 0, 0);
  for (const auto& [name, value] : keys) {
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", name.c_str());
    std::snprintf(row.value, sizeof row.value, "%s", value.c_str());
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  }
  dbi_close(handle, 0);
}

// Whether the vote ledger holds an entry "CP" of the batch's document of
// the reference (its key: the type and the document's key).
bool cash_book_vote_entry(const fixture::RunCompany& company, const char* reference) {
  const int handle = dbi_open(company.file("nl/vlbatch.m").c_str(), 0, 0, 0);
  if (handle < 0) return false;
  char key[121] = "";
  vlbatch_rec row{};
  bool found = false;
  for (int status = dbi_read(handle, readmode::first, key, 1, 0, &row, sizeof row); status >= 0 && !found;
       status = dbi_read(handle, readmode::next, key, 1, 0, &row, sizeof row))
    found = std::string(row.key, 10) == "CP00000001" &&
            trimmed_left(trimmed_right(std::string(row.key + 10, 10))) == reference;
  dbi_close(handle, 0);
  return found;
}

TEST(CashBookVotes, EveryDocumentNeedsItsVoteEntryToBePosted) {
  cash_book_fixture::CashBookCompany company("cash_book_votes", cash_book_vote_company);
  cash_book_vote_keys(company);
  const fixture::ProgramRun entered = company.run("P",
                                                  "<F6>\nC<F9>\n<F9>\nBANK1<F9>\n"
                                                  "R1\nS1\nSupplier One<F9>\n<F9>\n120.00<F9>\n"
                                                  "4000\n<ENTER>\n120.00\nG\nZ<F9>\n<F1>\n"
                                                  "<F9>\n"  // its vote entry: the default vote takes it all
                                                  "R2\nS1\nSupplier One<F9>\n<F9>\n30.00<F9>\n"
                                                  "4000\n<ENTER>\n30.00\nG\nZ<F9>\n<F1>\n"
                                                  "<F1>\n"  // left without its vote entry
                                                  "<F1>\n<F1>\n",
                                                  "INTPHASE=4");
  ASSERT_EQ(entered.status, 0) << cash_book_fixture::screens_tail(entered);
  EXPECT_TRUE(cash_book_vote_entry(company, "R1"));
  EXPECT_FALSE(cash_book_vote_entry(company, "R2"));

  const fixture::ProgramRun posting = company.run("P",
                                                  "00000001<F9>\n"
                                                  "<F4>\n"              // R2 has none: no posting
                                                  "R1\nS1<F5>\n<F9>\n"  // R1 deleted
                                                  "<F1>\n<F1>\n",
                                                  "INTPHASE=4");
  ASSERT_EQ(posting.status, 0) << cash_book_fixture::screens_tail(posting);
  EXPECT_NE(fixture::system_log_text().find("No vote entry for the amount of"), std::string::npos)
      << fixture::system_log_text();
  EXPECT_NE(batch_marker_status("00000001"), 'y');
  EXPECT_TRUE(company.transfer_rows().empty());
  EXPECT_FALSE(cash_book_vote_entry(company, "R1"));  // gone with its document
}

}  // namespace

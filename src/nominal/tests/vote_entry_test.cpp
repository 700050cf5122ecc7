// The vote entries of cash items: the period of a vote date, the entry
// form, the check before a batch is posted and the deletion.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/nominal/vote/vote_batch_rows.h"
#include "src/nominal/vote/vote_entry.h"
#include "src/nominal/vote/vote_period.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Calendar-year periods: period n starts on the first of month n of 2025,
// period 13 (the next year) on 01/01/26.
std::vector<std::string> vote_entry_starts() {
  std::vector<std::string> starts(14);
  for (int n = 1; n <= 12; ++n) {
    char date[12];
    std::snprintf(date, sizeof date, "01/%02d/25", n);
    starts[n] = date;
  }
  starts[13] = "01/01/26";
  return starts;
}

TEST(VoteEntryPeriod, PeriodOfAVoteDate) {
  const std::vector<std::string> starts = vote_entry_starts();
  struct {
    const char* date;
    int period;
    const char* year;
  } cases[] = {
      {"01/03/25", 3, ""},    // the start of period 3
      {"28/02/25", 2, ""},    // one day earlier
      {"15/12/25", 12, ""},   // the last period, before the next year begins
      {"15/06/24", 6, "LY"},  // before period 1: last year, the period of the dates moved into 2024
      {"15/02/26", 2, "NY"},  // after the year: next year, likewise
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    const vl_vote_period found = vl_period_of(datchk(c.date), starts);
    EXPECT_EQ(found.period, c.period);
    EXPECT_EQ(found.year, c.year);
  }
  EXPECT_EQ(vl_period_of(datchk("15/06/25"), std::vector<std::string>(14)).period, 0);  // no start dates at all
}

const std::string vote_entry_company = R"(
system VL_INSTAL "YES"
system VLFILESDD "vl/"
system VLBANK01 "10-8000"
system VLDEFAULT "SC1"
table nlcode.m
row
code_line "SC1          1"
16 "Vote one"
row
code_line "SC2          1"
16 "Vote two"
table vlbatch.m
row
entry_key "SR000001  CUST0001 REF1"
578 "N"
677 100.0
685 100.0
)";

// The vote-ledger company's own keys: its periods and decimals.
void vote_entry_vote_keys() {
  std::vector<std::pair<std::string, std::string>> keys = {
      {"STVALDEC", "2"}, {"LASTPERIOD", "12"}, {"NLFILESDD", "nl/"}};
  const std::vector<std::string> starts = vote_entry_starts();
  for (int n = 1; n <= 13; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "PERDATE%02d", n);
    keys.emplace_back(name, starts[n]);
  }
  std::filesystem::create_directories("vl");
  ASSERT_GE(dbi_create("vl/sysdir.m", 0, static_cast<int>(sizeof(sysdir_rec)), 1, 1, 0, 12, 0, 0), 0);
  const int handle = dbi_open("vl/sysdir.m", 2, 0, 0);
  for (const auto& [name, value] : keys) {
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", name.c_str());
    std::snprintf(row.value, sizeof row.value, "%s", value.c_str());
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  }
  dbi_close(handle, 0);
}

bool vote_entry_read(const char* key_text, vlbatch_rec& row) {
  const int handle = dbi_open("nl/vlbatch.m", 1, 0, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-40.40s", key_text);
  const int status = handle >= 0 ? dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row) : -1;
  dbi_close(handle, 0);
  return status >= 0;
}

struct vote_entry_periods_by_keys {
  vote_entry_periods_by_keys() { setenv("INTPHASE", "4", 1); }
  ~vote_entry_periods_by_keys() { unsetenv("INTPHASE"); }
};

TEST(VoteEntry, CheckAndDeleteFollowTheBanksVoteAccount) {
  fixture::RunCompany company(vote_entry_company, "vote_entry_check");
  // Bank 02 has no vote account: the entry applies not, the check deletes.
  EXPECT_EQ(vl_vote_entry("SR", "000001  CUST0001 REF1", "", "02", 100.0), 9);
  EXPECT_EQ(vl_vote_check("SR", "02", "000001  CUST0001 REF1", 100.0), 4);
  vlbatch_rec row{};
  EXPECT_FALSE(vote_entry_read("SR000001  CUST0001 REF1", row));
}

TEST(VoteEntry, CheckWantsAnEntryOfTheItemsAmount) {
  fixture::RunCompany company(vote_entry_company, "vote_entry_amounts");
  *Getfnkey() = 9;
  EXPECT_EQ(vl_vote_check("SR", "01", "000001  CUST0001 REF1", 100.0), 9);
  EXPECT_EQ(vl_vote_check("SR", "01", "000001  CUST0001 REF1", 90.0), 0);
  EXPECT_EQ(vl_vote_check("SR", "01", "000002  CUST0001 REF9", 100.0), 0);  // no entry
  vl_vote_delete("SR", "000001  CUST0001 REF1", "01");
  vlbatch_rec row{};
  EXPECT_FALSE(vote_entry_read("SR000001  CUST0001 REF1", row));
}

TEST(VoteEntry, AnEntryHeldElsewhereIsNotDeletedWithoutAWord) {
  fixture::RunCompany company(vote_entry_company, "vote_entry_held");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  char key[41];
  std::snprintf(key, sizeof key, "%-40.40s", "SR000001  CUST0001 REF1");
  fixture::while_row_held_elsewhere(company.file("nl/vlbatch.m"), key,
                                    [] { vl_vote_delete("SR", "000001  CUST0001 REF1", "01"); });
  unsetenv("CYCLOR_LOCKWAIT");
  vlbatch_rec row{};
  EXPECT_TRUE(vote_entry_read("SR000001  CUST0001 REF1", row));
  EXPECT_NE(fixture::system_log_text().find("SR000001  CUST0001 REF1 could not be deleted"), std::string::npos)
      << fixture::system_log_text();
}

TEST(VoteEntry, NewEntrySavedWhenItsLinesAddUp) {
  vote_entry_periods_by_keys periods;
  fixture::RunCompany company(vote_entry_company, "vote_entry_new", {}, "<F9>\n");
  vote_entry_vote_keys();
  vl_cash_item item;
  item.number = "CUST0002";
  item.vote_date = "01/03/25";
  item.name = "Customer Two";
  item.amount = 75.0;
  vl_vote_entry_item(item);
  EXPECT_EQ(vl_vote_entry("SR", "000001  CUST0002 REF2", "", "01", 75.0), 9) << company.capture();
  vlbatch_rec row{};
  ASSERT_TRUE(vote_entry_read("SR000001  CUST0002 REF2", row));
  EXPECT_STREQ(row.codes[0], "SC1");
  EXPECT_STREQ(row.descriptions[0], "Vote one");
  EXPECT_DOUBLE_EQ(row.amounts[0], 75.0);
  EXPECT_DOUBLE_EQ(row.item_amount, 75.0);
  EXPECT_STREQ(row.period, "03");
  EXPECT_STREQ(row.year, "");
  EXPECT_STREQ(row.posted, "N");
  EXPECT_STREQ(row.analysis[0], "CUST0002");
}

TEST(VoteEntry, NewEntryKeepsTheWholeItemReference) {
  vote_entry_periods_by_keys periods;
  fixture::RunCompany company(vote_entry_company, "vote_entry_reference", {}, "<F9>\n<F9>\n");
  vote_entry_vote_keys();
  vl_cash_item item;
  item.vote_date = "01/03/25";
  item.amount = 40.0;
  vl_vote_entry_item(item);
  // A cash-book record's 41 characters, the last one not blank; and a short
  // reference, blank-padded to the same width.
  const std::string whole = "01CHQ0001 PAYEE001000123456789ABCDEFGHIJZ";
  ASSERT_EQ(whole.size(), 41u);
  for (const std::string& reference : {whole, std::string("01CHQ0002")}) {
    EXPECT_EQ(vl_vote_entry("CP", reference.c_str(), "", "01", 40.0), 9) << company.capture();
    vlbatch_rec row{};
    ASSERT_TRUE(vote_entry_read(("CP" + reference).c_str(), row)) << reference;
    char expected[64];
    std::snprintf(expected, sizeof expected, "CP%-41s", reference.c_str());
    EXPECT_EQ(std::string(row.key, sizeof row.key - 1), expected) << reference;
  }
}
// A table that cannot be opened may still hold the entry: the deletion
// says so rather than pass for done.
TEST(VoteEntry, AnEntryInATableThatCannotBeOpenedIsNotDeletedWithoutAWord) {
  fixture::RunCompany company(vote_entry_company, "vote_entry_unopened");
  ASSERT_TRUE(fixture::damage_table(company.file("nl/vlbatch.m")));
  vl_vote_delete("SR", "000001  CUST0001 REF1", "01");
  EXPECT_NE(fixture::system_log_text().find("SR000001  CUST0001 REF1 could not be deleted"), std::string::npos)
      << fixture::system_log_text();
}

// A stored entry that cannot be read is neither entered nor taken for a
// new one: the operator is told, and the row stays as it was.
TEST(VoteEntry, AnEntryThatCannotBeReadIsToldAndNotEntered) {
  vote_entry_periods_by_keys periods;
  fixture::RunCompany company(vote_entry_company, "vote_entry_unread");
  vote_entry_vote_keys();
  ASSERT_EQ(fixture::damage_rows(company.file("nl/vlbatch.m")), 1);
  vl_cash_item item;
  item.vote_date = "01/03/25";
  item.amount = 50.0;
  vl_vote_entry_item(item);
  EXPECT_EQ(vl_vote_entry("SR", "000001  CUST0001 REF1", "", "01", 50.0), 1);
  // Without an operator the vote ledger's messages go to the system log.
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("The vote entry SR000001  CUST0001 REF1 cannot be read"), std::string::npos) << log;
}

// Nor does the check take an entry that cannot be read for a missing one.
TEST(VoteEntry, TheCheckOfAnEntryThatCannotBeReadSaysSo) {
  fixture::RunCompany company(vote_entry_company, "vote_entry_check_unread");
  ASSERT_EQ(fixture::damage_rows(company.file("nl/vlbatch.m")), 1);
  *Getfnkey() = 9;
  EXPECT_EQ(vl_vote_check("SR", "01", "000001  CUST0001 REF1", 100.0), 0);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("The vote entry SR000001  CUST0001 REF1 cannot be read"), std::string::npos) << log;
  EXPECT_EQ(log.find("No vote entry"), std::string::npos) << log;
}

TEST(VoteEntry, TotalsThatDifferAreRefusedAndANewEntryAbandonedGoes) {
  vote_entry_periods_by_keys periods;
  // F9 with 60 against an item of 100: "total_err"; then F1 abandons.
  fixture::RunCompany company(vote_entry_company, "vote_entry_total", {}, "<F9>\n<ENTER>\n<F1>\n");
  vote_entry_vote_keys();
  vl_cash_item item;
  item.vote_date = "01/03/25";
  item.amount = 60.0;
  vl_vote_entry_item(item);
  EXPECT_EQ(vl_vote_entry("SR", "000001  CUST0003 REF3", "", "01", 100.0), 1);
  EXPECT_NE(company.capture().find("add up to"), std::string::npos) << company.capture();
  vlbatch_rec row{};
  EXPECT_FALSE(vote_entry_read("SR000001  CUST0003 REF3", row));
}

}  // namespace

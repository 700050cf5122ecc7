// The cash-book batch posting over batch files written by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "src/common/tests/calendar_fixture.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/cash_book/cash_book_batch_post.h"
#include "src/tables/cash_book/cash_book_rows.h"
#include "tools/fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Bank B1 (no currency) stands at transaction 99999; bank B2 is in USD.
std::string banks() {
  return monthly_calendar_fixture(2024, 2025) + R"(
system CBFILESDD "cb/"
system CBYEAR "25"
system CBPERIOD "05"
system CBCSHPOST "NO"
system BASECURR "GBP"
table cbtran.m
table cbtrnac.m
table cbbank.m
row
account_no "B1"
last_tran_no 99999
row
account_no "B2"
currency "USD"
)";
}

std::string cash_line(const char* bank, const char* year, const char* period, double base, double in_bank) {
  char line[400];
  // A fixed-width line of 161 characters and a newline. The base amount comes before the amount in
  // the bank's currency, and the four blank fields still take their ten places each.
  std::snprintf(line, sizeof line, "%-16.16s%-2.2s%-2.2s%-10.10s%-8.8s%-3.3s%-8.8s%20.2f%20.2f%-10.10s%-10.10s%-10.10s"
                "%-10.10s%-32.32s\n",
                bank, year, period, "REF1", "15/05/25", "REC", "CUST01", base, in_bank, "", "", "", "", "Receipt");
  return line;
}

cbbank_rec bank_row(const fixture::RunCompany& company, const char* code) {
  cbbank_rec bank{};
  char key[32];
  std::snprintf(key, sizeof key, "%-17.17s", code);
  // The check is non-fatal because ASSERT_TRUE needs a function that returns void; when no row is
  // read the test fails but runs on with the returned bank.
  EXPECT_TRUE(fixture::read_row(company.file("cb/cbbank.m"), key, &bank, sizeof bank)) << code;
  return bank;
}

TEST(CashBookBatchPost, NumbersWrapAndBalancesFollowThePeriodKind) {
  fixture::RunCompany company(banks(), "cb_batch_posting", {}, "<ENTER>\n");
  const std::string file = company.file("cb_batch.dat");
  // Against current period 05 of year 25, B1 gets a line of the same period, a later one and one
  // of last year. B2's line has two different amounts, so its balance shows which one was used.
  std::ofstream(file) << cash_line("B1", "25", "05", 10, 0) << cash_line("B1", "25", "07", 20, 0)
                      << cash_line("B1", "24", "03", 30, 0) << cash_line("B2", "25", "05", 40, 44);
  ASSERT_EQ(cb_batch_posting(file.c_str()), 0) << company.capture() << fixture::system_log_text();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_STREQ(SysKeyValue("CBCSHPOST", "10"), "YES");

  cbtran_rec first{};
  // The first line after 99999 takes number 1, right-aligned in the key after the bank code.
  ASSERT_TRUE(fixture::read_row(company.file("cb/cbtran.m"), std::string(14, ' ') + "B1/    1", &first, sizeof first));
  EXPECT_DOUBLE_EQ(first.amount, 10);
  EXPECT_STREQ(first.period_key, "2505C");
  const cbbank_rec b1 = bank_row(company, "B1");
  // The three lines on B1 take 1, 2 and 3 after the wrap.
  EXPECT_EQ(int{b1.last_transaction}, 3);
  EXPECT_DOUBLE_EQ(b1.current_balance, 40);        // this period and last year's line
  // The array counts periods from zero: period 05 is element 4.
  EXPECT_DOUBLE_EQ(b1.current_periods[4], 10);
  EXPECT_DOUBLE_EQ(b1.current_periods[6], 20);     // a later period: its amount only
  EXPECT_DOUBLE_EQ(b1.previous_year_balance, 30);
  EXPECT_DOUBLE_EQ(b1.previous_periods[2], 30);
  const cbbank_rec b2 = bank_row(company, "B2");
  EXPECT_DOUBLE_EQ(b2.current_balance, 44);        // the bank's own currency
}

TEST(CashBookBatchPost, EmptyFilesMissingBanksAndPeriodsWithoutDate) {
  fixture::RunCompany company(banks(), "cb_batch_refusals", {}, "<ENTER>\n<ENTER>\n");
  const std::string file = company.file("cb_batch.dat");
  // Opening and closing leaves a file of no length, which counts as a posted batch: it is removed
  // and the flag goes to YES.
  std::ofstream(file).close();
  EXPECT_EQ(cb_batch_posting(file.c_str()), 0) << company.capture();
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_STREQ(SysKeyValue("CBCSHPOST", "10"), "YES");

  std::ofstream(file) << cash_line("NOBANK", "25", "05", 5, 0);
  EXPECT_EQ(cb_batch_posting(file.c_str()), -1);
  EXPECT_NE(fixture::system_log_text().find("Bank NOBANK is not on file"), std::string::npos);

  // Period 01 of 2027 has no date: the posted line goes, the rest stays.
  std::ofstream(file) << cash_line("B2", "25", "05", 1, 1) << cash_line("B2", "27", "01", 2, 2)
                      << cash_line("B2", "25", "05", 3, 3);
  EXPECT_EQ(cb_batch_posting(file.c_str()), -1);
  ASSERT_TRUE(std::filesystem::exists(file));
  // The run stops at the line without a date, so the valid 3.00 after it is kept too, in its old
  // order. A missing bank, as the next test shows, holds back its own line only.
  const std::string kept = fixture::read_file(file);
  EXPECT_EQ(kept, cash_line("B2", "27", "01", 2, 2) + cash_line("B2", "25", "05", 3, 3));
  EXPECT_DOUBLE_EQ(bank_row(company, "B2").current_balance, 1);
}

TEST(CashBookBatchPost, LinesNotPostedStayInTheFileAndAnUnsetFlagIsTold) {
  std::string text = banks();
  const std::string flag = "system CBCSHPOST \"NO\"\n";
  // The flag text must match its line in banks() exactly: erase throws out_of_range when find
  // returns npos.
  text.erase(text.find(flag), flag.size());
  fixture::RunCompany company(text, "cb_batch_kept", {}, "<ENTER>\n<ENTER>\n");
  const std::string file = company.file("cb_batch.dat");
  const std::string refused = cash_line("NOBANK", "25", "05", 5, 0);
  // The refused line stands between two good ones to show that posting goes on after it: 1 + 3
  // gives the balance of 4 below.
  std::ofstream(file) << cash_line("B2", "25", "05", 1, 1) << refused << cash_line("B2", "25", "05", 3, 3);
  EXPECT_EQ(cb_batch_posting(file.c_str()), -1);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(fixture::read_file(file), refused);  // a second run posts the posted lines not again
  EXPECT_DOUBLE_EQ(bank_row(company, "B2").current_balance, 4);
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Bank NOBANK is not on file"), std::string::npos) << log;
  EXPECT_NE(log.find("System key CBCSHPOST cannot be set"), std::string::npos) << log;

  // A file that cannot be cut to its unposted lines still holds posted ones.
  std::filesystem::create_directory(file + ".kept");
  // One line posts and one is refused, so the file has to be cut.
  std::ofstream(file) << cash_line("B2", "25", "05", 1, 1) << refused;
  EXPECT_EQ(cb_batch_posting(file.c_str()), -1);
  EXPECT_NE(fixture::system_log_text().find("Posted lines may still be held, the file could not be rewritten"), std::string::npos)
      << fixture::system_log_text();
}

}  // namespace

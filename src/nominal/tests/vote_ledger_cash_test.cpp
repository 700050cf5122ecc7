// Sales-ledger cash batches and returned cash to the vote ledger: the
// allocations apportioned over their invoices' vote lines, unmatched and
// unallocated cash on the control vote code, the bank line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/sysopen.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/core/run/appstate.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_ledger_postings.h"
#include "src/nominal/vote/vote_run.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

const std::string vote_cash_ledger = std::string(ledger_currency) + R"(
system NLCODESTR "2-4"
system NLCCSTR "2"
system NLACSTR "4"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "10-9999"
system NLROUNDTOL "0.00"
system NLPERIOD "05"
system NLYEAR "25"
system NLADJOPEN "NO"
system WORKDD ""
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NL_INSTAL "YES"
system NLVATLINES "NO"
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system VL_INSTAL "YES"
system VLFILESDD "vl/"
system PLFILESDD "pl/"
system SLNLPOST "NO"
system VLBANK01 "10-8000"
system NLGROUPNO "0000000000"
system PLCURRTYPE "01"
system PLNLPOST "NO"
system CBNLPOST "NO"
system GCFILESDD "gc/"
system VLMAPPLAN "PL1"
system VLMAPCODE "MC1"
system VLMAPCOMP "CO1"
table nltran.m
table nlcode.m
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
code "10-6000"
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
code "6000"
row
code "8000"
row
code "9999"
table gclist.m
row
plan "PL1"
map_code "MC1"
company "CO1"
account "4000X"
vote_code "10-4000"
row
plan "PL1"
map_code "MC1"
company "CO1"
account "5000X"
vote_code "10-5000"
row
plan "PL1"
map_code "MC1"
company "CO1"
account "6000X"
vote_code "10-6000"
table gcmaph.m
row
code "MC1"
default_code "10-9999"
table slvlex.m
table slcashd.m
row
cash_key "000000"
)";


// Cash row of 100 from CUST0001 on bank 01: 50 allocated to INV0000001
// (goods 80 and VAT 20 of code "S"), 30 to an invoice without vote
// analysis, 20 unallocated.
const std::string vote_cash_batch = vote_cash_ledger + R"(
system VLVATMETH "22"
table slinv.m
row
batch "IB0001"
customer "CUST0001"
invoice "INV0000001"
row_number "00001"
42 "15/05/25"
118 100.0
142 "4000X"
160 "5000X"
902 80.0
910 20.0
1080 "Y"
1145 "G"
1147 "V"
1165 "S"
1169 "S"
table slcash.m
row
0 "000001CUST0001CASHREF001"
30 "15/05/25"
40 "01"
106 100.0
122 20.0
174 "INV0000001"
186 "NOINV00001"
542 50.0
550 30.0
)";

struct vote_cash_line {
  std::string code, description;
  double amount;
};

std::vector<vote_cash_line> vote_cash_posted(const std::filesystem::path& directory) {
  std::vector<vote_cash_line> lines;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().rfind("vlp", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::string text;
    while (std::getline(in, text)) {
      if (text.rfind("HEADER", 0) == 0) continue;
      text.resize(std::max<std::size_t>(text.size(), 210), ' ');
      lines.push_back({trimmed_right(text.substr(0, 16)), trimmed_right(text.substr(34, 20)),
                       std::strtod(text.substr(54, 20).c_str(), nullptr)});
    }
    std::filesystem::remove(entry.path());
  }
  return lines;
}

std::string vote_cash_describe(const std::vector<vote_cash_line>& lines) {
  std::string text;
  for (const auto& l : lines) text += l.code + " | " + l.description + " | " + std::to_string(l.amount) + "\n";
  return text;
}

void vote_cash_expect(const std::vector<vote_cash_line>& lines, const std::vector<vote_cash_line>& expected) {
  ASSERT_EQ(lines.size(), expected.size()) << vote_cash_describe(lines)
      << (std::filesystem::exists(system_log_path()) ? fixture::read_file(system_log_path()) : "");
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_EQ(lines[n].code, expected[n].code) << vote_cash_describe(lines);
    EXPECT_EQ(lines[n].description, expected[n].description) << vote_cash_describe(lines);
    EXPECT_NEAR(lines[n].amount, expected[n].amount, 1e-6) << vote_cash_describe(lines);
  }
}

// The vote selection table of the batch: the cash rows to post.
void vote_cash_select(const char* cash_key) {
  ASSERT_GE(dbi_create("000001V", 0, 30, 1, 1, 0, 24, 0, 0), 0);
  const int handle = dbi_open("000001V", 2, 0, 0);
  char row[30] = {};
  std::snprintf(row, sizeof row, "%s", cash_key);
  ASSERT_GE(dbi_write(handle, row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

struct vote_cash_environment {
  vote_cash_environment() {
    unsetenv("VOTE");
    setenv("DEBUG", "Y", 1);
  }
  ~vote_cash_environment() { unsetenv("DEBUG"); }
};

TEST(VoteLedgerCash, ReceiptBatchApportionsAllocationsAndBalancesOnTheBank) {
  vote_cash_environment environment;
  fixture::RunCompany company(vote_cash_batch, "vote_cash_receipts");
  vote_cash_select("000001CUST0001CASHREF001");
  vl_posting("SR", "000001", "05");
  vote_cash_expect(vote_cash_posted(company.path()), {{"10-4000", "4000X", -40.0},
                                                      {"10-4000", "4000X", -10.0},
                                                      {"10-9999", "CASHREF001", -30.0},
                                                      {"10-9999", "A/R Unallcated Cash", -20.0},
                                                      {"10-8000", "A/R Cash Batch", 100.0}});
  const int handle = dbi_open("sl/slvlex.m", 1, 0, 0);
  char key[121] = "";
  vl_paid_rec paid{};
  ASSERT_GE(dbi_read(handle, readmode::first, key, 1, 0, &paid, sizeof paid), 0);
  dbi_close(handle, 0);
  EXPECT_DOUBLE_EQ(paid.paid_total, 50.0);
  EXPECT_DOUBLE_EQ(paid.line_paid[0], 40.0);
  EXPECT_DOUBLE_EQ(paid.line_paid[1], 10.0);
}

bool vote_cash_paid_rows() {
  const int handle = dbi_open("sl/slvlex.m", 1, 0, 0);
  char key[121] = "";
  vl_paid_rec paid{};
  const bool found = dbi_read(handle, readmode::first, key, 1, 0, &paid, sizeof paid) >= 0;
  dbi_close(handle, 0);
  return found;
}

bool vote_cash_file_kept(const std::filesystem::path& directory) {
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    if (entry.path().filename().string().rfind("vlp", 0) == 0) return true;
  return false;
}

TEST(VoteLedgerCash, RefusedPostingTakesBackOrKeepsItsLines) {
  unsetenv("VOTE");
  {
    // Refused before a line is read (no posting-code table): the paid
    // amounts are taken back and nothing is kept.
    std::string text = vote_cash_batch;
    text.erase(text.find("table nlcode.m\n"), 15);
    fixture::RunCompany company(text, "vote_cash_refused");
    vote_cash_select("000001CUST0001CASHREF001");
    vl_posting("SR", "000001", "05");
    EXPECT_FALSE(vote_cash_paid_rows());
    EXPECT_FALSE(vote_cash_file_kept(company.path()));
  }
  {
    // Refused once read (the bank's vote code is no nominal code) and taken
    // away by the routine: the paid amounts stand and the lines are kept.
    std::string text = vote_cash_batch;
    text.replace(text.find("system VLBANK01 \"10-8000\""), 25, "system VLBANK01 \"10-7777\"");
    fixture::RunCompany company(text, "vote_cash_held");
    vote_cash_select("000001CUST0001CASHREF001");
    vl_posting("SR", "000001", "05");
    EXPECT_TRUE(vote_cash_paid_rows());
    EXPECT_TRUE(vote_cash_file_kept(company.path()));
    EXPECT_NE(fixture::read_file(system_log_path()).find("refused posting file"), std::string::npos);
  }
}

TEST(VoteLedgerCash, ADiscountWithoutCashIsSharedOverTheOutstandingLines) {
  // The allocation to the invoice is a discount of 5.00 alone: no line has a
  // share of the cash to spread it by.
  vote_cash_environment environment;
  std::string text = vote_cash_batch;
  text.replace(text.find("542 50.0"), 8, "542 0.0\n784 \"y\"\n138 5.0");
  text.replace(text.find("106 100.0"), 9, "106 45.0");  // the batch balances
  text.replace(text.find("table slcashd.m\n"), 16, "table slcashd.m\nrow\ncash_key \"000001CUST0001CASHREF001\"\n38 5.0\n");
  fixture::RunCompany company(text, "vote_cash_discount_only");
  vote_cash_select("000001CUST0001CASHREF001");
  vl_posting("SR", "000001", "05");
  const std::vector<vote_cash_line> lines = vote_cash_posted(company.path());
  double discount_total = 0;
  for (const vote_cash_line& line : lines) {
    EXPECT_TRUE(std::isfinite(line.amount)) << vote_cash_describe(lines);
    if (line.description == "4000X") discount_total += line.amount;
  }
  EXPECT_NEAR(discount_total, 5.0, 1e-6) << vote_cash_describe(lines);
}

// A discount table that is there but cannot be opened is no batch without
// discounts: the vote ledger would be posted without them, so nothing is
// posted. A ledger that has no discount table posts its batch.
TEST(VoteLedgerCash, ADiscountTableThatCannotBeOpenedPostsNothing) {
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "absent");
    vote_cash_environment environment;
    fixture::RunCompany company(vote_cash_batch, "vote_cash_discounts_unopened");
    vote_cash_select("000001CUST0001CASHREF001");
    const std::string table = company.file("sl/slcashd.m");
    ASSERT_TRUE(damaged ? fixture::damage_table(table) : fixture::remove_table(table));
    vl_posting("SR", "000001", "05");
    EXPECT_EQ(vote_cash_posted(company.path()).empty(), damaged);
  }
}

TEST(VoteLedgerCash, CashRowsOutsideTheSelectionAreSkipped) {
  vote_cash_environment environment;
  fixture::RunCompany company(vote_cash_batch, "vote_cash_unselected");
  vote_cash_select("000001CUST0009CASHREF009");
  vl_posting("SR", "000001", "05");
  EXPECT_TRUE(vote_cash_posted(company.path()).empty());
}

TEST(VoteLedgerCash, ReturnedCashPostsControlAgainstBank) {
  vote_cash_environment environment;
  fixture::RunCompany company(vote_cash_ledger, "vote_cash_returned");
  EXPECT_STREQ(vl_post_returned_cash("01", "15/05/25", "000009", "SR", 0.0, "CUST0001", "", "05", "15/05/25"), "");
  EXPECT_TRUE(vote_cash_posted(company.path()).empty());
  EXPECT_STREQ(vl_post_returned_cash("02", "15/05/25", "000009", "SR", 25.0, "CUST0001", "", "05", "15/05/25"), "");
  EXPECT_STREQ(vl_post_returned_cash("01", "15/05/25", "000009", "SR", 25.0, "CUST0001", "", "05", "15/05/25"),
               "10-8000         ");
  vote_cash_expect(vote_cash_posted(company.path()),
                   {{"10-9999", "A/R Returned Cash", 25.0}, {"10-8000", "A/R Returned Cash", -25.0}});
}

TEST(VoteLedgerCash, ReturnedCashNotPostedAnswersNoVoteCode) {
  // The posting file cannot be made: the caller must not take the amount
  // as posted.
  vote_cash_environment environment;
  std::string text = vote_cash_ledger;
  text.replace(text.find("system WORKDD \"\""), 16, "system WORKDD \"no-such-dir/\"");
  fixture::RunCompany company(text, "vote_cash_returned_unposted");
  EXPECT_STREQ(vl_post_returned_cash("01", "15/05/25", "000009", "SR", 25.0, "CUST0001", "", "05", "15/05/25"), "");
  EXPECT_TRUE(vote_cash_posted(company.path()).empty());
  EXPECT_NE(fixture::read_file(system_log_path()).find("cannot be made"), std::string::npos);
}

}  // namespace

namespace {

// An account table that cannot be read (its file damaged) is no account
// without a control account: the run is marked failed and names it, rather
// than posting the line to the mapping's default vote code.
TEST(VoteLedgerCash, AnUnreadableAccountTableFailsTheRun) {
  for (const char* type : {"SR", "PP"}) {
    SCOPED_TRACE(type);
    fixture::RunCompany company("system PLFILESDD \"pl/\"\ntable slcust.m\ntable plsupp.m\n",
                                "vote_cash_account_damaged");
    setapp("vl", "vl_posting", 0);
    vl_run() = vl_run_state{};
    const std::string table = type[0] == 'S' ? "slcust.m" : "plsupp.m";
    EXPECT_TRUE(fixture::damage_table(company.file((type[0] == 'S' ? "sl/" : "pl/") + table)));
    std::string code = vl_no_control_account;
    vl_control_vote_code(type, code, "CUST0001", "");
    EXPECT_TRUE(vl_run().read_failed);
    EXPECT_NE(fixture::system_log_text().find("Table " + table + " could not be read"), std::string::npos)
        << fixture::system_log_text();
  }
}

}  // namespace

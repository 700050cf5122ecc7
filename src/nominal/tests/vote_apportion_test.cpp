// The apportionment of payments over invoices' vote lines through the
// vote-ledger period posting run: shares, VAT shares by VAT method, the
// rounding of the first share, receipts' signs and the paid-to-date rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "src/salesledger/job_costing/job_costing_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Settings and tables shared by the tests below. Invoice lines carry accounts such as 4000X, which
// gclist.m maps to vote code 10-4000 under the plan, map code and company of the VLMAP settings.
// The text ends with an empty plvlex.m, where the paid-to-date rows are looked for, and each test
// adds its own settings and tables after it.
const std::string vote_apportion_ledger = std::string(ledger_currency) + R"(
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
code "10-9999"
table nlacc.m
row
code "4000"
row
code "5000"
row
code "6000"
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
table plvlex.m
)";

// An invoice of supplier SUPP0001 in batch B00001 and its open item, of
// which the item's second amount is settled.
std::string vote_apportion_invoice(const std::string& lines, double total, double settled,
                                   const char* vat_methods) {
  // Bare numbers in these rows are byte offsets: 1080 below is the byte that vote_apportion_status
  // reads back. The settled amount goes to offset 72 of the open item, the total to offset 118 of
  // the invoice.
  char item[160];
  std::snprintf(item, sizeof item, "table plitem.m\nrow\naccount \"SUPP0001\"\nreference \"INV0000001\"\n72 %.2f\n",
                settled);
  char amount[64];
  std::snprintf(amount, sizeof amount, "118 %.2f\n", total);
  // The plinv.m row comes last and is left open, so that lines continues the same row. Text added
  // after it still belongs to plinv.m until another table is named.
  return vote_apportion_ledger + "system VLVATMETH \"" + vat_methods + "\"\n" + item + R"(
table plinv.m
row
batch "B00001"
supplier "SUPP0001"
invoice "INV0000001"
row_number "00001"
42 "15/05/25"
62 "Invoice text"
1080 "Y"
)" + amount + lines;
}

// Goods of 100 and VAT of 17.50, both of VAT code "S".
const std::string vote_apportion_goods_and_vat = R"(
142 "4000X"
160 "5000X"
902 100.0
910 17.5
1188 "G"
1190 "V"
1208 "S"
1212 "S"
)";

// The type is "G" for goods, "V" for VAT and empty for the control line that balances them.
struct vote_apportion_line {
  std::string code, type;
  double amount;
};

// Collects the lines of the files whose names start with vlp, leaving out HEADER lines. Each file
// is deleted once read, so a second call returns only what was posted since. Lines keep their
// order within a file; the files come in whatever order the directory gives.
std::vector<vote_apportion_line> vote_apportion_posted(const std::filesystem::path& directory) {
  std::vector<vote_apportion_line> lines;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().rfind("vlp", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::string text;
    while (std::getline(in, text)) {
      if (text.rfind("HEADER", 0) == 0) continue;
      // The type starts at column 197, and substr throws if its start lies beyond the end, so
      // short lines are padded first.
      text.resize(std::max<std::size_t>(text.size(), 210), ' ');
      lines.push_back({trimmed_right(text.substr(0, 16)), trimmed_right(text.substr(197, 10)),
                       std::strtod(text.substr(54, 20).c_str(), nullptr)});
    }
    std::filesystem::remove(entry.path());
  }
  return lines;
}

std::string vote_apportion_describe(const std::vector<vote_apportion_line>& lines) {
  std::string text;
  for (const auto& l : lines) text += l.code + " " + l.type + " " + std::to_string(l.amount) + "\n";
  return text;
}

void vote_apportion_expect(const std::vector<vote_apportion_line>& lines,
                           const std::vector<vote_apportion_line>& expected) {
  // A different count ends this helper before the loop can index past the shorter list; the
  // calling test still goes on.
  ASSERT_EQ(lines.size(), expected.size()) << vote_apportion_describe(lines);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_EQ(lines[n].code, expected[n].code) << vote_apportion_describe(lines);
    EXPECT_EQ(lines[n].type, expected[n].type) << vote_apportion_describe(lines);
    EXPECT_NEAR(lines[n].amount, expected[n].amount, 1e-6) << vote_apportion_describe(lines);
  }
}

// The exact key is batch B00001, supplier SUPP0001, invoice INV0000001, row 00001 and a closing
// space, 30 characters in all. A negative read status, as for a row that is not there, gives
// false.
bool vote_apportion_paid(vl_paid_rec& paid) {
  const int handle = dbi_open("pl/plvlex.m", 1, 0, 0);
  char key[121] = "B00001SUPP0001INV000000100001 ";
  const int status = dbi_read(handle, readmode::exact, key, 1, 0, &paid, sizeof paid);
  dbi_close(handle, 0);
  return status >= 0;
}

// Returns byte 1080 of the first plinv.m row, "Y" while the invoice is open and "P" once paid. A
// failed read gives an empty string, which matches neither and so fails the test.
std::string vote_apportion_status() {
  const int handle = dbi_open("pl/plinv.m", 1, 0, 0);
  char key[121] = "";
  char row[1393];
  const int status = dbi_read(handle, readmode::first, key, 1, 0, row, sizeof row);
  dbi_close(handle, 0);
  return status >= 0 ? std::string(1, row[1080]) : "";
}

// Declared first in each test, so that the variables are set before the company is made and DEBUG
// is removed after the company is gone, even when a failed ASSERT leaves the test early.
struct vote_apportion_environment {
  vote_apportion_environment() {
    unsetenv("VOTE");
    setenv("DEBUG", "Y", 1);
  }
  ~vote_apportion_environment() { unsetenv("DEBUG"); }
};

// 58.75 of 117.50 is half, so goods of 100 give 50 and VAT of 17.50 gives 8.75. The control line
// carries their sum with the sign turned, and the lines of a posting add up to zero.
TEST(VoteApportion, PartPaymentSharesGoodsAndVatByMethod) {
  vote_apportion_environment environment;
  struct {
    const char* methods;
    std::vector<vote_apportion_line> lines;
  } cases[] = {
      // Method 2: the goods line and its VAT share apart; the VAT line is not posted on its own.
      {"22", {{"10-4000", "G", 50.0}, {"10-4000", "V", 8.75}, {"10-9999", "", -58.75}}},
      // Method 1: the VAT share goes with its goods line.
      {"11", {{"10-4000", "G", 58.75}, {"10-9999", "", -58.75}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.methods);
    // Each case has a company of its own, because the paid-to-date row left by the first would
    // otherwise be there for the second.
    fixture::RunCompany company(vote_apportion_invoice(vote_apportion_goods_and_vat, 117.5, 58.75, c.methods),
                                std::string("vote_apportion_") + c.methods);
    vl_posting("PI", "B00001", "05");
    vote_apportion_expect(vote_apportion_posted(company.path()), c.lines);
    vl_paid_rec paid{};
    ASSERT_TRUE(vote_apportion_paid(paid));
    EXPECT_DOUBLE_EQ(paid.paid_total, 58.75);
    // Goods and VAT stay apart here even under method 1, which posts them as one amount of 58.75.
    EXPECT_DOUBLE_EQ(paid.line_paid[0], 50.0);
    EXPECT_DOUBLE_EQ(paid.line_paid[1], 8.75);
    EXPECT_EQ(vote_apportion_status(), "Y");  // partly paid: still open
  }
}

// Under VAT method 3 the VAT share goes to the vote-ledger company's VAT
// control account: a key table of that company that cannot be read (its
// file damaged) posts nothing and leaves the invoice as it was, the table
// named, rather than posting the share on no code.
TEST(VoteApportion, AnUnreadableControlAccountKeyPostsNothing) {
  vote_apportion_environment environment;
  fixture::RunCompany company(vote_apportion_invoice(vote_apportion_goods_and_vat, 117.5, 58.75, "33"),
                              "vote_apportion_no_control");
  std::filesystem::create_directories(company.file("vl"));
  // Only the table under vl/, the VLFILESDD directory, is damaged; the run company's own settings
  // can still be read.
  ASSERT_TRUE(fixture::damage_table(company.file("vl/sysdir.m")));
  vl_posting("PI", "B00001", "05");
  EXPECT_TRUE(vote_apportion_posted(company.path()).empty());
  EXPECT_NE(fixture::system_log_text().find("Table vl/sysdir.m could not"), std::string::npos)
      << fixture::system_log_text();
  vl_paid_rec paid{};
  EXPECT_FALSE(vote_apportion_paid(paid));
  EXPECT_EQ(vote_apportion_status(), "Y");
}

// A third of each line rounds to 33.33. Three of these make 99.99 against a payment of 100, and
// the missing 0.01 raises the first share to 33.34.
TEST(VoteApportion, RoundingDifferenceGoesToTheFirstShare) {
  vote_apportion_environment environment;
  fixture::RunCompany company(vote_apportion_invoice(R"(
142 "4000X"
160 "5000X"
178 "6000X"
902 100.0
910 100.0
918 100.0
1188 "G"
1190 "G"
1192 "G"
)",
                                                     300.0, 100.0, "22"),
                              "vote_apportion_rounding");
  vl_posting("PI", "B00001", "05");
  vote_apportion_expect(vote_apportion_posted(company.path()),
                        {{"10-4000", "G", 33.34}, {"10-5000", "G", 33.33}, {"10-6000", "G", 33.33},
                         {"10-9999", "", -100.0}});
}

// The settled amount equals the total, so the shares are the whole line amounts and the status
// moves from "Y" to "P".
TEST(VoteApportion, FullSettlementMarksTheInvoicePaid) {
  vote_apportion_environment environment;
  fixture::RunCompany company(vote_apportion_invoice(vote_apportion_goods_and_vat, 117.5, 117.5, "22"),
                              "vote_apportion_full");
  vl_posting("PI", "B00001", "05");
  vote_apportion_expect(vote_apportion_posted(company.path()),
                        {{"10-4000", "G", 100.0}, {"10-4000", "V", 17.5}, {"10-9999", "", -117.5}});
  EXPECT_EQ(vote_apportion_status(), "P");
  vl_paid_rec paid{};
  EXPECT_FALSE(vote_apportion_paid(paid));  // settled at once: no paid-to-date rows
}

}  // namespace

namespace {

TEST(VoteApportion, ListOfInvoicesPostsEachWithItsControlLine) {
  vote_apportion_environment environment;
  fixture::RunCompany company(vote_apportion_invoice(vote_apportion_goods_and_vat, 117.5, 58.75, "11"),
                              "vote_apportion_list");
  // For "PX" the second argument of vl_posting names a table instead of a batch. Its rows are
  // 30-byte invoice keys, laid out as in vote_apportion_paid.
  ASSERT_GE(dbi_create("invoices.t", 0, 30, 1, 1, 0, 30, 0, 0), 0);
  const int handle = dbi_open("invoices.t", 2, 0, 0);
  char row[31] = "B00001SUPP0001INV000000100001 ";
  ASSERT_GE(dbi_write(handle, row, 30, 0), 0);
  dbi_close(handle, 0);
  vl_posting("PX", "invoices.t", "05");
  vote_apportion_expect(vote_apportion_posted(company.path()), {{"10-4000", "G", 58.75}, {"10-9999", "", -58.75}});
}

// The same invoice and settings do post in the test before, so an empty result here comes from the
// list alone.
TEST(VoteApportion, AListThatCannotBeOpenedIsToldAndPostsNothing) {
  vote_apportion_environment environment;
  fixture::RunCompany company(vote_apportion_invoice(vote_apportion_goods_and_vat, 117.5, 58.75, "11"),
                              "vote_apportion_no_list");
  vl_posting("PX", "missing.t", "05");
  EXPECT_TRUE(vote_apportion_posted(company.path()).empty());
  EXPECT_NE(fixture::system_log_text().find("missing.t"), std::string::npos) << fixture::system_log_text();
}

}  // namespace

namespace {

// With "JCVOTE" "YES" a share of a goods line that names a job is costed to
// the job: an unknown expense code takes the vote ledger's default.
TEST(VoteApportion, JobVoteCostsTheShareOfALineWithAJob) {
  vote_apportion_environment environment;
  const std::string jobs = R"(
system JCVOTE "YES"
system JCFILESDD "jc/"
system JCP "HRS Y N"
table jcsumm.m
table jcpert.m
table jcyert.m
table jcmast.m
row
code "J1"
row
code "J0"
table jcexps.m
row
code "E1"
type "E"
)";
  // The two offsets continue the invoice row and give its first line job J1 and expense EX9. J1 is
  // in jcmast.m and stays; EX9 is not in jcexps.m, so the JCVDEFEXP value E1 replaces it. The jobs
  // text must follow, since it opens new tables.
  fixture::RunCompany company(vote_apportion_invoice(vote_apportion_goods_and_vat + "662 \"J1\"\n782 \"EX9\"\n", 117.5,
                                                     58.75, "22") +
                                  jobs,
                              "vote_apportion_job_vote", {}, "<ENTER>\n");
  // The job-costing settings are the vote ledger company's.
  std::filesystem::create_directories("vl");
  ASSERT_GE(dbi_create("vl/sysdir.m", 0, static_cast<int>(sizeof(sysdir_rec)), 1, 1, 0, 12, 0, 0), 0);
  const int keys = dbi_open("vl/sysdir.m", 2, 0, 0);
  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
           {"NLPERIOD", "05"}, {"JCFILESDD", "jc/"}, {"JCVDEFJOB", "J0"}, {"JCVDEFEXP", "E1"},
           {"JCUNIT", "NO"}, {"SLJCEXP", "NO"}}) {
    // A new zeroed row each time, so that nothing of a longer name or value remains behind a
    // shorter one.
    sysdir_rec row{};
    std::snprintf(row.key_name, sizeof row.key_name, "%s", name);
    std::snprintf(row.value, sizeof row.value, "%s", value);
    ASSERT_GE(dbi_write(keys, &row, sizeof row, 0), 0);
  }
  dbi_close(keys, 0);
  vl_posting("PI", "B00001", "05");
  vote_apportion_expect(vote_apportion_posted(company.path()),
                        {{"10-4000", "G", 50.0}, {"10-4000", "V", 8.75}, {"10-9999", "", -58.75}});
  // The goods share with its VAT share, once, on the job.
  std::vector<std::string> costed;
  const int handle = dbi_open("jc/jcsumm.m", 0, 0, 0);
  ASSERT_GE(handle, 0);
  jcsumm_rec summary{};
  char key[121] = "";
  // All the summary rows are gathered, so a share costed twice or to another job would show as an
  // extra row or a larger total.
  for (int status = dbi_read(handle, readmode::first, key, 1, 0, &summary, sizeof summary); status >= 0;
       status = dbi_read(handle, readmode::next, key, 1, 0, &summary, sizeof summary))
    costed.push_back(trimmed_right(std::string(summary.code, 20)) + " " + std::to_string(summary.totals[0]));
  dbi_close(handle, 0);
  // The job is padded to ten characters and the expense follows it. The amount is 50 of goods and
  // 8.75 of VAT in one total.
  EXPECT_EQ(costed, (std::vector<std::string>{"J1        E1 58.750000"}));
}

}  // namespace

namespace {

// The batch's control line goes to the control account of the last open
// item read: a later invoice of another supplier without an open item is
// passed over and does not lend the line its account.
TEST(VoteApportion, TheControlLineTakesTheAccountOfTheLastItemRead) {
  vote_apportion_environment environment;
  // The way from supplier to account: SUPP0001 has AAA at offset 652, cecont.m holds PAAA with
  // account 5000X, and that maps to 10-5000. SUPP0002 has no such code.
  const std::string controls = R"(
system PLCONTMETH "3"
table plsupp.m
row
supplier "SUPP0001"
652 "AAA"
row
supplier "SUPP0002"
table cecont.m
row
control_key "PAAA      "
control_account "5000X"
)";
  std::string invoices = vote_apportion_invoice(vote_apportion_goods_and_vat, 117.5, 58.75, "11");
  // This row has no match in plitem.m, so nothing is settled on it. It must come before controls,
  // whose first table line ends the plinv.m rows.
  invoices += R"(
row
batch "B00001"
supplier "SUPP0002"
invoice "INV0000002"
row_number "00001"
42 "16/05/25"
118 50.0
142 "4000X"
902 50.0
1080 "Y"
)" + controls;
  fixture::RunCompany company(invoices, "vote_apportion_last_item");
  vl_posting("PI", "B00001", "05");
  // Nothing of the second invoice's 50 is posted, and the control line stands on 10-5000, not on
  // the 10-9999 seen in the tests without PLCONTMETH.
  vote_apportion_expect(vote_apportion_posted(company.path()), {{"10-4000", "G", 58.75}, {"10-5000", "", -58.75}});
}

}  // namespace

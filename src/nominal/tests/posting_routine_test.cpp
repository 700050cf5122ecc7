// The nominal posting routine over posting files written by the test:
// balances of every level of a code and its account, numbering, rounding,
// refusals that post nothing, and short codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/nominal/posting/posting_lists.h"
#include "src/nominal/posting/posting_support.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_period.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/companies.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "tools/company_builder.h"
#include "src/tables/nominal/journal_layout.h"
#include "tools/fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

// Codes of cost centre 10 (two characters), accounts of two segments.
const std::string ledger = std::string(ledger_currency) + R"(
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "10-9999-00"
system NLROUNDTOL "0.05"
system NLPERIOD "05"
system NLYEAR "25"
system NLADJOPEN "NO"
system WORKDD ""
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLPDETBAL "YES"
system NLYDETBAL "YES"
system NLADETBAL "YES"
system NLADJPRINT "YES"
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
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
code "10-4000-20"
row
code "10-5000"
row
code "10-5000-20"
row
code "10-6000"
row
code "10-6000-20"
posting_type "G"
row
code "10-9999"
row
code "10-9999-00"
table nlacc.m
row
code "4000"
row
code "4000-20"
row
code "5000"
row
code "5000-20"
row
code "6000"
row
code "6000-20"
row
code "9999"
row
code "9999-00"
table nlcode.m
row
code_line "SPLIT        1"
40 "10-4000-20"
58 "10-5000-20"
220 33.33
228 33.33
row
code_line "SPLIT        2"
40 "10-6000-20"
220 33.34
row
code_line "HALF         1"
40 "10-4000-20"
220 50.0
)";

// One detail line of a posting file. The defaults describe an ordinary journal line in period 05,
// the ledger's open period, so a test names only what it changes. Members are filled by position:
// {"10-5000-20", -40.0, "05", "NJ", "J2"} has to spell out period and origin to reach the
// reference.
struct line_spec {
  const char* code;
  double amount;
  const char* period = "05";
  const char* origin = "NJ";
  const char* reference = "J1";
  // A zero is written to the file like any other amount, so a test cannot ask for an account
  // amount of exactly nothing.
  double account = 0;  // in the account's currency; 0: computed
};

// Builds the fixed-column line in three pieces of 92, 60 and 25 characters plus the newline. Each
// text field has its width repeated as precision ("%-16.16s"), so a short value is padded and a
// long one cut, and no later column moves. Tests that overwrite columns afterwards count on these
// offsets.
std::string detail_line(const line_spec& l) {
  char a[120], b[120], c[120];
  // Counted from 0, the code starts at 0, the reference at 16, the document date at 26, the
  // description at 34 and the amount at 54. Five decimals let a test write differences smaller
  // than a penny, such as 100.004.
  std::snprintf(a, sizeof a, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s", l.code, l.reference, "15/05/25",
                "Posting", l.amount, "", "");
  // This piece starts at offset 92: origin at 93, the period twice at 95 and 97, the amount again
  // at 99, the account amount at 119, a second date at 139 and the currency at 147. The currency
  // is left blank here, and tests that need one replace the three characters at 147.
  std::snprintf(b, sizeof b, "%1.1s%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", "", l.origin, l.period,
                l.period, l.amount, l.account, "15/05/25", "", "");
  // The newline belongs to the line, so lines can simply be joined, and loops that search for the
  // line end find one after the last line too.
  std::snprintf(c, sizeof c, "%20.6f%1.1s%1.1s%-3.3s\n", 1.0, "O", "*", "");
  return std::string(a) + b + c;
}

// Builds the optional first line of a posting file. The batch reference, description and trailing
// number are fixed texts that later checks look for in the posted rows or the held journal. The
// flags stand at offsets 44 to 47, in the order consolidate, year indicator, a fixed 'Y', low
// periods to next year, which is not the order of the parameters.
std::string header_line(char year_indicator = ' ', char low_next = 'N', char consolidate = 'N') {
  char text[80];
  std::snprintf(text, sizeof text, "%-6.6s%-10.10s%-8.8s%-20.20s%c%c%c%c%-10.10s\n", "HEADER", "BATCH1", "16/05/25",
                "Consolidated", consolidate, year_indicator, 'Y', low_next, "0000000007");
  return text;
}

// Writes the file in the current directory under one fixed name, replacing an earlier one, and
// returns that name. An empty header gives a file that starts with its first detail line. The
// stream is closed on return, so the posting reads the complete text.
std::string write_posting_file(const std::string& header, const std::vector<line_spec>& lines) {
  const std::string name = "nlpost.txt";
  std::ofstream out(name);
  out << header;
  for (const line_spec& l : lines) out << detail_line(l);
  return name;
}

// Reads a balance by its byte offset in a row. The copy through memcpy is needed because the
// offset in a character buffer need not be aligned for a double, for example 189 in a transaction
// row.
double posting_routine_at(const char* row, int offset) {
  double value;
  std::memcpy(&value, row + offset, sizeof value);
  return value;
}

// Reads one row by nominal or account code through a handle of its own, so each call sees what is
// stored at that moment. It checks with EXPECT because googletest's ASSERT macros work only in
// functions that return void. After a failed read the failure is recorded and the row returned is
// the zeroed one.
template <class Row>
Row read_row(const char* table, const char* code) {
  Row row{};
  const int handle = dbi_open(table, 1, 0, 0);
  char key[121];
  nominal_code_key(key, code);
  EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0) << table << " " << code;
  dbi_close(handle, 0);
  return row;
}

// Balance at a byte offset of a master row. The code may be any level: "10", "10-4000" or
// "10-4000-20".
double master_at(const char* code, int offset) {
  const nlmast_rec row = read_row<nlmast_rec>("nl/nlmast.m", code);
  return posting_routine_at(reinterpret_cast<const char*>(&row), offset);
}
// The same for an account row, whose code has no cost centre: the account of "10-4000-20" is
// "4000-20", and its upper level is "4000".
double account_at(const char* code, int offset) {
  const nlacc_rec row = read_row<nlacc_rec>("nl/nlacc.m", code);
  return posting_routine_at(reinterpret_cast<const char*>(&row), offset);
}

// The parts of a stored transaction row that the tests compare. The texts keep their padding, so
// an expected reference is written with its blanks, as in "BATCH1    ".
struct transaction {
  std::string key, sequence, reference, description;
  double base;
};

// Walks the whole transaction table from the first row until a read returns a negative result,
// which on an empty table is the first read. Rows come in key order, and the 20-byte key is year,
// code padded to 16, then period. That order need not be the order of the file's lines.
std::vector<transaction> transactions() {
  std::vector<transaction> rows;
  const int handle = dbi_open("nl/nltran.m", 1, 0, 0);
  char key[121] = {};
  char row[nltran_row_size];
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, sizeof row) >= 0; mode = readmode::next)
    rows.push_back({std::string(row, 20), std::string(row + 381, 10), std::string(row + 109, 10),
                    std::string(row + 131, 20), posting_routine_at(row, 189)});
  dbi_close(handle, 0);
  return rows;
}

// An absent log reads as empty text, so a search in it fails as an ordinary test failure and not
// on opening the file.
std::string log_text() {
  return std::filesystem::exists(system_log_path()) ? fixture::read_file(system_log_path()) : "";
}

// Byte offsets of the balances in a master row. The period and next-year offsets begin tables of
// doubles indexed by the period number itself: period 03 of this year is at 264 + 8 * 3 = 288.
constexpr int master_open_period = 232, master_current = 256, master_period = 264, master_next_year = 560;
// The account row holds the same kinds of balance at offsets of its own, so the master's offsets
// must not be used with account_at.
constexpr int account_current = 212, account_period = 220, account_next_year = 364;

// Balances of every level, from one balanced file.
void expect_posted_to_every_level() {
  // The file debits 10-4000-20 with 100 in period 03 and credits 10-5000-20 with 60 and 40 in
  // period 05. Each amount must appear on the full code and again on every shorter code above it.
  EXPECT_EQ(master_at("10-4000-20", master_current), 100.0);
  EXPECT_EQ(master_at("10-4000", master_current), 100.0);
  EXPECT_EQ(master_at("10-4000", master_period + 8 * 3), 100.0);
  EXPECT_EQ(master_at("10-4000", master_open_period), 100.0);  // period 03 lies before "NLPERIOD" 05
  EXPECT_EQ(master_at("10-5000-20", master_period + 8 * 5), -100.0);
  // Period 05 is the open period itself, so its amounts do not count as lying before it.
  EXPECT_EQ(master_at("10-5000-20", master_open_period), 0.0);
  // At the cost centre the debit and credit meet: the current balance is 100 - 60 - 40 = 0, while
  // the period balances still differ because the two sides fall in different periods.
  EXPECT_EQ(master_at("10", master_current), 0.0);
  EXPECT_EQ(master_at("10", master_period + 8 * 3), 100.0);
  EXPECT_EQ(account_at("4000", account_current), 100.0);
  EXPECT_EQ(account_at("4000-20", account_period + 8 * 3), 100.0);
  EXPECT_EQ(account_at("5000", account_period + 8 * 5), -100.0);
  // "NO" here means that the balance report is due again. The ledger starts these keys at "YES",
  // so a changed value can only come from the posting.
  EXPECT_STREQ(SysKeyValue("NLPDETBAL", "00"), "NO");
  EXPECT_STREQ(SysKeyValue("NLYDETBAL", "00"), "NO");
  EXPECT_STREQ(SysKeyValue("NLADETBAL", "00"), "YES");
  EXPECT_FALSE(std::filesystem::exists("nlpost.txt"));
}

// The storage mode is held for the process: each mode has a test of its own.
void post_balanced_file(const std::vector<std::string>& features) {
  // Each company is built afresh from the ledger text, so counters, balances and report keys start
  // from the values written there.
  fixture::RunCompany company(ledger, "nl_post_balanced", features);
  const std::string file = write_posting_file(
      header_line(), {{"10-4000-20", 100.0, "03"}, {"10-5000-20", -60.0}, {"10-5000-20", -40.0, "05", "NJ", "J2"},
                      {"10-6000-20", 0.0}});
  ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << log_text();
  const std::vector<transaction> rows = transactions();
  ASSERT_EQ(rows.size(), 3u);  // the zero line is not posted
  // Year 25, the code padded to 16 characters, then period 03. This row comes first because its
  // code sorts before 10-5000-20.
  EXPECT_EQ(rows[0].key, "2510-4000-20      03");
  // The numbers are sorted before comparing, since the rows arrive in key order. The test requires
  // a run without gaps or repeats from 101 to 103, not a particular number on a particular row.
  std::vector<std::string> numbers;
  for (const transaction& t : rows) numbers.push_back(t.sequence);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"0000000101", "0000000102", "0000000103"}));
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000103");
  // No code in this file that is actually posted has posting type "G", so the group counter must
  // stay where it was.
  EXPECT_STREQ(SysKeyValue("NLSEQGROUP", "00"), "G000000000");
  expect_posted_to_every_level();
  // The master's posting marks the adjustment report as due in any case.
  EXPECT_STREQ(SysKeyValue("NLADJPRINT", "00"), features.empty() ? "YES" : "NO");
  EXPECT_NE(log_text().find("Nominal posting ended"), std::string::npos);
}

TEST(NominalPosting, BalancedFilePostsEveryLevelOfCodeAndAccount) { post_balanced_file({}); }

TEST(NominalPosting, BalancedFilePostsEveryLevelOnTheConsolidationMaster) { post_balanced_file({"DA0651"}); }

TEST(NominalPosting, RoundingWithinToleranceElseNothingPosted) {
  // The ledger's tolerance is 0.05. A difference below half a penny posts with nothing on the
  // rounding account, 0.01 and exactly 0.05 are rounded away, and 0.10 is refused. The rounding
  // entry has the opposite sign to the difference: a file 0.01 too high puts -0.01 on 10-9999-00.
  const struct {
    double difference;
    int result;
    double rounding;  // on the rounding account
    const char* log;
  } cases[] = {
      {0.004, 0, 0.0, nullptr},
      {0.01, 0, -0.01, "0.010000 posted to 10-9999-00"},
      {-0.05, 0, 0.05, "posted to 10-9999-00"},
      {0.10, -1, 0.0, "does not balance: out by 0.10"},
      // A line with no number never balances, nor is it rounded away.
      {std::numeric_limits<double>::quiet_NaN(), -1, 0.0, "does not balance: out by nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difference);
    fixture::RunCompany company(ledger, "nl_post_round");
    // The whole difference goes into the debit: for 0.01 the lines are 100.01 and -100.00. A NaN
    // is printed as the text "nan" in the amount columns and so reaches the posting as a field
    // without a number.
    const std::string file =
        write_posting_file(header_line(), {{"10-4000-20", 100.0 + c.difference}, {"10-5000-20", -100.0}});
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), c.result);
    // Compared within a small margin because 100.01 - 100.00 in doubles is not exactly 0.01.
    EXPECT_NEAR(master_at("10-9999-00", master_current), c.rounding, 1e-9);
    if (c.log) {
      EXPECT_NE(log_text().find(c.log), std::string::npos) << log_text();
    }
    // A refusal must leave no trace in the ledger, neither rows nor balances, but the log must
    // show the lines, since the file itself is removed in both outcomes.
    if (c.result != 0) {
      EXPECT_TRUE(transactions().empty());
      EXPECT_EQ(master_at("10-4000-20", master_current), 0.0);
      EXPECT_NE(log_text().find("10-4000-20       J1"), std::string::npos) << "the distribution print";
    }
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// One way of storing the postings: a label for failure messages, the features to switch on, and
// system keys to append to the ledger text. The keys are joined on as they stand, so each must be
// a complete line ending in a newline.
struct storage_mode {
  const char* name;
  std::vector<std::string> features;
  const char* keys;
};

// Posts a line on the short code SPLIT, whose shares stand on two rows of the posting-code table:
// 33.33 and 33.33 on the first, 33.34 on the second. Both rows must be used to reach 100, so a
// line of 100.00 becomes 33.33, 33.33 and 33.34.
void post_short_code(const storage_mode& m) {
  SCOPED_TRACE(m.name);
  fixture::RunCompany company(ledger + m.keys, "nl_post_short", m.features);
  const std::string file = write_posting_file("", {{"SPLIT", 100.0}, {"10-5000-20", -100.0}});
  ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << log_text();
  EXPECT_EQ(master_at("10-4000-20", master_current), 33.33);
  // This code receives its share of the short code and also the file's own credit: 33.33 - 100.00
  // = -66.67.
  EXPECT_EQ(master_at("10-5000-20", master_current), 33.33 - 100.0);
  EXPECT_EQ(master_at("10-6000-20", master_current), 33.34);
  EXPECT_EQ(master_at("10", master_current), 0.0);
  // The code of posting type "G" takes its number from the group counter.
  EXPECT_STREQ(SysKeyValue("NLSEQGROUP", "00"), "G000000001");
  // Two shares and the direct credit take ordinary numbers, so the counter moves by three from
  // 100. The fourth row, on 10-6000-20, is numbered by the group counter and leaves no gap here.
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000103");
  std::vector<std::string> numbers;
  for (const transaction& t : transactions()) numbers.push_back(t.sequence);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"0000000101", "0000000102", "0000000103", "G000000001"}));
}

TEST(NominalPosting, ShortCodeSharesAddUpToTheLine) { post_short_code({"plain", {}, ""}); }

// Both runs use the consolidation master. The second adds the key CONNLDISCR, and the resulting
// numbers must be the same with it as without it.
TEST(NominalPosting, ShortCodeNumbersOnTheConsolidationMaster) {
  post_short_code({"master", {"DA0651"}, ""});
  post_short_code({"discrete blocks", {"DA0651"}, "system CONNLDISCR \"YES\"\n"});
}

// On the master the numbers are taken as blocks; a counter that cannot give
// its block stops the posting rather than number the rows from nothing.
TEST(NominalPosting, AMissingCounterOnTheMasterPostsNothing) {
  std::string keys = ledger;
  const std::string group_key = "system NLSEQGROUP \"G000000000\"\n";
  // The erased text has to match the ledger's line exactly. If the ledger spells it differently,
  // find returns npos and erase throws, so the test cannot quietly run with the counter still
  // present.
  keys.erase(keys.find(group_key), group_key.size());
  for (const storage_mode& m : {storage_mode{"master", {"DA0651"}, ""},
                                storage_mode{"discrete blocks", {"DA0651"}, "system CONNLDISCR \"YES\"\n"}}) {
    SCOPED_TRACE(m.name);
    fixture::RunCompany company(keys + m.keys, "nl_post_no_counter", m.features);
    // The split includes 10-6000-20, the code of type "G", so this file really needs the group
    // counter that was taken away.
    const std::string file = write_posting_file("", {{"SPLIT", 100.0}, {"10-5000-20", -100.0}});
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1);
    EXPECT_NE(log_text().find("The counter NLSEQGROUP is missing"), std::string::npos) << log_text();
    EXPECT_TRUE(transactions().empty());
    EXPECT_EQ(master_at("10-4000-20", master_current), 0.0);
    // Three rows would have taken ordinary numbers. That counter exists, yet it must keep its old
    // value, because a number taken for a posting that failed would leave a gap.
    EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
  }
}

// The master writes its balances at the end of the run: a balance row
// another user holds is waited for, and one held past the wait stops the
// posting whole.
TEST(NominalPosting, ABalanceRowHeldOnTheMasterIsWaitedFor) {
  {
    fixture::RunCompany company(ledger, "nl_post_held_briefly", {"DA0651"});
    const std::string file = write_posting_file("", {{"10-4000-20", 100.0}, {"10-5000-20", -100.0}});
    // The row is named by its key as stored, the code padded with blanks to 16 characters. The
    // hold ends by itself while the posting is waiting, so the posting then succeeds.
    fixture::while_row_held_for(company.file("nl/nlmast.m"), "10-4000-20      ", 300,
                                [&] { EXPECT_EQ(nl_post_batch(file.c_str(), ""), 0) << log_text(); });
    EXPECT_EQ(master_at("10-4000-20", master_current), 100.0);
    EXPECT_EQ(transactions().size(), 2u);
  }
  fixture::RunCompany company(ledger, "nl_post_held", {"DA0651"});
  const std::string file = write_posting_file("", {{"10-4000-20", 100.0}, {"10-5000-20", -100.0}});
  // Shortens the wait so that the hold outlasts it. It is set only around this posting and removed
  // before the checks, because the environment belongs to the process and would affect later
  // tests.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("nl/nlmast.m"), "10-4000-20      ",
                                    [&] { EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_TRUE(transactions().empty());
  // The held row is the debit's. The credit's row was free, and must still be untouched, which
  // shows that the balances are written together or not at all.
  EXPECT_EQ(master_at("10-5000-20", master_current), 0.0);
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
}

// Here the fault appears only at an upper level: the full code 10-5000-20 exists, but its parent
// 10-5000 does not. The checks look at the other line's code, its account, the cost centre, the
// counter and a report key, since each of these must be back at its starting value.
TEST(NominalPosting, AFailureWhilePostingUndoesTheWholePosting) {
  fixture::RunCompany company(ledger, "nl_post_undone");
  {
    // The middle level of the sales code is gone.
    const int handle = dbi_open("nl/nlmast.m", 2, 0, 0);
    char key[121];
    nominal_code_key(key, "10-5000");
    nlmast_rec row{};
    // The read comes first because dbi_erase is given no key: it works on the row the handle has
    // just read.
    ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
    ASSERT_GE(dbi_erase(handle, 0), 0);
    dbi_close(handle, 0);
  }
  const std::string file =
      write_posting_file(header_line(), {{"10-4000-20", 100.0}, {"10-5000-20", -100.0, "05", "NJ", "J2"}});
  EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1);
  EXPECT_NE(log_text().find("Nominal code 10-5000 is not on file"), std::string::npos) << log_text();
  EXPECT_TRUE(transactions().empty());
  EXPECT_EQ(master_at("10-4000-20", master_current), 0.0);
  EXPECT_EQ(master_at("10", master_current), 0.0);
  EXPECT_EQ(account_at("4000", account_current), 0.0);
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
  EXPECT_STREQ(SysKeyValue("NLYDETBAL", "00"), "YES");
}

TEST(NominalPosting, RefusedFilesPostNothing) {
  // Each case breaks one rule in an otherwise balanced file. HALF shares out only 50 percent,
  // 10-7000-20 has no master row, year indicator 'A' asks for adjustments while the ledger has
  // NLADJOPEN "NO", and XYZ has no currency row.
  const struct {
    const char* name;
    std::string header;
    std::vector<line_spec> lines;
    const char* log;
  } cases[] = {
      {"short code below 100", "", {{"HALF", 100.0}, {"10-5000-20", -100.0}}, "short code HALF do not reach 100"},
      {"code missing", "", {{"10-4000-20", 100.0}, {"10-7000-20", -100.0}}, "10-7000-20"},
      {"adjustments closed", header_line('A'), {{"10-4000-20", 100.0}, {"10-5000-20", -100.0}}, "Adjustments"},
      {"currency missing", "", {{"10-4000-20", 100.0}, {"10-5000-20", -100.0}}, "Currency XYZ is not on file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(ledger, "nl_post_refused");
    std::string file = write_posting_file(c.header, c.lines);
    if (std::string(c.name) == "currency missing") {
      // Writes the file again with the currency columns filled. Offset 147 is the currency's place
      // in a detail line, and replacing three characters by three keeps every later column where
      // it was.
      std::ofstream out(file);
      for (const line_spec& l : c.lines) out << detail_line(l).replace(147, 3, "XYZ");
    }
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1);
    EXPECT_TRUE(transactions().empty());
    EXPECT_EQ(master_at("10-4000-20", master_current), 0.0);
    EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
    if (c.log) {
      EXPECT_NE(log_text().find(c.log), std::string::npos) << log_text();
    }
  }
  // A name with no file behind it and an empty name are both refused with the same result as a bad
  // file.
  fixture::RunCompany company(ledger, "nl_post_no_file");
  EXPECT_EQ(nl_post_batch("no_such_file.txt", ""), -1);
  EXPECT_EQ(nl_post_batch("", ""), -1);
  EXPECT_NE(log_text().find("Posting file no_such_file.txt is not there"), std::string::npos) << log_text();
}

// On the consolidation master the lines of a file come in the list
// registered under its name, the file itself empty. A file kept for a later
// run gets the list's lines; a refused one prints them.
TEST(NominalPosting, ARefusedListedFileKeepsOrPrintsItsLines) {
  std::string keys = ledger;
  const std::string off = "CONLINKEDL \"NO\"";
  // Switches linked lists on by changing the key's value in the ledger text. As with an erase,
  // replace throws if the text is not found, so the setting cannot be missed unnoticed.
  keys.replace(keys.find(off), off.size(), "CONLINKEDL \"YES\"");
  // The first two cases lack a table the posting needs, which says nothing against the lines, so
  // they are kept for another run. In the last the lines themselves are wrong, so they are printed
  // to the log and the file goes.
  const struct {
    const char* name;
    const char* table;  // taken away before the posting
    const char* second_code;
    bool kept;
    const char* log;
  } cases[] = {
      {"posting codes missing", "nl/nlcode.m", "10-5000-20", true, "posting-code table cannot be opened"},
      {"currency table missing", "ce/cencur.m", "10-5000-20", true, "currency table cannot be opened"},
      {"code missing", nullptr, "10-7000-20", false, "10-4000-20       J1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(keys, "nl_post_listed", {"DA0651"});
    if (c.table) {
      ASSERT_TRUE(fixture::remove_table(company.file(c.table)));
    }
    // A refused file asks for no journal here, so that its lines are printed.
    const std::string header = c.kept ? header_line() : "";
    const std::string lines = header + detail_line({"10-4000-20", 100.0}) + detail_line({c.second_code, -100.0});
    static LinkedList list;
    static int writer;
    int active = 0;
    // Registers the list under the name that is later given to the posting, which is how the
    // posting finds the lines. An active value of 1 shows that the list is in use.
    LinkedList* listed =
        ConLinkedList(posting_list::create, posting_list::by_name, &writer, &list, "nlpost.txt", &active);
    ASSERT_EQ(active, 1);
    // Cuts the text into single lines, each entry keeping its newline, so that the kept file can
    // be compared with the text as a whole. Every line must end in a newline: without one, find
    // returns npos, adding 1 gives 0, and the loop would start over without end.
    for (std::size_t at = 0; at < lines.size();) {
      const std::size_t end = lines.find('\n', at) + 1;
      // The buffer is cleared for each line, so an entry carries no remains of a longer line
      // before it.
      char line[posting_line_size] = {};
      std::snprintf(line, sizeof line, "%s", lines.substr(at, end - at).c_str());
      WriteListEntry(listed, line);
      at = end;
    }
    // Creates the empty file that stands beside the list. If the posting read the file and not the
    // list, it would find no lines, and the comparison below would fail.
    std::ofstream("nlpost.txt").close();

    EXPECT_EQ(nl_post_batch("nlpost.txt", ""), -1);
    EXPECT_TRUE(transactions().empty());
    EXPECT_NE(log_text().find(c.log), std::string::npos) << log_text();
    EXPECT_EQ(std::filesystem::exists("nlpost.txt"), c.kept);
    if (c.kept) {
      EXPECT_EQ(fixture::read_file("nlpost.txt"), lines);
    }
    // Looks the name up again without creating anything. An active value of 0 means that no list
    // is registered any more, so the next case can create its own under the same name.
    ConLinkedList(posting_list::find, posting_list::by_name, &writer, nullptr, "nlpost.txt", &active);
    EXPECT_EQ(active, 0) << "the posting gave the list back";
  }
}

TEST(NominalPosting, LowPeriodsOfTheHeaderGoToNextYear) {
  fixture::RunCompany company(ledger, "nl_post_next_year");
  // With the header's low-period flag on and period 05 open, period 03 is taken as next year's and
  // period 06 as this year's.
  const std::string file = write_posting_file(header_line(' ', 'Y'), {{"10-4000-20", 25.0, "03"},
                                                                       {"10-5000-20", -25.0, "06"}});
  ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << log_text();
  EXPECT_EQ(master_at("10-4000-20", master_next_year + 8 * 3), 25.0);
  // An amount for next year must not enter this year's current balance.
  EXPECT_EQ(master_at("10-4000-20", master_current), 0.0);
  EXPECT_EQ(account_at("4000-20", account_period + 8 * 3), 25.0);  // accounts keep the current year
  EXPECT_EQ(account_at("4000-20", account_next_year + 8 * 3), 0.0);
  EXPECT_EQ(master_at("10-5000-20", master_current), -25.0);
  const std::vector<transaction> rows = transactions();
  ASSERT_EQ(rows.size(), 2u);
  // Next year's row sorts last because the key begins with the year: "25" for the credit in period
  // 06, then "26" for the debit in period 03.
  EXPECT_EQ(rows[0].key.substr(0, 2), "25");
  EXPECT_EQ(rows[1].key, "2610-4000-20      03");
}

TEST(NominalPosting, ConsolidatingCodesTakeOnePostingWithTheBatchReference) {
  fixture::RunCompany company(ledger + "\n", "nl_post_consolidate");
  // Consolidation flag of the sales code's master.
  {
    const int handle = dbi_open("nl/nlmast.m", 2, 0, 0);
    char key[121];
    nominal_code_key(key, "10-5000-20");
    nlmast_rec row{};
    ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
    // Consolidation takes two settings: this flag on the code's master row and the header's
    // consolidate flag. 10-4000-20 lacks the first, so it serves as the comparison and keeps one
    // row for each line.
    row.indicator_124[0] = 'Y';
    ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 0), 0);
    dbi_close(handle, 0);
  }
  const std::string file = write_posting_file(
      header_line(' ', 'N', 'Y'),
      {{"10-4000-20", 30.0}, {"10-4000-20", 70.0, "05", "NJ", "J2"}, {"10-5000-20", -30.0},
       {"10-5000-20", -70.0, "05", "NJ", "J2"}});
  ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << log_text();
  const std::vector<transaction> rows = transactions();
  // Four lines give three rows: 30 and 70 stay apart on 10-4000-20, while -30 and -70 become one
  // row of -100 on 10-5000-20. That row stands for several lines with different references, so it
  // carries the header's reference and description.
  ASSERT_EQ(rows.size(), 3u);
  int consolidated = 0;
  for (const transaction& t : rows)
    if (t.key.find("10-5000-20") != std::string::npos) {
      ++consolidated;
      EXPECT_EQ(t.base, -100.0);
      EXPECT_EQ(t.reference, "BATCH1    ");
      EXPECT_EQ(t.description, "Consolidated        ");
    }
  EXPECT_EQ(consolidated, 1);
}

}  // namespace

namespace {

TEST(NominalPosting, AnUnbalancedFileBecomesAHeldJournal) {
  // The last journal number is 41, so the new journal must be 000000042. The two journal tables
  // are added only here, as the shared ledger has none.
  fixture::RunCompany company(ledger + "system NLLASTJRN \"000000041 \"\n"
                                          "table nljrn.m\ntable nljreg.m\n",
                              "nl_post_journal");
  // Thirty debits of 10 make 300 against a single credit of 250, far outside the tolerance. The
  // thirty-first line also differs in period and origin, so the journal's second page can be told
  // from the first by its heading as well as by its line.
  std::vector<line_spec> lines(30, line_spec{"10-4000-20", 10.0});
  lines.push_back({"10-5000-20", -250.0, "04", "SL"});
  const std::string file = write_posting_file(header_line(), lines);
  EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1);
  EXPECT_NE(log_text().find("Held journal 000000042 made"), std::string::npos) << log_text();
  EXPECT_EQ(log_text().find("Lines of the posting file"), std::string::npos) << "no distribution print";
  EXPECT_TRUE(transactions().empty());
  EXPECT_FALSE(std::filesystem::exists(file));

  const int handle = dbi_open("nl/nljrn.m", 1, 0, 0);
  nljrn_rec first{}, second{};
  // The first page's key has blanks after the journal number, and the next page has "/001" in the
  // same columns. Both keys are 14 characters long, so the padding here matters.
  char key[121] = "000000042     ";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &first, sizeof first), 0);
  std::snprintf(key, sizeof key, "000000042 /001");
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &second, sizeof second), 0);
  dbi_close(handle, 0);
  const char* page = reinterpret_cast<const char*>(&first);
  EXPECT_STREQ(first.hold_indicator, "H");
  // Each page counts its own lines in three columns, 30 on the first and 1 on the second, while
  // the field after it holds the total of 31.
  EXPECT_EQ(std::string(page + 88, 3), " 30");
  EXPECT_STREQ(first.header_92, " 31");  // the lines of the whole journal
  EXPECT_EQ(posting_routine_at(page, 72), 300.0);        // debit and credit of the whole journal
  // The credit total is kept without its sign: the line is -250, the total 250.
  EXPECT_EQ(posting_routine_at(page, 80), 250.0);
  // Journal lines are counted from 1 in these arrays, so the first line is element 1 and the
  // thirtieth is element 30.
  EXPECT_STREQ(first.line_account[1], "10-4000-20      ");
  EXPECT_EQ(first.line_base_amount[30], 10.0);
  EXPECT_STREQ(first.line_code1[1], "B");
  EXPECT_STREQ(first.trailer_text, "0000000007");
  const char* next = reinterpret_cast<const char*>(&second);
  EXPECT_EQ(std::string(next + 88, 3), "  1");
  EXPECT_EQ(std::string(next + 54, 2), "04");
  EXPECT_STREQ(second.journal_codes[0], "SL");
  EXPECT_STREQ(second.line_account[1], "10-5000-20      ");
  EXPECT_STREQ(second.line_currency[1], "GBP");  // a blank sub-ledger currency is the company's
  EXPECT_EQ(second.line_base_amount[1], -250.0);
}

}  // namespace

namespace {

TEST(NominalPosting, SubledgerLinesWithoutARatePostAtOne) {
  // Two more currencies in the currency table, the nominal base one EUR.
  std::string settings = std::string(ledger_currency) + "row\n0 \"     USD  \"\n79 2\nrow\n0 \"     EUR  \"\n79 2\n" +
                         ledger.substr(ledger_currency.size());
  // The length 23 is that of the text being replaced, and the new text is equally long. Only the
  // nominal base changes, so lines in USD now need a rate to EUR that no table supplies.
  settings.replace(settings.find("system NLBASECURR \"GBP\""), 23, "system NLBASECURR \"EUR\"");
  fixture::RunCompany company(settings, "nl_post_subledger");
  line_spec debit{"10-4000-20", 40.0, "05", "SL"}, credit{"10-5000-20", -40.0, "05", "SL"};
  std::string text = header_line();
  for (const line_spec& l : {debit, credit}) text += detail_line(l).replace(147, 3, "USD");
  {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the posting opens the file.
    std::ofstream("nlpost.txt") << text;
  }
  ASSERT_EQ(nl_post_batch("nlpost.txt", ""), 0) << log_text();
  const std::string log = log_text();
  // The search goes on one place after the first message, so the second find can only match
  // another message. Both lines must be reported, not just the first of the currency.
  const std::size_t first = log.find("No exchange rate for year 25 currency USD type 01");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("No exchange rate", first + 1), std::string::npos) << "one warning a line";
  // Forty dollars arrive as 40.0 in the base currency, which is the amount at a rate of one.
  EXPECT_EQ(master_at("10-4000-20", master_current), 40.0);
}

}  // namespace

namespace {

// Purchase invoice lines carry a reference and a date on a line of their own.
TEST(NominalPosting, PurchaseInvoiceLinesNeedTheirFollowUpLine) {
  // The feature switches the follow-up lines on, and the extra table receives what they carry.
  fixture::RunCompany company(ledger + "table nltrnvp.m\n", "nl_post_0838",
                              {"DA0838"});
  const std::string invoice = detail_line({"10-4000-20", 80.0, "05", "PI"});
  const std::string other = detail_line({"10-5000-20", -80.0, "05", "NJ"});
  // The invoice line has origin "PI" and is followed directly by an ordinary line. This must be
  // refused, and the ordinary line must not be taken for the missing follow-up.
  std::ofstream("nlpost.txt") << invoice << other;
  EXPECT_EQ(nl_post_batch("nlpost.txt", ""), -1);
  EXPECT_NE(log_text().find("10-4000-20       has no 0838 line"), std::string::npos) << log_text();
  EXPECT_TRUE(transactions().empty());

  // The follow-up line is the mark 0838, the reference in ten columns and the date in eight. It
  // adds no transaction of its own, so two rows are posted from three lines.
  std::ofstream("nlpost.txt") << invoice << "0838" << "INV0001   " << "14/05/25\n" << other;
  ASSERT_EQ(nl_post_batch("nlpost.txt", ""), 0) << log_text();
  EXPECT_EQ(transactions().size(), 2u);
  const int handle = dbi_open("nl/nltrnvp.m", 1, 0, 0);
  ASSERT_GE(handle, 0);
  char key[121] = {};
  char row[200] = {};
  // The row is 61 bytes long. The reference fills ten bytes from 41 with its terminator at 51, and
  // the date eight bytes from 52 with its terminator at 60, so both can be compared as C strings.
  ASSERT_GE(dbi_read(handle, readmode::first, key, 1, 0, row, 61), 0);
  dbi_close(handle, 0);
  EXPECT_STREQ(row + 41, "INV0001   ");
  EXPECT_STREQ(row + 52, "14/05/25");
}

}  // namespace

namespace {

// Changes one field of a master row by reading the row, altering it and writing it back, so its
// other fields and balances survive. An ASSERT that fails in here ends only this helper, and the
// calling test goes on.
void set_master_currency(const char* code, const char* currency) {
  const int handle = dbi_open("nl/nlmast.m", 2, 0, 0);
  char key[121];
  nominal_code_key(key, code);
  nlmast_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
  std::snprintf(row.currency, sizeof row.currency, "%s", currency);
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

TEST(NominalPosting, AccountCurrencyDifferencesWithinToleranceAreRounded) {
  // The base amounts balance in both cases, 100 against -100. Only the dollar amounts differ:
  // 60.00 - 59.99 = 0.01 is inside the dollar's tolerance of 0.05 and is rounded, while 60.00 -
  // 59.50 = 0.50 is not and refuses the file.
  const struct {
    double credit;  // in dollars, against a debit of 60.00
    int result;
    double rounding;
    const char* log;
  } cases[] = {
      {-59.99, 0, -0.01, nullptr},
      {-59.50, -1, 0.0, "The amounts in currency USD do not balance: out by 0.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.credit);
    // The dollar's rounding account and tolerance are on its currency row.
    std::string settings = std::string(ledger_currency) + "row\n0 \"     USD  \"\n79 2\n87 \"10-9999-00\"\n104 0.05\n" +
                           ledger.substr(ledger_currency.size()) + "system NLREPTBAL \"YES\"\n";
    fixture::RunCompany company(settings, "nl_post_currency_rounding");
    // The rounding account needs the dollar as its currency too, since it takes the dollar
    // difference.
    for (const char* code : {"10-4000-20", "10-5000-20", "10-9999-00"}) set_master_currency(code, "USD");
    line_spec debit{"10-4000-20", 100.0}, credit{"10-5000-20", -100.0};
    // Given amounts other than zero stand as the account-currency amounts, which is how the two
    // lines can balance in base and still differ in dollars.
    debit.account = 60.0;
    credit.account = c.credit;
    const std::string file = write_posting_file(header_line(), {debit, credit});
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), c.result) << log_text();
    // Offset of the current balance in the account's currency. The rounding entry changes this
    // balance alone, so the base balance of the same row has to stay at zero.
    constexpr int master_current_rep = 720;
    EXPECT_NEAR(master_at("10-9999-00", master_current_rep), c.rounding, 1e-9);
    EXPECT_EQ(master_at("10-9999-00", master_current), 0.0);
    if (c.log) {
      EXPECT_NE(log_text().find(c.log), std::string::npos) << log_text();
    }
  }
}

}  // namespace

namespace {

TEST(NominalPosting, TraceModeKeepsTheFileAndWritesEachBaseAmount) {
  fixture::RunCompany company(ledger, "nl_post_trace");
  const std::string file = write_posting_file(header_line(), {{"10-4000-20", 12.5}, {"10-5000-20", -12.5}});
  // Trace mode is read from the environment, so it is set for this one call and removed before the
  // checks.
  setenv("DEBUG", "YES", 1);
  const int result = nl_post_batch(file.c_str(), "");
  unsetenv("DEBUG");
  EXPECT_EQ(result, 0) << log_text();
  // An ordinary successful posting deletes its file. In trace mode it stays, although the result
  // is the same 0.
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(fixture::read_file("NL.debug"), "base is            12.500000\nbase is           -12.500000\n");
}

}  // namespace

namespace {

// Two files posted inside one transaction of the caller: each posting has a
// work table of its own, and both stand once the caller commits.
TEST(NominalPosting, TwoPostingsInsideTheCallersTransaction) {
  fixture::RunCompany company(ledger, "nl_post_in_transaction");
  // The caller opens the transaction and commits it below, so neither posting may end it. The
  // second posting must also build on the first one's uncommitted balance: 50 + 50 = 100.
  ASSERT_EQ(dbi_beginx(), 0);
  for (int i = 0; i < 2; ++i) {
    const std::string file = write_posting_file(header_line(), {{"10-4000-20", 50}, {"10-5000-20", -50}});
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), 0) << log_text();
  }
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(master_at("10-4000-20", master_current), 100.0);
}

}  // namespace

namespace {

// The vote ledger's form of the routine.
constexpr int master_opening = 248, master_last_year = 408, account_opening = 204, account_last_year = 508;

// Marks the master and account rows of the code balance-sheet codes.
void balance_sheet_code(const char* master_table, const char* account_table, const char* code,
                        const char* account) {
  int handle = dbi_open(master_table, 2, 0, 0);
  char key[121];
  nominal_code_key(key, code);
  nlmast_rec master{};
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &master, sizeof master), 0);
  // The mark is needed in both tables, since the master and the account each hold an opening
  // balance and the test expects both to move.
  master.account_indicator[0] = 'B';
  ASSERT_GE(dbi_rewrt(handle, &master, sizeof master, 0), 0);
  dbi_close(handle, 0);
  handle = dbi_open(account_table, 2, 0, 0);
  nominal_code_key(key, account);
  nlacc_rec row{};
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0);
  row.attribute[0][0] = 'B';
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

TEST(VotePosting, PriorPeriodAndLastYearPostToTheirBalances) {
  // The routine is tested here on the current company's own ledger, so a VOTE setting left in the
  // environment must not steer it elsewhere.
  unsetenv("VOTE");
  fixture::RunCompany company(ledger, "vl_post_prior");
  balance_sheet_code("nl/nlmast.m", "nl/nlacc.m", "10-4000-20", "4000-20");
  // An earlier period of this year: before-current, year and period balances.
  // A line whose base amount is nothing is not posted, whatever its second
  // amount.
  std::string file = write_posting_file(header_line('P'), {{"10-4000-20", 100.0, "03"},
                                                           {"10-5000-20", -100.0, "03"},
                                                           {"10-6000-20", 0.004, "03", "NJ", "J1", 5.0}});
  ASSERT_EQ(nl_vote_posting_routine(file.c_str(), "", ""), 0) << log_text();
  std::vector<transaction> rows = transactions();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sequence, std::string(10, '\0'));  // the vote ledger numbers none
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
  // An earlier period of this year reaches three balances at once. The checks use the level above
  // the posted code, so they also cover the passing on to upper levels.
  for (int at : {master_open_period, master_current, master_period + 8 * 3})
    EXPECT_EQ(master_at("10-4000", at), 100.0) << at;
  EXPECT_EQ(account_at("4000-20", account_current), 100.0);
  EXPECT_EQ(account_at("4000-20", account_period + 8 * 3), 100.0);
  EXPECT_STREQ(SysKeyValue("NLYDETBAL", "00"), "NO");
  EXPECT_STREQ(SysKeyValue("NLPDETBAL", "00"), "YES");

  // Last year: its period balance, and for a balance-sheet code also the
  // opening, before-current and year balances.
  file = write_posting_file(header_line('L'), {{"10-4000-20", 40.0, "03"}, {"10-5000-20", -40.0, "03"}});
  ASSERT_EQ(nl_vote_posting_routine(file.c_str(), "", ""), 0) << log_text();
  EXPECT_EQ(transactions().size(), 4u);  // the current company's ledger keeps them
  EXPECT_EQ(master_at("10-4000-20", master_last_year + 8 * 3), 40.0);
  EXPECT_EQ(master_at("10-4000-20", master_opening), 40.0);
  // The prior-period posting left 100, and last year's 40 is carried into this year's balance
  // because the code is a balance-sheet code. The credit's code is not marked, so its balance
  // stays at -100.
  EXPECT_EQ(master_at("10-4000-20", master_current), 140.0);
  EXPECT_EQ(master_at("10-4000-20", master_open_period), 140.0);
  EXPECT_EQ(master_at("10-5000-20", master_last_year + 8 * 3), -40.0);
  EXPECT_EQ(master_at("10-5000-20", master_opening), 0.0);
  EXPECT_EQ(master_at("10-5000-20", master_current), -100.0);
  EXPECT_EQ(account_at("4000-20", account_last_year + 8 * 3), 40.0);
  EXPECT_EQ(account_at("4000-20", account_opening), 40.0);
  EXPECT_EQ(account_at("5000-20", account_last_year + 8 * 3), -40.0);
  EXPECT_EQ(account_at("5000-20", account_opening), 0.0);

  // The current year makes the period report due whatever the period. A
  // transaction is dated by its document (columns 27-34), the period's date
  // (140-147) beside it.
  file = write_posting_file(header_line(' '), {{"10-4000-20", 10.0, "03"}, {"10-5000-20", -10.0, "03"}});
  {
    std::string text = fixture::read_file(file);
    // Starts after the header and changes the second date of each detail line, at offset 139. The
    // loop ends because the last line has a newline too; without it the search result plus 1 would
    // be 0 and the loop would begin again.
    for (std::size_t line = text.find('\n') + 1; line < text.size(); line = text.find('\n', line) + 1)
      text.replace(line + 139, 8, "01/03/25");
    std::ofstream(file) << text;
  }
  ASSERT_EQ(nl_vote_posting_routine(file.c_str(), "", ""), 0) << log_text();
  EXPECT_STREQ(SysKeyValue("NLPDETBAL", "00"), "NO");
  const int handle = dbi_open("nl/nltran.m", 1, 0, 0);
  char key[121] = {};
  char row[nltran_row_size];
  int dated = 0;
  // Only the latest debit has a base amount of 10.0, as the earlier postings used 100 and 40 and
  // the credit is negative. The count afterwards proves that a row was found and its dates
  // compared.
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, sizeof row) >= 0; mode = readmode::next)
    if (posting_routine_at(row, 189) == 10.0) {
      ++dated;
      EXPECT_EQ(std::string(row + 121, 8), "15/05/25");
      EXPECT_EQ(std::string(row + 233, 8), "01/03/25");
    }
  dbi_close(handle, 0);
  EXPECT_EQ(dated, 1);
}

TEST(VotePosting, TheVoteLedgerKeepsLastYearInItsPeriodTable) {
  // With VOTE set, the vote ledger is a company of its own in the directory "vl", built beside the
  // current one. The workdir row below gives the path of the company code "VL", and the period
  // table is created before the first posting.
  setenv("VOTE", "Y", 1);
  fixture::RunCompany company(ledger + "system VLFILESDD \"vl/\"\nsystem VLCOMPANY \"VL\"\n", "vl_post_period_table");
  fixture::build_company(fixture::parse(std::string(library_directories) + ledger), "vl");
  ASSERT_GE(dictionary::create_table("workdir", workdir_path()), 0);
  {
    const int handle = dbi_open(workdir_path(), 1, 0, 0);
    ASSERT_GE(handle, 0);
    workdir_rec row{};
    std::strcpy(row.code, "VL");
    std::strcpy(row.path, "vl");
    row.module_list = 'N';
    ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
    dbi_close(handle, 0);
  }
  ASSERT_TRUE(vl_period_table_ensure("vl/"));
  // Returns the 20-byte keys of every row of a table in key order. The same reader serves the
  // period table and the transaction table, as only the key is compared.
  const auto period_rows = [](const char* table) {
    std::vector<std::string> keys;
    const int handle = dbi_open(table, 1, 0, 0);
    char key[121] = {};
    char row[nltran_row_size];
    for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, sizeof row) >= 0;
         mode = readmode::next)
      keys.emplace_back(row, row + 20);
    dbi_close(handle, 0);
    return keys;
  };
  // Reads a system key from the vote company's own key table, not through SysKeyValue, which the
  // checks below use for the current company. Comparing the two shows which company's key was
  // changed.
  const auto vote_key = [](const char* name) {
    std::string company_name;
    const int sysdir = vl_company_sysdir(0, company_name);
    char value[40] = "";
    t_rdsys(sysdir, name, value, 0, 0);
    dbi_close(sysdir, 0);
    return trimmed_right(value);
  };
  std::string file = write_posting_file(header_line('L'), {{"10-4000-20", 40.0, "03"}, {"10-5000-20", -40.0, "03"}});
  ASSERT_EQ(vl_posting_routine(file.c_str(), "", "V"), 0) << log_text();
  // Last year's two lines go to the period table only, and the transaction table stays empty.
  EXPECT_EQ(period_rows("vl/nlprAt").size(), 2u);
  EXPECT_TRUE(period_rows("vl/nl/nltran.m").empty());
  // The balance-report flags are the vote ledger's.
  EXPECT_EQ(vote_key("NLYDETBAL"), "NO");
  EXPECT_STREQ(SysKeyValue("NLYDETBAL", "00"), "YES");

  file = write_posting_file(header_line('P'), {{"10-4000-20", 25.0, "03"}, {"10-5000-20", -25.0, "03"}});
  ASSERT_EQ(vl_posting_routine(file.c_str(), "", "V"), 0) << log_text();
  // An earlier period of this year goes to both tables: the period table grows from 2 rows to 4,
  // and the transaction table gets its first two, with year 25 in their keys.
  EXPECT_EQ(period_rows("vl/nlprAt").size(), 4u);
  EXPECT_EQ(period_rows("vl/nl/nltran.m"), (std::vector<std::string>{"2510-4000-20      03", "2510-5000-20      03"}));
  unsetenv("VOTE");
}

}  // namespace

namespace {

// Row by row, a balance row another user holds is tried again asking
// nobody, even at a terminal: the posting's rows are not held across an
// operator's wait. Held past the bound, nothing is posted and the log says
// the row is held, not missing.
TEST(NominalPosting, ABalanceRowHeldRowByRowStopsThePostingAskingNobody) {
  // The run is given an ENTER to read, so if the posting did ask the operator, it would get an
  // answer and the question would show in the captured output checked at the end.
  fixture::RunCompany company(ledger, "nl_post_held_rows", {}, "<ENTER>\n");
  set_run_attended(true);
  const std::string file = write_posting_file("", {{"10-4000-20", 100.0}, {"10-5000-20", -100.0}});
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("nl/nlmast.m"), "10-4000-20      ",
                                    [&] { EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1); });
  unsetenv("CYCLOR_LOCKWAIT");
  // The attended setting outlives the company, so it is put back for the tests that follow.
  set_run_attended(false);
  EXPECT_TRUE(transactions().empty());
  EXPECT_EQ(master_at("10-5000-20", master_current), 0.0);
  EXPECT_NE(log_text().find("Nominal code 10-4000-20 is held by another user"), std::string::npos) << log_text();
  EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
}

// The key that makes the year's balance reports due is part of the
// posting: held by another user past the wait, it stops the posting whole
// rather than let the posting stand with the reports not due.
TEST(NominalPosting, ABalanceReportKeyHeldPastTheWaitPostsNothing) {
  // Runs once row by row and once on the consolidation master, since both ways of posting have to
  // respect the held key.
  for (const std::vector<std::string>& features : {std::vector<std::string>{}, std::vector<std::string>{"DA0651"}}) {
    fixture::RunCompany company(ledger, features.empty() ? "nl_post_key_held" : "nl_post_key_held_master", features);
    const std::string file = write_posting_file("", {{"10-4000-20", 100.0}, {"10-5000-20", -100.0}});
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    // All the nominal rows are free and the file balances, so the held key is the only thing that
    // can stop this posting.
    fixture::while_row_held_elsewhere(company.file("sysdir.m"), "NLYDETBAL",
                                      [&] { EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1) << features.size(); });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_TRUE(transactions().empty()) << features.size();
    EXPECT_EQ(master_at("10-4000-20", master_current), 0.0) << features.size();
    EXPECT_STREQ(SysKeyValue("NLYDETBAL", "00"), "YES");
    EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
    EXPECT_NE(log_text().find("System key NLYDETBAL is held by another user"), std::string::npos) << log_text();
  }
}

}  // namespace

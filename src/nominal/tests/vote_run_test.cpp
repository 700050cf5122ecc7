// The vote-ledger period posting run over small ledgers: cash-book
// transactions with their VAT, nominal journals split by VAT code, and the
// apportionment of a payment over an invoice's vote lines. The posting
// files are kept ("DEBUG") and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/output/sysopen.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "src/nominal/vote/vote_posting_routine.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// A nominal ledger of two-level codes (the vote ledger is the current
// company: "VOTE" is not set), codes mapped "4000X" to "10-4000", "VATX" to
// "10-5000", anything else to the default "10-9999"; bank 01 on "10-8000".
const std::string vote_run_ledger = std::string(ledger_currency) + R"(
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
system NLVATLINES "NO"
system NL_INSTAL "YES"
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLGROUPNO "0000000000"
system VL_INSTAL "YES"
system VLFILESDD "vl/"
system VLBANK01 "10-8000"
system CBBANK01 "20-30-40 111"
system CBFILESDD "cb/"
system CBCURRTYPE "01"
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
account "6000X"
vote_code "10-6000"
row
plan "PL1"
map_code "MC1"
company "CO1"
account "VATX"
vote_code "10-5000"
table gcmaph.m
row
code "MC1"
default_code "10-9999"
table cevat.m
row
vat_code "S"
vat_rate 17.5
nominal_account "VATX"
row
vat_code "O"
vat_rate 0.0
nominal_account "VATX"
)";

std::string vote_run_log() {
  return std::filesystem::exists(system_log_path()) ? fixture::read_file(system_log_path()) : "";
}

// One detail line of a kept posting file.
struct vote_run_line {
  std::string code, type;
  double amount;
};

std::vector<vote_run_line> vote_run_posted_lines(const std::filesystem::path& directory) {
  std::vector<vote_run_line> lines;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("vlp", 0) != 0) continue;
    std::ifstream in(entry.path());
    std::string text;
    while (std::getline(in, text)) {
      if (text.rfind("HEADER", 0) == 0 || text.rfind(" EMU", 0) == 0) continue;
      text.resize(std::max<std::size_t>(text.size(), 210), ' ');
      lines.push_back({trimmed_right(text.substr(0, 16)), trimmed_right(text.substr(197, 10)),
                       std::strtod(text.substr(54, 20).c_str(), nullptr)});
    }
    std::filesystem::remove(entry.path());
  }
  return lines;
}

std::string vote_run_describe(const std::vector<vote_run_line>& lines) {
  std::string text;
  for (const auto& l : lines) text += l.code + " " + l.type + " " + std::to_string(l.amount) + "\n";
  return text;
}

void vote_run_expect(const std::vector<vote_run_line>& lines, const std::vector<vote_run_line>& expected) {
  ASSERT_EQ(lines.size(), expected.size()) << vote_run_describe(lines) << vote_run_log();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_EQ(lines[n].code, expected[n].code) << n << "\n" << vote_run_describe(lines);
    EXPECT_EQ(lines[n].type, expected[n].type) << n << "\n" << vote_run_describe(lines);
    EXPECT_NEAR(lines[n].amount, expected[n].amount, 0.000001) << n << "\n" << vote_run_describe(lines);
  }
}

// A cash-book receipt of a goods line of 100 and a VAT line of 20.
std::string vote_run_cash_book(const char* vat_methods) {
  return vote_run_ledger + "system VLVATMETH \"" + vat_methods + R"("
table cbbatch.m
row
batch_key "CB000001REF0000001        000001"
34 "R"
36 "20-30-40 111"
214 "15/05/25"
326 120.0
334 "4000X"
352 "VATX"
514 "Goods"
734 100.0
742 20.0
994 "G"
996 "V"
1014 "S"
1018 "S"
)";
}

struct vote_run_environment {
  vote_run_environment() {
    unsetenv("VOTE");
    setenv("DEBUG", "Y", 1);
  }
  ~vote_run_environment() { unsetenv("DEBUG"); }
};

TEST(VoteRun, CashBookReceiptSpreadsItsVatByMethod) {
  vote_run_environment environment;
  {
    fixture::RunCompany company(vote_run_cash_book("22"), "vote_run_cb_method2");
    vl_posting("CR", "CB000001", "05");
    vote_run_expect(vote_run_posted_lines(company.path()),
                    {{"10-4000", "G", -100.0}, {"10-4000", "V", -20.0}, {"10-8000", "", 120.0}});
  }
  {
    fixture::RunCompany company(vote_run_cash_book("11"), "vote_run_cb_method1");
    vl_posting("CR", "CB000001", "05");
    vote_run_expect(vote_run_posted_lines(company.path()), {{"10-4000", "G", -120.0}, {"10-8000", "", 120.0}});
  }
}

// A goods line without a VAT code still carries what the transaction's
// other lines of no VAT code add to it: the vote lines add up to the bank
// line. Without such other lines its VAT line is of 0.
TEST(VoteRun, CashBookGoodsLineWithoutVatCodeKeepsItsShare) {
  vote_run_environment environment;
  std::string text = vote_run_cash_book("22");
  text.replace(text.find("996 \"V\""), 7, "996 \"O\"");
  text.replace(text.find("1014 \"S\"\n1018 \"S\"\n"), 18, "");
  {
    fixture::RunCompany company(text, "vote_run_cb_blank_vat");
    vl_posting("CR", "CB000001", "05");
    vote_run_expect(vote_run_posted_lines(company.path()),
                    {{"10-4000", "G", -100.0}, {"10-4000", "V", -20.0}, {"10-8000", "", 120.0}});
  }
  text.replace(text.find("742 20.0\n"), 9, "");
  text.replace(text.find("326 120.0"), 9, "326 100.0");
  {
    fixture::RunCompany company(text, "vote_run_cb_blank_vat_alone");
    vl_posting("CR", "CB000001", "05");
    vote_run_expect(vote_run_posted_lines(company.path()),
                    {{"10-4000", "G", -100.0}, {"10-4000", "V", 0.0}, {"10-8000", "", 100.0}});
  }
}

// The bank line of a cash-book batch is dated as the batch's last row,
// here the second row of its one transaction.
TEST(VoteRun, CashBookBankLineTakesTheDateOfTheBatchsLastRow) {
  vote_run_environment environment;
  fixture::RunCompany company(vote_run_cash_book("22") + R"(row
batch_key "CB000001REF0000001        000002"
34 "R"
214 "16/05/25"
)",
                              "vote_run_cb_last_date");
  vl_posting("CR", "CB000001", "05");
  std::string bank_date;
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    if (entry.path().filename().string().rfind("vlp", 0) != 0) continue;
    std::ifstream in(entry.path());
    for (std::string text; std::getline(in, text);)
      if (text.rfind("10-8000 ", 0) == 0) bank_date = text.substr(26, 8);
  }
  EXPECT_EQ(bank_date, "16/05/25") << vote_run_log();
}

TEST(VoteRun, CashBookBatchOfABankWithoutVoteAccountPostsNothing) {
  vote_run_environment environment;
  std::string text = vote_run_cash_book("22");
  text.replace(text.find("system VLBANK01 \"10-8000\""), 25, "system VLBANK02 \"10-8000\"");
  fixture::RunCompany company(text, "vote_run_cb_nobank");
  vl_posting("CR", "CB000001", "05");
  EXPECT_TRUE(vote_run_posted_lines(company.path()).empty());
  EXPECT_NE(vote_run_log().find("bank"), std::string::npos) << vote_run_log();
}

// A journal of a line with VAT code "S" (117.50 with its VAT), a line with
// a code not in cevat.m, a line with code "O" at rate 0, and their other
// sides.
constexpr const char* vote_run_journal_rows = R"(
table nljrn.m
row
journal_key "000000001 /001"
116 "4000X"
664 117.5
908 "S"
1298 "Goods"
1962 "15/05/25"
2152 "GBP"
2688 117.5
3184 1.0
134 "6000X"
672 -117.5
1320 "Other side"
2156 "GBP"
2696 -117.5
3192 1.0
152 "4000X"
680 20.0
916 "Z"
1342 "Unknown VAT"
2160 "GBP"
2704 20.0
3200 1.0
170 "6000X"
688 -20.0
1364 "Other side"
2164 "GBP"
2712 -20.0
3208 1.0
188 "4000X"
696 30.0
924 "O"
1386 "Zero rated"
2168 "GBP"
2720 30.0
3216 1.0
206 "6000X"
704 -30.0
1408 "Other side"
2172 "GBP"
2728 -30.0
3224 1.0
)";

TEST(VoteRun, JournalLineWithVatSplitsIntoVatAndNet) {
  vote_run_environment environment;
  fixture::RunCompany company(vote_run_ledger + vote_run_journal_rows, "vote_run_journal");
  vl_posting("N", "000000001", "05");
  vote_run_expect(vote_run_posted_lines(company.path()),
                  {{"10-5000", "V", 17.5},
                   {"10-4000", "G", 100.0},
                   {"10-6000", "", -117.5},
                   {"10-4000", "G", 20.0},  // a VAT code not in cevat.m: all net, no VAT line
                   {"10-6000", "", -20.0},
                   {"10-5000", "V", 0.0},  // a code at rate 0: its VAT line of 0
                   {"10-4000", "G", 30.0},
                   {"10-6000", "", -30.0}});
}

// A journal line's amount code and rate operator go to the columns the
// posting routine reads them from: 173 and 174.
TEST(VoteRun, JournalLineKeepsItsAmountCodeAndRateOperator) {
  vote_run_environment environment;
  fixture::RunCompany company(vote_run_ledger + R"(
table nljrn.m
row
journal_key "000000002 /001"
116 "6000X"
664 50.0
1298 "Rated"
1962 "15/05/25"
2152 "GBP"
2522 "/"
2584 "O"
2688 50.0
3184 1.0
134 "4000X"
672 -50.0
1320 "Other side"
2156 "GBP"
2524 "*"
2586 "O"
2696 -50.0
3192 1.0
)",
                              "vote_run_journal_codes");
  vl_posting("N", "000000002", "05");
  std::vector<std::string> details;
  for (const auto& entry : std::filesystem::directory_iterator(company.path())) {
    if (entry.path().filename().string().rfind("vlp", 0) != 0) continue;
    std::ifstream in(entry.path());
    for (std::string text; std::getline(in, text);)
      if (text.rfind("HEADER", 0) != 0 && text.rfind(" EMU", 0) != 0) details.push_back(text);
    std::filesystem::remove(entry.path());
  }
  ASSERT_EQ(details.size(), 2u) << vote_run_log();
  EXPECT_EQ(details[0].substr(172, 2), "O/") << details[0];
  EXPECT_EQ(details[1].substr(172, 2), "O*") << details[1];
}

}  // namespace

namespace {

TEST(VoteRun, LedgerAndModuleFollowVoteAndTheOption) {
  struct {
    const char* vote;  // null: not set
    const char* option;
    bool vote_ledger;
    const char* module;
  } cases[] = {
      {nullptr, "V", false, "nl"}, {"Y", "V", true, "vl"}, {"Y", "N", false, "nl"},
      {"YES", "", false, "nl"},    {"N", "V", true, "nl"},  {"N", "N", false, "nl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vote ? c.vote : "(unset)") + " " + c.option);
    if (c.vote) setenv("VOTE", c.vote, 1);
    else unsetenv("VOTE");
    const vl_ledger_choice choice = vl_choose_ledger(c.option);
    EXPECT_EQ(choice.vote_ledger, c.vote_ledger);
    EXPECT_STREQ(choice.module, c.module);
  }
  unsetenv("VOTE");
}

TEST(VoteRun, NothingChangesWhenThePostingFileCannotBeMade) {
  vote_run_environment environment;
  std::string text = vote_run_cash_book("22");
  text.replace(text.find("system WORKDD \"\""), 16, "system WORKDD \"missing/\"");
  fixture::RunCompany company(text, "vote_run_no_file");
  vl_posting("CR", "CB000001", "05");
  EXPECT_TRUE(vote_run_posted_lines(company.path()).empty());
  EXPECT_NE(vote_run_log().find("cannot be made"), std::string::npos) << vote_run_log();
}

// A table the lines' codes depend on that cannot be read (its file
// damaged): the run posts nothing and names the table, rather than posting
// VAT as net or a nominal code under a mapping.
TEST(VoteRun, AnUnreadableCodeTableOfTheLinesPostsNothing) {
  struct {
    const char* type;
    const char* batch;
    std::string rows;
    const char* table;  // and its directory
    const char* logged;
  } cases[] = {{"N", "000000001", vote_run_ledger + vote_run_journal_rows, "ce/cevat.m", "Table cevat.m could not"},
               {"CR", "CB000001", vote_run_cash_book("22"), "nl/nlcode.m", "type CR cannot be opened"},
               // the vote-ledger company's keys: the VAT control account of VAT method 3
               {"CR", "CB000001", vote_run_cash_book("33"), "vl/sysdir.m", "Table vl/sysdir.m could not"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    vote_run_environment environment;
    fixture::RunCompany company(c.rows, std::string("vote_run_damaged_") + c.type);
    std::filesystem::create_directories(std::filesystem::path(company.file(c.table)).parent_path());
    EXPECT_TRUE(fixture::damage_table(company.file(c.table)));
    vl_posting(c.type, c.batch, "05");
    EXPECT_TRUE(vote_run_posted_lines(company.path()).empty()) << vote_run_log();
    EXPECT_NE(vote_run_log().find(c.logged), std::string::npos) << vote_run_log();
  }
}

TEST(VoteRun, SalesLedgerItemTypeIsRefused) {
  vote_run_environment environment;
  fixture::RunCompany company(vote_run_ledger, "vote_run_si");
  vl_posting("SI", "000001", "05");
  EXPECT_TRUE(vote_run_posted_lines(company.path()).empty());
  EXPECT_NE(vote_run_log().find("cannot be posted to the vote ledger"), std::string::npos) << vote_run_log();
}

}  // namespace

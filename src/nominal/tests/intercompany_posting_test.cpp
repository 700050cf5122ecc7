// Multi-company postings: short codes expanded into lines on their targets,
// balancing lines on the inter-company accounts of each pair of companies,
// each company's rounding account, the vote-ledger company's settings and
// journal, the journal-text link and the removal of a failed journal's
// inter-company rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/core/run/run.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/companies.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/journal_texts.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/intercompany_lines.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/nominal/posting/nl_transactions.h"
#include "src/nominal/posting/posting_file.h"
#include "src/nominal/posting/posting_lists.h"
#include "src/nominal/posting/posting_support.h"
#include "src/nominal/posting/short_codes.h"
#include "src/tables/nominal/journal_layout.h"
#include "tools/company_builder.h"
#include "tools/fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Companies AA and BB: codes "cc-aaaa-bb" whose cost centre names the company.
const std::string interco_ledger = std::string(ledger_currency) + R"(
system NLCODESTR "2-4-2"
system NLCCSTR "2"
system NLACSTR "4-2"
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLROUNDACC "AA-9999-00"
system NLROUNDTOL "0.05"
system NLPERIOD "05"
system NLYEAR "25"
system NLADJOPEN "NO"
system NLMULTI "yes"
system WORKDD ""
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000000"
system NLPDETBAL "YES"
system NLYDETBAL "YES"
system NLADETBAL "YES"
system NLADJPRINT "YES"
system NLLASTJRN "000000041 "
system CONLINKEDL "NO"
system NLAUTO "NO"
system IE_INSTAL "NO"
system NLVATLINES "NO"
table nltran.m
table nljrn.m
table nljreg.m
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
code "AA-9998"
row
code "AA-9998-00"
row
code "AA-9999"
row
code "AA-9999-00"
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
row
code "BB-9999"
row
code "BB-9999-00"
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
row
code "9998"
row
code "9998-00"
row
code "9999"
row
code "9999-00"
table nlcode.m
row
code_line "SIXTY        1"
40 "AA-5000-10"
58 "BB-4000-10"
220 60.0
228 40.0
row
code_line "THIRDS       1"
40 "BB-4000-10"
58 "AA-5000-10"
76 "BB-4000-10"
220 33.333
228 33.333
236 33.333
row
code_line "NINETY       1"
40 "AA-5000-10"
220 50.0
row
code_line "NINETY       2"
40 "BB-4000-10"
220 40.0
)";

// "companies" holds two company codes, each padded to 16 characters; first_account belongs to the
// first of them and second_account to the second.
const char* const interco_pair_ab = R"(
table nlintco.m
row
companies "AA              BB              "
first_account "AA-9000-00"
second_account "BB-9000-00"
)";
// The accounts change places along with the companies, so a lookup of AA against BB that finds
// only this row must also swap the two accounts; otherwise each balancing line would land on the
// wrong company.
const char* const interco_pair_ba = R"(
table nlintco.m
row
companies "BB              AA              "
first_account "BB-9000-00"
second_account "AA-9000-00"
)";
// The table is declared without rows, so a lookup fails for want of a pair and not for want of the
// table.
const char* const interco_no_pairs = "\ntable nlintco.m\n";

// Holds plain pointers, so the strings behind them must live until interco_detail_line has copied
// them into its text. The defaults give a sub-ledger line with reference J1 and no link to a
// journal text.
struct interco_spec {
  const char* code;
  double amount;
  const char* origin = "SL";
  const char* reference = "J1";
  const char* text_link = nullptr;  // columns 248-255
};

// Builds a detail line in fixed columns from pieces of 92, 60 and 25 characters, 177 in all. Text
// fields carry both a width and a precision, so a short value is padded and a long one is cut, and
// neither shifts the fields after it. The amount is written twice, at offsets 54 and 99, with a
// zero amount at 119. No newline is added; the caller appends it.
std::string interco_detail_line(const interco_spec& l) {
  char a[120], b[120], c[120];
  std::snprintf(a, sizeof a, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s", l.code, l.reference, "15/05/25",
                "Posting", l.amount, "", "");
  std::snprintf(b, sizeof b, "%1.1s%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", "", l.origin, "05", "05",
                l.amount, 0.0, "15/05/25", "", "");
  std::snprintf(c, sizeof c, "%20.6f%1.1s%1.1s%-3.3s", 1.0, "O", "*", "");
  std::string line = std::string(a) + b + c;
  // The link must begin at offset 247, so the 177-character line first gets 70 blanks. The
  // subtraction is unsigned and relies on the line being shorter than that.
  if (l.text_link) line += std::string(247 - line.size(), ' ') + l.text_link;
  return line;
}

// Unlike interco_detail_line, this line brings its own newline, so callers must not add another.
std::string interco_header() {
  char text[80];
  std::snprintf(text, sizeof text, "%-6.6s%-10.10s%-8.8s%-20.20s%c%c%c%c%-10.10s\n", "HEADER", "BATCH1", "16/05/25",
                "Consolidated", 'N', ' ', 'Y', 'N', "0000000007");
  return text;
}

// The name is fixed and relative to the current directory, so a second call in the same test
// replaces the first file. The stream closes on return, which puts the text on disk before the
// caller posts it.
std::string interco_posting_file(const std::vector<interco_spec>& lines) {
  const std::string name = "nlpost.txt";
  std::ofstream out(name);
  out << interco_header();
  for (const interco_spec& l : lines) out << interco_detail_line(l) << "\n";
  return name;
}

struct interco_transaction {
  std::string code, description;
  double base;
};

// Walks the table from its first row until a read returns a negative result, keeping just the
// fields the tests compare. Code and description lose their padding, so they can be compared with
// plain literals. Passing another path, such as that of the vote ledger, reads the same layout
// there.
std::vector<interco_transaction> interco_transactions(const char* table = "nl/nltran.m") {
  std::vector<interco_transaction> rows;
  const int handle = dbi_open(table, 1, 0, 0);
  char key[121] = {};
  char row[nltran_row_size];
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, sizeof row) >= 0; mode = readmode::next) {
    double base;
    // Offset 189 is not a multiple of eight, so the double is copied out byte by byte and not read
    // through a cast pointer.
    std::memcpy(&base, row + 189, sizeof base);
    rows.push_back({trimmed_right(std::string(row + 2, 16)), trimmed_right(std::string(row + 131, 20)), base});
  }
  dbi_close(handle, 0);
  return rows;
}

// The balance is the double at offset 256 of the account's row. A missing account is reported
// through EXPECT, as ASSERT cannot be used in a function that returns a value; the zeroed row then
// keeps the returned number defined. The read check matters because several callers expect 0.0,
// which a missing row would otherwise appear to satisfy.
double interco_current_balance(const char* code) {
  nlmast_rec row{};
  const int handle = dbi_open("nl/nlmast.m", 1, 0, 0);
  char key[121];
  nominal_code_key(key, code);
  EXPECT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &row, sizeof row), 0) << code;
  dbi_close(handle, 0);
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&row) + 256, sizeof value);
  return value;
}

// A log that was never created counts as empty, so a search in it simply finds nothing.
std::string interco_log() {
  return std::filesystem::exists(system_log_path()) ? fixture::read_file(system_log_path()) : "";
}

bool interco_work_file_left() {
  // Searching backwards from position 0 can match only at the start of the name, which makes this
  // a prefix test.
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().filename().string().rfind("epst", 0) == 0) return true;
  return false;
}

// Posts 100 to BB and -100 to AA. The balancing lines add 100 on AA-9000-00 and -100 on
// BB-9000-00, so AA comes to -100 + 100 = 0 and BB to 100 - 100 = 0. The result must be the same
// whichever way round the pair is stored.
TEST(InterCompanyPosting, LinesOfAnotherCompanyGetBalancingLinesOnBothCompanies) {
  const struct {
    const char* name;
    const char* pairs;
  } cases[] = {{"stored as (AA, BB)", interco_pair_ab}, {"stored only as (BB, AA)", interco_pair_ba}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(interco_ledger + c.pairs, "nl_interco_pair");
    const std::string file = interco_posting_file({{"BB-4000-10", 100.0}, {"AA-5000-10", -100.0}});
    ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << interco_log();
    std::vector<interco_transaction> rows = interco_transactions();
    ASSERT_EQ(rows.size(), 4u);
    // Sorting by code lets the checks below use fixed positions without depending on the order in
    // which the rows were posted.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    EXPECT_EQ(rows[0].code, "AA-5000-10");
    EXPECT_EQ(rows[0].base, -100.0);
    EXPECT_EQ(rows[1].code, "AA-9000-00");
    EXPECT_EQ(rows[1].base, 100.0);
    EXPECT_EQ(rows[1].description, "From inter-company");
    EXPECT_EQ(rows[2].code, "BB-4000-10");
    EXPECT_EQ(rows[2].base, 100.0);
    EXPECT_EQ(rows[3].code, "BB-9000-00");
    EXPECT_EQ(rows[3].base, -100.0);
    EXPECT_EQ(rows[3].description, "To inter-company");
    // Each company's books balance on their own.
    EXPECT_EQ(interco_current_balance("AA"), 0.0);
    EXPECT_EQ(interco_current_balance("BB"), 0.0);
    EXPECT_FALSE(interco_work_file_left());
    // A successful posting also removes its input file.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST(InterCompanyPosting, AMissingPairFailsTheBatchNamingItsLine) {
  fixture::RunCompany company(interco_ledger + interco_no_pairs, "nl_interco_missing");
  const std::string file = interco_posting_file({{"BB-4000-10", 100.0}, {"AA-5000-10", -100.0}});
  EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1);
  EXPECT_NE(interco_log().find("Line 1: companies AA and BB have no inter-company accounts"), std::string::npos)
      << interco_log();
  EXPECT_TRUE(interco_transactions().empty());
  EXPECT_EQ(interco_current_balance("BB-4000-10"), 0.0);
  EXPECT_EQ(interco_current_balance("AA-5000-10"), 0.0);
  // The sequence still has its starting value, so the failed batch has used up no transaction
  // numbers.
  EXPECT_STREQ(SysKeyValue("NLSEQUENCE", "00"), "0000000100");
  EXPECT_FALSE(interco_work_file_left());
  // The journal is made of the file as it came, without balancing lines.
  EXPECT_NE(interco_log().find("Held journal 000000042 made"), std::string::npos) << interco_log();
  // The last journal number in the settings is 000000041, so the held journal takes 000000042. Its
  // page 0 is keyed by the nine digits and five blanks, 14 characters in all.
  nljrn_rec page{};
  const int handle = dbi_open("nl/nljrn.m", 1, 0, 0);
  char key[121] = "000000042     ";
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, 0, &page, sizeof page), 0);
  dbi_close(handle, 0);
  EXPECT_STREQ(page.header_92, "  2");  // page 0 counts the journal's lines "%3d"
}

// A work file that cannot take the copied lines (a full device behind its
// name) fails the batch with the file and the failure named.
TEST(InterCompanyPosting, AWorkFileThatCannotBeWrittenIsNamedWithItsFailure) {
  // The posting builds its work file name from uniqueno(), and the test must arrive at the same
  // name beforehand. The link to /dev/full has to be in place before the posting opens that name:
  // opening it succeeds, and the writes then fail with ENOSPC.
  fixture::RunCompany company(interco_ledger + interco_pair_ab, "nl_interco_full");
  const std::string work = "epst" + std::to_string(uniqueno()) + ".t";
  std::filesystem::create_symlink("/dev/full", work);
  const std::string file = interco_posting_file({{"BB-4000-10", 100.0}, {"AA-5000-10", -100.0}});
  EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1);
  // The log's line keeps the failure's first words.
  EXPECT_NE(interco_log().find("The inter-company work file " + work + " cannot be written: " +
                               std::string(std::strerror(ENOSPC)).substr(0, 8)),
            std::string::npos)
      << interco_log();
  EXPECT_TRUE(interco_transactions().empty());
  EXPECT_EQ(interco_current_balance("BB-4000-10"), 0.0);
}

TEST(InterCompanyPosting, JournalLinesAreNotBalancedAgain) {
  // A first line of a nominal journal: the journal carries its own lines.
  fixture::RunCompany company(interco_ledger + interco_no_pairs, "nl_interco_journal");
  // The same BB-4000-10 line fails the batch for want of a pair when its origin is "SL". With
  // origin "NJ" and still no pairs, success with exactly two rows shows that no balancing was
  // tried.
  const std::string file = interco_posting_file({{"BB-4000-10", 100.0, "NJ"}, {"BB-9000-00", -100.0, "NJ"}});
  ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << interco_log();
  EXPECT_EQ(interco_transactions().size(), 2u);
}

// The lines of each case add up to 0.01, which is within the tolerance of 0.05, so a rounding line
// of -0.01 is due. In the second case it goes to BB-9999-00 and brings a pair of its own: -0.01 on
// AA-9000-00, making it 100.01 - 0.01, and 0.01 on BB-9000-00. In the third case that pair is
// missing and the whole batch fails.
TEST(InterCompanyPosting, EachCompanyRoundsOnItsOwnAccount) {
  const struct {
    const char* name;
    std::string extra;
    std::vector<interco_spec> lines;
    int result;
    std::vector<std::pair<const char*, double>> rounding;
    const char* log;
  } cases[] = {
      {"cost centre's own account", "",
       {{"AA-5000-10", 100.01, "NJ"}, {"AA-9000-00", -100.0, "NJ"}}, 0, {{"AA-9998-00", -0.01}}, nullptr},
      {"blank: the default", "",
       {{"AA-9000-00", 100.01, "NJ"}, {"BB-4000-10", -100.0, "NJ"}}, 0,
       {{"BB-9999-00", -0.01}, {"AA-9000-00", 100.01 - 0.01}, {"BB-9000-00", 0.01}}, nullptr},
      {"another company without a pair", "",
       {{"AA-9000-00", 100.01, "NJ"}, {"BB-4000-10", -100.0, "NJ"}}, -1, {},
       "Company AA has no inter-company accounts for the rounding account BB-9999-00"},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE(c.name);
    // AA has a rounding account of its own, BB none: BB's rounding goes to
    // "NLROUNDACC", here an account of BB.
    std::string text = interco_ledger + (n == 2 ? interco_no_pairs : interco_pair_ab);
    // The lengths given to replace, 24 here and 23 below, must equal the lengths of the texts
    // searched for; a change to those lines in the ledger text has to be made here as well.
    text.replace(text.find("code \"AA\"\ncurrency \"GBP\""), 24, "code \"AA\"\ncurrency \"GBP\"\nrounding_account \"AA-9998-00\"");
    if (n > 0) text.replace(text.find("NLROUNDACC \"AA-9999-00\""), 23, "NLROUNDACC \"BB-9999-00\"");
    fixture::RunCompany company(text, "nl_interco_round");
    const std::string file = interco_posting_file(c.lines);
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), c.result) << interco_log();
    // Amounts such as 100.01 have no exact binary form, so balances are compared within a small
    // tolerance.
    for (const auto& [code, balance] : c.rounding) EXPECT_NEAR(interco_current_balance(code), balance, 1e-9) << code;
    if (c.result != 0) {
      EXPECT_TRUE(interco_transactions().empty());
    }
    if (c.log) {
      EXPECT_NE(interco_log().find(c.log), std::string::npos) << interco_log();
    }
  }
}

// The lines of the list as the posting routine reads them back.
std::vector<nl_posting_line> interco_parsed(const intercompany_lines& lines) {
  std::vector<nl_posting_line> parsed;
  for (const intercompany_line& line : lines) parsed.push_back(parse_detail_line(line.text.c_str()));
  return parsed;
}

// Each code is expanded for an amount of 100. The targets take their percentages in turn and the
// last one takes what remains: THIRDS gives 33.333 twice and then 33.334, which makes 100 and not
// 99.999. NINETY adds up to only 90 percent, so its last target gets 50 and not 40.
TEST(InterCompanyLines, ShortCodesSpreadTheWholeAmountOverTheirTargets) {
  fixture::RunCompany company(interco_ledger, "nl_interco_short");
  const int handle = dbi_open("nl/nlcode.m", 1, 0, 0);
  ASSERT_GE(handle, 0);
  const struct {
    const char* code;
    std::vector<std::pair<const char*, double>> lines;
  } cases[] = {
      {"SIXTY", {{"AA-5000-10", 60.0}, {"BB-4000-10", 40.0}}},
      {"THIRDS", {{"BB-4000-10", 33.333}, {"AA-5000-10", 33.333}, {"BB-4000-10", 33.334}}},
      {"NINETY", {{"AA-5000-10", 50.0}, {"BB-4000-10", 50.0}}},  // over two rows, the last takes the rest
      {"AA-5000-10", {{"AA-5000-10", 100.0}}},                   // no short code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The lines FIRST and LAST stand on either side of the line to be expanded, to show that
    // expansion puts the targets exactly in its place and leaves its neighbours alone.
    intercompany_lines lines{{"FIRST", "", "", 1, 0}, {interco_detail_line({c.code, 100.0}), "", "", 2, 0},
                             {"LAST", "", "", 3, 0}};
    auto position = std::next(lines.begin());
    // The result is 1 when a short code was expanded and 0 when the line was left as it was. The
    // position is checked afterwards as well: it must stand on the first target, so that a caller
    // can go on from there through all of them.
    EXPECT_EQ(short_code_expand(lines, position, handle), c.lines.size() > 1 ? 1 : 0);
    ASSERT_EQ(lines.size(), c.lines.size() + 2);
    EXPECT_EQ(lines.front().text, "FIRST");
    EXPECT_EQ(lines.back().text, "LAST");
    EXPECT_EQ(position->text.substr(0, 16), std::string(c.lines[0].first) + std::string(6, ' '));
    // The two outer lines are taken off before parsing, as they are not in the detail layout.
    lines.pop_front();
    lines.pop_back();
    const std::vector<nl_posting_line> parsed = interco_parsed(lines);
    for (std::size_t n = 0; n < parsed.size(); ++n) {
      EXPECT_EQ(trimmed_right(parsed[n].code), c.lines[n].first);
      EXPECT_NEAR(parsed[n].base_amount, c.lines[n].second, 1e-9);
      EXPECT_NEAR(parsed[n].currency_amount, c.lines[n].second, 1e-9);
      EXPECT_EQ(parsed[n].account_amount, 0.0);
      EXPECT_EQ(trimmed_right(parsed[n].reference), "J1");
      EXPECT_EQ(parsed[n].origin, "SL");
    }
    // Every target keeps the number of the line it came from, so a later failure can name the line
    // of the file and not a place in the expanded list.
    for (const intercompany_line& line : lines) EXPECT_EQ(line.number, 2);
  }
  dbi_close(handle, 0);
  EXPECT_EQ(intercompany_nl_code("THIRDS"), "BB");  // the company of its first target
  EXPECT_EQ(intercompany_nl_code("AA-5000-10"), "AA");
}

// The own line of -100 is written alone. SIXTY becomes 60 on AA and 40 on BB, and only the BB
// target draws a pair: 40 on AA-9000-00 and -40 on BB-9000-00. AA then comes to -100 + 60 + 40 = 0
// and BB to 40 - 40 = 0.
TEST(InterCompanyLines, BalancingWritesEachLineThenItsPairAndStopsAtAMissingPair) {
  fixture::RunCompany company(interco_ledger + interco_pair_ba, "nl_interco_lines");
  intercompany_context context;
  context.company_length = 2;
  intercompany_pair_cache cache;
  intercompany_lines lines{{interco_detail_line({"AA-5000-10", -100.0}), "", "", 1, 0},
                           {interco_detail_line({"SIXTY", 100.0}), "", "", 2, 0}};
  std::FILE* out = std::fopen("balanced.txt", "w");
  EXPECT_EQ(intercompany_balance_lines(lines, cache, true, out, "AA", context), 0);
  std::fclose(out);
  std::vector<std::string> written;
  std::ifstream in("balanced.txt");
  for (std::string line; std::getline(in, line);) written.push_back(line);
  ASSERT_EQ(written.size(), 5u);  // the own line, both targets, the pair of the BB target
  const nl_posting_line from = parse_detail_line(written[3].c_str());
  const nl_posting_line to = parse_detail_line(written[4].c_str());
  EXPECT_EQ(trimmed_right(from.code), "AA-9000-00");
  EXPECT_EQ(trimmed_right(from.description), "From inter-company");
  EXPECT_NEAR(from.base_amount, 40.0, 1e-9);
  // The first balancing line differs from the BB target only before offset 54, where code,
  // reference, date and description stand. The second one has its amounts negated, so it is
  // checked field by field.
  EXPECT_EQ(written[3].substr(54), written[2].substr(54));  // amounts and all after them as the line's
  EXPECT_EQ(trimmed_right(to.code), "BB-9000-00");
  EXPECT_EQ(trimmed_right(to.description), "To inter-company");
  EXPECT_NEAR(to.base_amount, -40.0, 1e-9);
  EXPECT_NEAR(to.currency_amount, -40.0, 1e-9);
  EXPECT_EQ(to.reference, from.reference);
  EXPECT_EQ(to.origin, "SL");

  // A company without a pair: the number of its line.
  intercompany_lines unpaired{{interco_detail_line({"AA-5000-10", 1.0}), "", "", 1, 0},
                              {interco_detail_line({"CC-5000-10", 1.0}), "", "", 2, 0}};
  // With the flag false no output stream is needed, and the call only looks for a missing pair.
  // The result is the number of the first line without one, here the CC line, while 0 means that
  // every line can be balanced.
  EXPECT_EQ(intercompany_balance_lines(unpaired, cache, false, nullptr, "AA", context), 2);
}

// Makes 102 companies, two more than the cache takes. Their codes run from "C0" for n = 0 to "M1"
// for n = 101, as 101 / 10 is 10 and the tenth letter after C is M. Each has an account of its own
// on AA's side, so a wrong answer from the cache would show in the output.
TEST(InterCompanyLines, LookUpsBeyondTheCachedHundredAreReadEachTime) {
  std::string pairs = "\ntable nlintco.m\n";
  intercompany_lines lines;
  for (int n = 0; n < 102; ++n) {
    char other[3] = {static_cast<char>('C' + n / 10), static_cast<char>('0' + n % 10), '\0'};
    char row[200];
    std::snprintf(row, sizeof row, "row\ncompanies \"AA              %-16.16s\"\nfirst_account \"AA-9%s-00\"\n", other,
                  other);
    pairs += row;
    const std::string code = std::string(other) + "-4000-10";
    lines.push_back({interco_detail_line({code.c_str(), 1.0}), "", "", n + 1, 0});
  }
  fixture::RunCompany company(interco_ledger + pairs, "nl_interco_cache");
  intercompany_context context;
  context.company_length = 2;
  intercompany_pair_cache cache;
  // The second run uses the cache filled by the first. The lookup count and the 200 entries, two
  // for each cached lookup, must not grow, and all lines must still be written.
  for (int run = 0; run < 2; ++run) {
    std::FILE* out = std::fopen("cached.txt", "w");
    EXPECT_EQ(intercompany_balance_lines(lines, cache, true, out, "AA", context), 0);
    std::fclose(out);
    EXPECT_EQ(cache.lookups, intercompany_cached_lookups);
    EXPECT_EQ(cache.entries.size(), 200u);
    std::ifstream in("cached.txt");
    std::string line, last_from;
    int written = 0;
    while (std::getline(in, line)) {
      ++written;
      if (line.find("From inter-company") != std::string::npos) last_from = line.substr(0, 16);
    }
    // Each of the 102 lines is followed by its two balancing lines, which makes 306.
    EXPECT_EQ(written, 3 * 102);
    EXPECT_EQ(last_from, "AA-9M1-00       ");  // the 102nd company, read past the cache
  }
}

// The vote-ledger company "VL" in the folder "vl" of the current company,
// with its own system keys and nominal tables.
void interco_vote_company() {
  std::string text = interco_ledger + interco_pair_ab;
  // A last journal number of its own tells the two companies apart: the next journal is 000000301
  // here and would be 000000042 in the current company.
  text.replace(text.find("000000041"), 9, "000000300");
  fixture::build_company(fixture::parse(std::string(library_directories) + text), "vl");
  ASSERT_GE(dictionary::create_table("workdir", workdir_path()), 0);
  const int handle = dbi_open(workdir_path(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  workdir_rec row{};
  std::strcpy(row.code, "VL");
  std::strcpy(row.path, "vl");
  row.module_list = 'N';
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
}

TEST(InterCompanyPosting, TheVoteLedgerOptionTakesTheVoteCompanysKeysAndJournal) {
  fixture::RunCompany company(interco_ledger + interco_pair_ab + "system VLFILESDD \"vl/\"\nsystem VLCOMPANY \"VL\"\n",
                              "nl_interco_vote");
  interco_vote_company();
  std::string company_name;
  // The returned handle reads the vote company's system keys and is the caller's to close. The
  // company name comes back through the second argument.
  const int sysdir = vl_company_sysdir(0, company_name);
  ASSERT_GE(sysdir, 0);
  EXPECT_EQ(company_name, "VL");
  char value[40];
  ASSERT_GE(t_rdsys(sysdir, "NLLASTJRN", value, 0, 0), 0);
  EXPECT_STREQ(value, "000000300 ");
  dbi_close(sysdir, 0);

  // A refused code: the held journal is the vote ledger's.
  const std::string file = interco_posting_file({{"AA-5000-10", 100.0, "NJ"}, {"AA-7777-10", -100.0, "NJ"}});
  EXPECT_EQ(nl_posting_routine(file.c_str(), "", "V"), -1);
  EXPECT_NE(interco_log().find("Held journal 000000301 made"), std::string::npos) << interco_log();
  EXPECT_EQ(fixture::rows_of<nljrn_rec>("vl/nl/nljrn.m").size(), 1u);
  EXPECT_TRUE(fixture::rows_of<nljrn_rec>("nl/nljrn.m").empty());
  // Read after the posting, so it shows two things: the current company's journal number was not
  // moved, and its keys are again the ones in use.
  EXPECT_EQ(trimmed_right(SysKeyValue("NLLASTJRN", "00")), "000000041");

  // A good file posts into the vote ledger, balanced per company there.
  const std::string good = interco_posting_file({{"BB-4000-10", 100.0}, {"AA-5000-10", -100.0}});
  ASSERT_EQ(nl_posting_routine(good.c_str(), "", "V"), 0) << interco_log();
  EXPECT_EQ(interco_transactions("vl/nl/nltran.m").size(), 4u);
  EXPECT_TRUE(interco_transactions().empty());
}

// The batch fails for want of a pair while posting for journal 000000050. That journal's two rows
// marked 'I' must go, while its page marked 'H' stays, and so does the 'I' row of journal
// 000000051. The extra row 000000042 is the held journal made of the failed file.
TEST(InterCompanyPosting, AFailedJournalLosesItsInterCompanyRowsOnly) {
  fixture::RunCompany company(interco_ledger + interco_no_pairs, "nl_interco_delete");
  {
    const int handle = dbi_open("nl/nljrn.m", 2, 0, 0);
    for (const char* key : {"000000050     ", "000000050 /001", "000000050 /002", "000000051 /001"}) {
      nljrn_rec page{};
      std::snprintf(page.key, sizeof page.key, "%s", key);
      page.hold_indicator[0] = std::strcmp(key, "000000050     ") == 0 ? 'H' : 'I';
      ASSERT_GE(dbi_write(handle, &page, sizeof page, 0), 0);
    }
    dbi_close(handle, 0);
  }
  const std::string file = interco_posting_file({{"BB-4000-10", 100.0}, {"AA-5000-10", -100.0}});
  EXPECT_EQ(nl_post_batch(file.c_str(), "000000050"), -1);
  std::vector<std::string> left;
  for (const nljrn_rec& page : fixture::rows_of<nljrn_rec>("nl/nljrn.m")) left.push_back(page.key);
  EXPECT_EQ(left, (std::vector<std::string>{"000000042     ", "000000050     ", "000000051 /001"}));
}

// Inside a caller's transaction a journal another user holds is waited for
// asking nobody, even at a terminal; held past the bound its rows stay, and
// the log says so.
TEST(InterCompanyPosting, AJournalHeldInsideACallersTransactionIsWaitedForAskingNobody) {
  // The scripted ENTER keys would answer a prompt if one came up, so the test cannot hang; that
  // nobody was asked is proved by the screen text checked at the end.
  fixture::RunCompany company(interco_ledger + interco_no_pairs, "nl_interco_delete_held", {},
                              "<ENTER>\n<ENTER>\n");
  {
    const int handle = dbi_open("nl/nljrn.m", 2, 0, 0);
    for (const char* key : {"000000050     ", "000000050 /001"}) {
      nljrn_rec page{};
      std::snprintf(page.key, sizeof page.key, "%s", key);
      page.hold_indicator[0] = std::strcmp(key, "000000050     ") == 0 ? 'H' : 'I';
      ASSERT_GE(dbi_write(handle, &page, sizeof page, 0), 0);
    }
    dbi_close(handle, 0);
  }
  const std::string file = interco_posting_file({{"BB-4000-10", 100.0}, {"AA-5000-10", -100.0}});
  // The attended flag and the lock-wait setting belong to the whole process, so both are put back
  // after the held section; otherwise later tests would run with them.
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("nl/nljrn.m"), "000000050     ", [&] {
    // A failing ASSERT leaves only this lambda, so the resets after it still run. The messages are
    // looked for before the rollback and must not be there yet.
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(nl_post_batch(file.c_str(), "000000050"), -1);
    EXPECT_EQ(company.capture().find("nothing was posted"), std::string::npos) << company.capture();
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_NE(interco_log().find("The inter-company lines of journal 000000050 could not be removed"),
            std::string::npos)
      << interco_log();
  // The failure and the held journal made of the file are told once the
  // caller's transaction is over (here rolled back, the journal with it).
  const std::string told = company.capture();
  EXPECT_EQ(told.find("is in use by another user"), std::string::npos) << told;
  EXPECT_NE(told.find("nothing was posted"), std::string::npos) << told;
}

// A line's note is keyed by reference, page and line number, and the link "/001   1" in the detail
// line names the same page and line. The journal's own note has blanks there. Both keys are padded
// to 46 characters.
TEST(InterCompanyPosting, JournalNotesTakeTheirTransactionNumbers) {
  char line_note[64], journal_note[64];
  std::snprintf(line_note, sizeof line_note, "NL001 %-10.10s%-10.10s%-4.4s%-16.16s", "J1", "/001", "   1", "");
  std::snprintf(journal_note, sizeof journal_note, "NL001 %-10.10s%-30.30s", "J1", "");
  const std::string notes = std::string("\ntable cegtext.m\nrow\n text_key \"") + line_note + "\"\nrow\n text_key \"" +
                            journal_note + "\"\n";
  fixture::RunCompany company(interco_ledger + interco_no_pairs + notes, "nl_interco_notes", {"DA0583"});
  const std::string file = interco_posting_file(
      {{"AA-5000-10", 100.0, "NJ", "J1", "/001   1"}, {"AA-9000-00", -100.0, "NJ", "J1", "/001   2"}});
  ASSERT_EQ(nl_post_batch(file.c_str(), ""), 0) << interco_log();
  const std::vector<cegtext_rec> rows = fixture::rows_of<cegtext_rec>("ce/cegtext.m");
  ASSERT_EQ(rows.size(), 2u);
  for (const cegtext_rec& row : rows) {
    SCOPED_TRACE(row.key1);
    // The first 16 characters of the new key keep the prefix and the reference, and a transaction
    // number follows. The sequence stands at 0000000100, so the two posted lines take 0000000101
    // and 0000000102.
    EXPECT_EQ(std::string(row.key2).substr(0, 16), "NL001 J1        ");
    const std::string number = std::string(row.key2).substr(16);
    EXPECT_TRUE(number == "0000000101" || number == "0000000102") << number;
  }
}

}  // namespace

namespace {

// A journal note another user holds is tried again within the bound,
// asking nobody even at a terminal: the posting's rows are not held across
// an operator's wait. Held past the bound, nothing is posted.
TEST(InterCompanyPosting, AJournalNoteHeldStopsThePostingAskingNobody) {
  // The key must be built exactly as it is stored, padding included, because the same text is used
  // both to create the row and to hold it.
  char line_note[64];
  std::snprintf(line_note, sizeof line_note, "NL001 %-10.10s%-10.10s%-4.4s%-16.16s", "J1", "/001", "   1", "");
  const std::string notes = std::string("\ntable cegtext.m\nrow\n text_key \"") + line_note + "\"\n";
  fixture::RunCompany company(interco_ledger + interco_no_pairs + notes, "nl_interco_note_held", {"DA0583"},
                              "<ENTER>\n");
  const std::string file = interco_posting_file(
      {{"AA-5000-10", 100.0, "NJ", "J1", "/001   1"}, {"AA-9000-00", -100.0, "NJ", "J1", "/001   2"}});
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("ce/cegtext.m"), line_note,
                                    [&] { EXPECT_EQ(nl_post_batch(file.c_str(), ""), -1); });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_TRUE(interco_transactions().empty());
  EXPECT_EQ(company.capture().find("in use by another user"), std::string::npos) << company.capture();
}

// Only a journal with code 'B' and a last period of "04" posts into year 24, one before the
// current year 25. The other two cases change one condition each, the journal code or the last
// period, and both stay in year 25.
TEST(InterCompanyPosting, AJournalOfTheYearThatEndedPostsIntoThatYear) {
  const struct {
    char journal_code;
    const char* last_period;
    const char* year;
  } cases[] = {{'B', "04", "24"}, {' ', "04", "25"}, {'B', "05", "25"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.journal_code) + c.last_period);
    std::string text = interco_ledger + interco_no_pairs + "system LASTPERIOD \"" + c.last_period + "\"\n";
    text.replace(text.find("NLADJOPEN \"NO\""), 14, "NLADJOPEN \"YES\"");
    fixture::RunCompany company(text, "nl_interco_year", {"DA0829"});
    {
      const int handle = dbi_open("nl/nljrn.m", 2, 0, 0);
      nljrn_rec page{};
      // The key is padded to 14 characters, the form of a journal's page 0; the posting is later
      // given just the nine digits.
      std::snprintf(page.key, sizeof page.key, "%-14.14s", "000000050");
      page.journal_code[0] = c.journal_code;
      ASSERT_GE(dbi_write(handle, &page, sizeof page, 0), 0);
      dbi_close(handle, 0);
    }
    const std::string file = interco_posting_file({{"AA-5000-10", 10.0, "NJ"}, {"AA-9000-00", -10.0, "NJ"}});
    ASSERT_EQ(nl_post_batch(file.c_str(), "000000050"), 0) << interco_log();
    const int handle = dbi_open("nl/nltran.m", 1, 0, 0);
    char key[121] = {};
    char row[nltran_row_size];
    ASSERT_GE(dbi_read(handle, readmode::first, key, 1, 0, row, sizeof row), 0);
    dbi_close(handle, 0);
    // A transaction row begins with its two-digit year.
    EXPECT_EQ(std::string(row, 2), c.year);
  }
}

}  // namespace

namespace {

// With this option an invoice line of origin "PI" must be followed by a line starting "0838",
// while the "PL" line passes without one. The first file lacks it and is refused; the second has
// it, and the balancing lines made from the invoice must carry the same reference.
TEST(InterCompanyPosting, BalancingLinesCarryTheirLinesFollowUpLine) {
  fixture::RunCompany company(interco_ledger + interco_pair_ab + "table nltrnvp.m\n", "nl_interco_0838", {"DA0838"});
  const std::string invoice = interco_detail_line({"BB-4000-10", 80.0, "PI"});
  const std::string other = interco_detail_line({"AA-5000-10", -80.0, "PL"});
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // posted.
  std::ofstream("nlpost.txt") << interco_header() << invoice << "\n" << other << "\n";
  EXPECT_EQ(nl_post_batch("nlpost.txt", ""), -1);
  EXPECT_NE(interco_log().find("BB-4000-10 has no 0838 line"), std::string::npos) << interco_log();
  EXPECT_FALSE(interco_work_file_left());

  std::ofstream("nlpost.txt") << interco_header() << invoice << "\n0838INV0001   14/05/25\n" << other << "\n";
  ASSERT_EQ(nl_post_batch("nlpost.txt", ""), 0) << interco_log();
  EXPECT_EQ(interco_transactions().size(), 4u);
  const int handle = dbi_open("nl/nltrnvp.m", 1, 0, 0);
  ASSERT_GE(handle, 0);
  char key[121] = {};
  // The buffer is zeroed and larger than the 61 bytes read.
  char row[200] = {};
  int rows = 0;
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, 61) >= 0; mode = readmode::next) {
    EXPECT_STREQ(row + 41, "INV0001   ");
    ++rows;
  }
  dbi_close(handle, 0);
  EXPECT_EQ(rows, 3);  // the invoice line and both its balancing lines
}

}  // namespace

namespace {

// On the consolidation master a batch may come in a registry list: it is
// balanced all the same, and read back from the work file.
TEST(InterCompanyPosting, ABatchInARegistryListIsBalancedToo) {
  std::string text = interco_ledger + interco_pair_ab;
  text.replace(text.find("CONLINKEDL \"NO\""), 15, "CONLINKEDL \"YES\"");
  fixture::RunCompany company(text, "nl_interco_list", {"DA0651"});
  // The list is registered under the name of this file, and the posting finds it by that name. An
  // empty file therefore cannot supply the lines by accident: four transactions can only come from
  // the list.
  std::ofstream("nlpost.txt") << "";  // the file must be there, its lines are in the list
  int writer = 0, active = 0;
  LinkedList list{};
  LinkedList* lines = ConLinkedList(posting_list::create, posting_list::by_name, &writer, &list, "nlpost.txt", &active);
  ASSERT_EQ(active, 1);
  char line[posting_line_size] = {};
  for (const std::string& entry : {interco_header(), interco_detail_line({"BB-4000-10", 100.0}) + "\n",
                                   interco_detail_line({"AA-5000-10", -100.0}) + "\n"}) {
    // Each entry is copied into a buffer of the full line size before it is handed over, and it
    // ends in a newline just as a line of the file would.
    std::snprintf(line, sizeof line, "%s", entry.c_str());
    WriteListEntry(lines, line);
  }
  ASSERT_EQ(nl_post_batch("nlpost.txt", ""), 0) << interco_log();
  EXPECT_EQ(interco_transactions().size(), 4u);
  EXPECT_EQ(interco_current_balance("AA"), 0.0);
  EXPECT_EQ(interco_current_balance("BB"), 0.0);
  EXPECT_EQ(interco_current_balance("BB-9000-00"), -100.0);
  EXPECT_FALSE(interco_work_file_left());
}

}  // namespace

namespace {

// The first two numbers are the line's rates and the third is its account rate, fixed at 0.7 so
// that the test below can recognise it in the extension rows.
std::string interco_emu_line(double first, double second) {
  char text[120];
  std::snprintf(text, sizeof text, " EMU%20.9f%20.9f%1.1s%1.1s%20.9f%20.9f%1.1s%1.1s\n", first, second, "*", "*", 0.7,
                0.0, "*", "*");
  return text;
}

// With converted currencies (DA0659) a line's rate is its EMU line's, and a
// sub-ledger line in the nominal base currency converts at 1.
TEST(InterCompanyPosting, ConvertedLinesTakeTheirRatesFromTheirEmuLines) {
  const std::string euro = "row\n  0 \"     EUR  \"\n  11 \"Euro\"\n  79 2\n";
  std::string text = interco_ledger + interco_no_pairs + "table nltrane.m\n";
  // The euro goes in as a row of its own, just before the existing row for currency 01.
  text.insert(text.find("row\n  0 \"        01\""), euro);
  fixture::RunCompany company(text, "nl_interco_emu", {"DA0659"});
  std::ofstream file("nlpost.txt");
  interco_spec euro_line{"AA-5000-10", 80.0, "NJ"};
  std::string line = interco_detail_line(euro_line);
  // Offset 147 is the three-character currency field that interco_detail_line leaves blank.
  line.replace(147, 3, "EUR");
  file << interco_header() << line << "\n"
       << interco_emu_line(0.8, 0.0) << interco_detail_line({"AA-9000-00", -80.0, "SL"}) << "\n"
       << interco_emu_line(0.5, 0.25);
  // The stream lives until the end of the test, so it must be closed here for its buffered lines
  // to reach the file before posting.
  file.close();
  ASSERT_EQ(nl_post_batch("nlpost.txt", ""), 0) << interco_log();
  std::vector<std::pair<std::string, double>> rates;  // code and transaction rate
  const int handle = dbi_open("nl/nltran.m", 1, 0, 0);
  char key[121] = {};
  char row[nltran_row_size];
  for (int mode = readmode::first; dbi_read(handle, mode, key, 1, 0, row, sizeof row) >= 0; mode = readmode::next) {
    double rate;
    std::memcpy(&rate, row + 339, sizeof rate);
    rates.push_back({trimmed_right(std::string(row + 2, 16)), rate});
  }
  dbi_close(handle, 0);
  ASSERT_EQ(rates.size(), 2u);
  // The journal line takes 0.8 from its EMU line. The sub-ledger line ignores the 0.5 of its own
  // and is held at 1.
  EXPECT_EQ(rates[0], (std::pair<std::string, double>{"AA-5000-10", 0.8}));
  EXPECT_EQ(rates[1], (std::pair<std::string, double>{"AA-9000-00", 1.0}));
  // The sub-ledger line's extension row holds the rates 1 and 0, not its
  // EMU line's; its account is in its own currency and keeps the EMU line's
  // account rate, the euro line's takes the conversion to the base currency.
  bool found = false;
  std::vector<double> account_rates;
  const int extensions = dbi_open("nl/nltrane.m", 1, 0, 0);
  char extension[81];  // the base row's key, then the extension's fields
  std::memset(key, 0, sizeof key);
  for (int mode = readmode::first; dbi_read(extensions, mode, key, 1, 0, extension, sizeof extension) >= 0;
       mode = readmode::next) {
    double first, second;
    std::memcpy(&first, extension + 41, sizeof first);
    std::memcpy(&second, extension + 49, sizeof second);
    if (first == 1.0 && second == 0.0) found = true;
    EXPECT_NE(first, 0.5);
    double account_rate;
    std::memcpy(&account_rate, extension + 61, sizeof account_rate);
    account_rates.push_back(account_rate);
  }
  dbi_close(extensions, 0);
  EXPECT_TRUE(found);
  std::sort(account_rates.begin(), account_rates.end());
  EXPECT_EQ(account_rates, (std::vector<double>{0.7, 1.0}));
}

}  // namespace

namespace {

// Both "STOP" and "WARN" refuse the batch, and only "NO" lets it through. Both accounts exist in
// the ledger, so the missing mapping is the only ground for refusal, and the message must appear
// in exactly the refused cases.
TEST(InterCompanyPosting, CodesWithoutAVoteLedgerMappingAreRefusedWhenAsked) {
  const struct {
    const char* action;
    int result;
  } cases[] = {{"STOP", -1}, {"WARN", -1}, {"NO", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    fixture::RunCompany company(interco_ledger + interco_no_pairs + "system NLSUSPACT \"" + c.action + "\"\n",
                                "nl_interco_vote_map", {"DA0304"});
    const std::string file = interco_posting_file({{"AA-5000-10", 10.0, "NJ"}, {"AA-9000-00", -10.0, "NJ"}});
    EXPECT_EQ(nl_post_batch(file.c_str(), ""), c.result) << interco_log();
    const bool refused = c.result != 0;
    EXPECT_EQ(interco_log().find("Nominal code AA-5000-10 has no vote-ledger mapping") != std::string::npos, refused)
        << interco_log();
    EXPECT_EQ(interco_transactions().size(), refused ? 0u : 2u);
  }
}

}  // namespace

// Held journals made from posting files, and the journal numbers and
// register rows they take.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "platform/globals/globals.h"
#include "src/nominal/journals/journal_register.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/journals/journal_project_codes.h"
#include "src/nominal/posting/journal_from_file.h"
#include "src/pricing/analysis/analysis_tables.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/nominal/nominal_tables.h"
#include "src/nominal/journals/journal_numbers.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Turns small posting files into held journals and reads back the rows they leave: pages,
// register, analysis and project codes. creation_line and creation_detail lay out the fixed-column
// records, creation_file writes them, and nl_journal_from_posting_file makes the journal. The
// numbering tests call nljrn_next_number directly, so nljrn_file has to be opened first. The
// shared thread is the counter NLLASTJRN: a success moves it on and a failure must leave it where
// it was. This text is the ledger the tests start from; each adds its own counter value and
// journal tables.
const std::string creation_ledger = std::string(ledger_currency) + R"(
system NLBASECURR "GBP"
system NLCURRTYPE "01"
system NLPERIOD "05"
system NLYEAR "25"
system NLSEQJRN "YES"
table nlmast.m
row
code "10-4000-20"
currency "GBP"
table nlanal.m
)";

// The defaults describe a line of the ledger's current period 05, so a test names just what it
// varies. The members are borrowed pointers: text built at run time, like the project codes
// further down, must outlive the line.
struct creation_line {
  const char* code;
  double amount;
  const char* period = "05";
  const char* origin = "NJ";
  const char* analysis = "";  // the three codes from column 178 when given
};

// Builds one record in three pieces of 92, 60 and 25 characters, which is why the analysis text
// starts at column 178. A changed width in any piece shifts every column after it. The last buffer
// has room for 93 characters of analysis before the newline would be cut off.
std::string creation_detail(const creation_line& l) {
  char a[120], b[120], c[120];
  std::snprintf(a, sizeof a, "%-16.16s%-10.10s%-8.8s%-20.20s%-20.5f%-16.16s%-2.2s", l.code, "J1", "15/05/25",
                "Posting", l.amount, "", "");
  // The date in this piece, 14/05/25, is the one that ends up as the journal's date; the first
  // piece carries 15/05/25 so that a mix-up of the two would show.
  std::snprintf(b, sizeof b, "%1.1s%-2.2s%-2.2s%-2.2s%20.5f%20.5f%-8.8s%-3.3s%-2.2s", "", l.origin, l.period,
                l.period, l.amount, 0.0, "14/05/25", "", "");
  std::snprintf(c, sizeof c, "%20.6f%1.1s%1.1s%-3.3s%s\n", 1.0, "O", "*", "", l.analysis);
  return std::string(a) + b + c;
}

// Every call overwrites the same file in the current directory, so a test has one posting file at
// a time. The stream closes on return, which makes the file complete before its name is used.
std::string creation_file(const std::string& header, const std::vector<creation_line>& lines) {
  std::ofstream out("failed.txt");
  out << header;
  for (const creation_line& l : lines) out << creation_detail(l);
  return "failed.txt";
}

// Copies the bytes instead of casting the address, because a byte offset into the record promises
// neither alignment nor a double object. Offsets 72 and 80 are the debit and credit totals.
double creation_at(const nljrn_rec& page, int offset) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&page) + offset, sizeof value);
  return value;
}

// The key has fourteen characters: the number padded to ten, then four blanks for the first page
// or "/001" for the second. A missing row is reported as a failure, but the test goes on.
nljrn_rec creation_page(const fixture::RunCompany& company, const char* key) {
  nljrn_rec page{};
  EXPECT_TRUE(fixture::read_row(company.file("nl/nljrn.m"), key, &page, sizeof page)) << key;
  return page;
}

TEST(JournalCreation, ThirtyOneLinesWithoutHeaderMakeTwoPagesOfOneHeldJournal) {
  fixture::RunCompany company(creation_ledger + "system NLLASTJRN \"123\"\ntable nljrn.m\ntable nljreg.m\n", "journal_creation");
  // A page holds 30 lines, so the line pushed after these opens the second page.
  std::vector<creation_line> lines(30, creation_line{"10-4000-20", 10.0});
  lines[1].analysis = "AN1       AN2       AN3       ";
  lines.push_back({"99-9999-99", -250.0, "19"});  // a code without a master
  const std::string file = creation_file("", lines);
  char number[11] = "";
  ASSERT_EQ(nl_journal_from_posting_file(file.c_str(), number), 0);
  // The counter was stored as plain "123"; the new number comes back as nine digits with leading
  // zeros and one blank, filling the ten characters the buffer has room for.
  EXPECT_STREQ(number, "000000124 ");
  EXPECT_STREQ(SysKeyValue("NLLASTJRN", "00"), "000000124 ");

  const nljrn_rec first = creation_page(company, "000000124     ");
  const nljrn_rec second = creation_page(company, "000000124 /001");
  EXPECT_STREQ(first.hold_indicator, "H");
  // Bytes 88 to 90 count the lines of this page, while header_92 counts those of the whole
  // journal: 30 and 31 here.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first) + 88, 3), " 30");
  EXPECT_STREQ(first.header_92, " 31");
  // Thirty lines of 10.00 make the debit of 300. The single -250.00 goes to the credit side
  // without its sign, and the difference does not stop the journal from being held.
  EXPECT_EQ(creation_at(first, 72), 300.0);  // the totals of both pages
  EXPECT_EQ(creation_at(first, 80), 250.0);
  EXPECT_EQ(first.journal_code[0], ' ');  // no header: current year, no reference
  EXPECT_STREQ(first.trailer_text, "          ");
  // The currency comes from the code's nlmast row, not from the posting file.
  EXPECT_STREQ(first.line_attribute[1], "GBP");
  EXPECT_STREQ(first.journal_date, "14/05/25");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first) + 54, 2), "05");

  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&second) + 88, 3), "  1");
  EXPECT_EQ(second.journal_code[0], 'A');  // period "19": the adjustment year, no period
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&second) + 54, 2), "  ");
  EXPECT_STREQ(second.line_account[1], "99-9999-99      ");
  // Without a master row there is no currency to take, so the field stays empty, yet the line
  // itself is kept.
  EXPECT_STREQ(second.line_attribute[1], "");

  nljreg_rec registered{};
  ASSERT_TRUE(fixture::read_row(company.file("nl/nljreg.m"), "000000124 ", &registered, sizeof registered));
  EXPECT_STREQ(registered.status, "U");
  EXPECT_STRNE(registered.status_text, "");

  const std::vector<analysis_row> analysis = fixture::rows_of<analysis_row>(company.file("nl/nlanal.m"));
  ASSERT_EQ(analysis.size(), 1u);  // only the line that carries codes
  EXPECT_EQ(std::string(analysis[0].first_part, 24), "000000124 " + std::string(10, ' ') + "   2");
  EXPECT_EQ(trimmed_right(analysis[0].code[1]), "AN2");
}

TEST(JournalCreation, PagesCarryAuthoriserRatesAndProjectCodes) {
  fixture::RunCompany company(creation_ledger + R"(
system NLLASTJRN "7"
system PR_INSTAL "YES"
system SLDEFAUTH "SLBOSS"
system NLDEFAUTH "NLBOSS"
table nljrn.m
table nljreg.m
table nljrnauth.m
table nljrne.m
table prjx.m
table nluact.m
row
 user "SLBOSS"
 name "Sales Boss"
)",
                              "journal_creation_ext", std::vector<std::string>{"DA0594", "DA0659"});
  creation_line sales{"10-4000-20", 40.0, "05", "SI"};
  // The 30 blanks stand in for three empty analysis codes of ten characters each, so the project
  // code begins at column 208.
  const std::string codes = std::string(30, ' ') + "PROJ1               EXP1";
  sales.analysis = codes.c_str();
  const std::string file = creation_file("", {sales, creation_line{"10-4000-20", -40.0}});
  {
    // The second line's rates follow it.
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The file is closed before the same name is opened for writing, since that opening empties
    // it.
    in.close();
    char emu[120];
    // Each group is two rates followed by their two operators, first for the transaction and then
    // for the reporting rates. So 1.5 goes with '*' and 2.0 with '/', and 3.0 with '/' in the
    // second group.
    std::snprintf(emu, sizeof emu, " EMU%20.6f%20.6f*/%20.6f%20.6f/*", 1.5, 2.0, 3.0, 0.0);
    std::ofstream(file) << first << "\n" << second << "\n" << emu << "\n";
  }
  char number[11] = "";
  ASSERT_EQ(nl_journal_from_posting_file(file.c_str(), number), 0);
  EXPECT_STREQ(number, "000000008 ");

  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  char key[121] = "000000008     ";
  ASSERT_GE(nljrn_AReadxD(FileHandle(nljrn_file, 2), key, 0, &page, &ext), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&page) + 88, 3), "  2");
  EXPECT_STREQ(page.header_92, "  2") << "a journal of one page counts its lines as page 0 does";
  EXPECT_STREQ(ext.authoriser, "SLBOSS  ");  // the sales ledger's, by the first line's origin
  EXPECT_EQ(trimmed_right(ext.authoriser_name), "Sales Boss");
  EXPECT_EQ(trimmed_right(ext.create_date), trimmed_right(Getsysdate()));
  EXPECT_DOUBLE_EQ(ext.txn_rate1[2], 1.5);
  EXPECT_DOUBLE_EQ(ext.txn_rate2[2], 2.0);
  EXPECT_EQ(ext.txn_op1[2][0], '*');
  EXPECT_EQ(ext.txn_op2[2][0], '/');
  EXPECT_DOUBLE_EQ(ext.rep_rate1[2], 3.0);
  EXPECT_EQ(ext.rep_op1[2][0], '/');
  // A sales line in the nominal base currency stands at par.
  EXPECT_DOUBLE_EQ(ext.txn_rate1[1], 1);
  EXPECT_DOUBLE_EQ(ext.txn_rate2[1], 0);
  EXPECT_EQ(ext.txn_op1[1][0], '*');

  prjx_rec projects{};
  ASSERT_TRUE(fixture::read_row(company.file("nl/prjx.m"), "000000008     ", &projects, sizeof projects));
  EXPECT_EQ(trimmed_right(projects.project[1]), "PROJ1");
  EXPECT_EQ(trimmed_right(projects.expense[1]), "EXP1");
  EXPECT_EQ(trimmed_right(projects.project[2]), "");
}

TEST(JournalCreation, AFailedPageLeavesNoJournalNumberOrRegisterRow) {
  // Page 1 of the number to be taken is in the way: the journal cannot be
  // written whole, so nothing of it stays.
  fixture::RunCompany company(creation_ledger + "system NLLASTJRN \"000000123 \"\n"
                                                "table nljrn.m\nrow\n journal_key \"000000124 /001\"\ntable nljreg.m\n",
                              "journal_creation_fail");
  // All 31 lines are good; it is their number that forces a page "/001", whose key the planted row
  // already occupies.
  const std::string file = creation_file("", std::vector<creation_line>(31, creation_line{"10-4000-20", 1.0}));
  char number[11] = "";
  EXPECT_EQ(nl_journal_from_posting_file(file.c_str(), number), -1);
  EXPECT_STREQ(SysKeyValue("NLLASTJRN", "00"), "000000123 ");
  // The one row left is the planted one, which shows that the first page was taken back as well.
  EXPECT_EQ(fixture::rows_of<nljrn_rec>(company.file("nl/nljrn.m")).size(), 1u);
  EXPECT_TRUE(fixture::rows_of<nljreg_rec>(company.file("nl/nljreg.m")).empty());

  EXPECT_EQ(nl_journal_from_posting_file("no-such-file.txt", number), -1);
}

// From 999999999 the counter goes on at 000000001. That number is in the journal table and
// 000000002 is in the register, where even a row of status "D" counts as taken, so 000000003 is
// given.
TEST(JournalNumbering, TheCounterWrapsAndSkipsNumbersInTheTableOrTheRegister) {
  fixture::RunCompany company(creation_ledger + "system NLLASTJRN \"999999999 \"\n"
                                                "table nljrn.m\nrow\n journal_key \"000000001     \"\n"
                                                "table nljreg.m\nrow\n journal \"000000002 \"\n status \"D\"\n",
                              "journal_numbering");
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  char number[11] = "";
  ASSERT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 2)), 0);
  EXPECT_STREQ(number, "000000003 ");
  EXPECT_STREQ(SysKeyValue("NLLASTJRN", "00"), "000000003 ");

  // A letter outside the statuses keeps the row's status fields empty.
  const int handle = dbi_open(company.file("nl/nljreg.m").c_str(), 1, 0, 0);
  // The -1 does not mean that there is no row: number 3 is on file afterwards, with both status
  // fields empty.
  EXPECT_EQ(nl_register_journal("000000003 ", handle, "X"), -1);
  dbi_close(handle, 0);
  nljreg_rec registered{};
  ASSERT_TRUE(fixture::read_row(company.file("nl/nljreg.m"), "000000003 ", &registered, sizeof registered));
  EXPECT_STREQ(registered.status, "");
  EXPECT_STREQ(registered.status_text, "");
}

// Inside a caller's transaction a counter held by another user asks
// nobody: the run waits its bound, gives no number and tells the counter
// once the transaction has ended.
TEST(JournalNumbering, AHeldCounterInsideATransactionAsksNobody) {
  fixture::RunCompany company(creation_ledger + "system NLLASTJRN \"000000123 \"\ntable nljrn.m\ntable nljreg.m\n",
                              "journal_counter_held", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  // The run is marked attended so that the silence checked below is owed to the open transaction
  // and not to the lack of a user.
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int result = 0;
  std::string inside;
  char number[11] = "";
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "NLLASTJRN", [&] {
    // A failed assertion here leaves just the lambda. The result would then still be 0, and the
    // check for -1 below would fail too.
    ASSERT_EQ(dbi_beginx(), 0);
    result = nljrn_next_number(number, FileHandle(nljrn_file, 2));
    // The screen is captured before the abort. Comparing it with a capture made afterwards is what
    // proves that the message waited for the end of the transaction.
    inside = company.capture();
    dbi_abortx();
  });
  // The environment and the attended flag belong to the whole process, so both are put back for
  // the tests that follow.
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("NLLASTJRN is in use by another user"), std::string::npos) << company.capture();
  EXPECT_STREQ(SysKeyValue("NLLASTJRN", "00"), "000000123 ");
}

// "NLSEQJRN" is held for the run: this test has a process of its own.
TEST(JournalNumbering, UnpostedNumbersAreNotRegisteredWithoutTheSequenceKey) {
  std::string ledger = creation_ledger;
  // The 14 characters replaced are the key, a blank and the quoted "YES". If the ledger text stops
  // containing them, replace throws instead of leaving the setting unchanged.
  ledger.replace(ledger.find("NLSEQJRN \"YES\""), 14, "NLSEQJRN \"NO\"");
  fixture::RunCompany company(ledger + "system NLLASTJRN \"000000123 \"\ntable nljrn.m\ntable nljreg.m\n",
                              "journal_unposted");
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  char number[11] = "";
  ASSERT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 2)), 0);
  EXPECT_STREQ(number, "000000124 ");
  // The register table is there, so its being empty comes from the setting and not from a missing
  // table.
  EXPECT_TRUE(fixture::rows_of<nljreg_rec>(company.file("nl/nljreg.m")).empty());
}

// A company without a register numbers by the journal table alone; a
// register that is there but cannot be opened gives no number (it might be
// one already given) and leaves the counter as it was.
TEST(JournalNumbering, ARegisterThatCannotBeOpenedGivesNoNumber) {
  fixture::RunCompany company(creation_ledger + "system NLLASTJRN \"000000123 \"\ntable nljrn.m\n",
                              "journal_register_failed", {}, "<ENTER>\n");
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  char number[11] = "";
  ASSERT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 2)), 0);
  EXPECT_STREQ(number, "000000124 ");
  ASSERT_TRUE(fixture::damage_table(company.file("nl/nljreg.m")));
  EXPECT_EQ(nljrn_next_number(number, FileHandle(nljrn_file, 2)), -1);
  // The counter still shows the 124 given before the damage; the refused call did not move it to
  // 125.
  EXPECT_STREQ(SysKeyValue("NLLASTJRN", "00"), "000000124 ");
  EXPECT_NE(company.capture().find("journal register"), std::string::npos) << company.capture();
}

}  // namespace

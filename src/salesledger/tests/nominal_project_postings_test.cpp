// A nominal journal's project lines passed on to the project ledger.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/nominal/journals/journal_project_codes.h"
#include "src/salesledger/journal_projects/journal_project_rows.h"
#include "src/assets/projects/pb_tables.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/salesledger/journal_projects/nominal_project_postings.h"
#include "src/salesledger/journal_projects/project_descriptions.h"
#include "src/salesledger/tables/project_transaction_table.h"
#include "src/tables/projects/prsx_layout.h"
#include "platform/globals/globals.h"
#include "tools/child_at_terminal.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Tests append further settings and tables to this text, so it must end in a newline.
// journal_projects_resource_company also looks for the exact PR_INSTAL line in it to turn the
// setting on. P1, P2 and LAB are the codes on file; prsx.m is left out and added by the tests that
// need source rows.
const char* const journal_projects_company = R"(
system PRPERIOD "2505"
system PRSEQNUM "0000000010"
system PRTRANPOST "NO"
system PRGLRECON "YES"
system RLRATEDEC "2"
system PR_INSTAL "NO"
system IE_INSTAL "NO"
system RLFILESDD "rl/"
table prtr.m
table prsj.m
table prsg.m
table prst.m
table prse.m
table prpj.m
row
code "P1"
row
code "P2"
parent "P1"
table prer.m
row
code "LAB"
group "LABOUR"
table nljrn.m
table prjx.m
table nljrngv.m
)";

// One line of a journal page. The slot is the index into the page's line arrays, and slots may be
// sparse. The amount includes the VAT, so 120 with VAT of 20 is expected to post as 100. An empty
// project leaves the line without project codes, and the code DELETE stands for a deleted line.
struct journal_projects_line {
  int slot;
  const char* code;
  double amount, vat;
  const char* project;
  bool vat_line;
};

// Writes a page of the journal with its lines and their project codes.
void journal_projects_page(const char* key, char indicator, const std::vector<journal_projects_line>& lines) {
  // All three records start zeroed, so slots that get no line stay blank in the page, its
  // extension and the project codes.
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  prjx_rec codes{};
  std::snprintf(page.key, sizeof page.key, "%s", key);
  // The page carries its own period, 05, which the first test sets against a different period
  // passed to the posting.
  std::memcpy(page.header_50 + 4, "05", 2);
  // A blank is an ordinary journal and 'O' an opening-balance one, which is expected to post to
  // period 00.
  page.journal_code[0] = indicator;
  std::snprintf(page.journal_date, sizeof page.journal_date, "15/05/25");
  std::snprintf(page.trailer_text, sizeof page.trailer_text, "DOCREF");
  int last = 0;
  for (const journal_projects_line& l : lines) {
    std::snprintf(page.line_account[l.slot], sizeof page.line_account[l.slot], "%s", l.code);
    std::snprintf(page.line_description[l.slot], sizeof page.line_description[l.slot], "Line %d", l.slot);
    page.line_base_amount[l.slot] = l.amount;
    page.line_value[l.slot] = l.vat;
    // Only a line with a project gets codes, and its expense code is then LAB, the one expense on
    // file.
    if (*l.project) {
      std::snprintf(codes.project[l.slot], sizeof codes.project[l.slot], "%s", l.project);
      std::snprintf(codes.expense[l.slot], sizeof codes.expense[l.slot], "LAB");
    }
    if (l.vat_line) ext.gorv[l.slot][0] = 'V';
    last = std::max(last, l.slot);
  }
  // The highest slot used, not the number of lines, goes into the header right-justified in four
  // characters: lines in slots 1 and 3 give "   3". It is copied without its terminator, so the
  // header text after it is left alone.
  char count[8];
  std::snprintf(count, sizeof count, "%4d", last);
  std::memcpy(page.header_71 + 17, count, 4);
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  ASSERT_GE(nljrn_AWritex(FileHandle(nljrn_file, 2), &page, &ext), 0) << dbi_error_text();
  // The project codes take the same 14-character key as the page: the ten-character journal number
  // and then blanks or a page suffix such as "/001". That shared key is what ties the codes to the
  // page's slots.
  std::memcpy(codes.key, key, 14);
  ASSERT_EQ(journal_ext_save(&codes), 1);
}

// The parts of a project transaction the tests compare; the period is year and month together, as
// in "202505".
struct journal_projects_posted {
  std::string nominal_code, period;
  double value;
};

// Reads the rows from the table file itself, so it shows what the posting really stored. The
// period is cut out of the first key, six characters from offset 50.
std::vector<journal_projects_posted> journal_projects_transactions(const fixture::RunCompany& company) {
  std::vector<journal_projects_posted> posted;
  for (const prtr_rec& row : fixture::rows_of<prtr_rec>(company.file("pr/prtr.m")))
    posted.push_back({trimmed_right(row.nominal_code), std::string(row.key1 + 50, 6), row.value});
  return posted;
}

// Looks for a posting file, named from "prp", directly in the company's directory. The tests pass
// that same directory to nl_project_postings, so a file it wrote and did not remove would be found
// here.
bool journal_projects_file_left(const fixture::RunCompany& company) {
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    if (entry.path().filename().string().rfind("prp", 0) == 0) return true;
  return false;
}

TEST(NominalProjectPostings, VatLinesDeletedLinesAndLinesWithoutCodesPostNothing) {
  // The same journal is posted in a new company under each setting of NLVATLINES, so the only
  // difference in the result is the VAT line.
  for (const bool vat_lines : {true, false}) {
    fixture::RunCompany company(std::string(journal_projects_company) +
                                    "system NLVATLINES \"" + (vat_lines ? "YES" : "NO") + "\"\n",
                                vat_lines ? "nl_projects_vat" : "nl_projects_plain");
    journal_projects_page("000000001     ", ' ',
                          {{1, "4000-100", 120, 20, "P1", false},
                           {2, "2200", 20, 0, "P1", true},
                           {3, "5000", 70, 0, "", false}});
    // A second page of the same journal: its deleted line has a project and an amount and still
    // must not post, while the -30 shows that a negative value keeps its sign.
    journal_projects_page("000000001 /001", ' ', {{1, "DELETE", 99, 0, "P1", false}, {2, "6000", -30, 0, "P2", false}});
    const int handle = FileHandle(nljrn_file, 2);
    // A return of -1 means the posting went through, and 0 that it failed. The period passed is 04
    // although the pages say 05, so the period check below can tell which one was used.
    EXPECT_EQ(nl_project_postings("000000001 ", company.path().c_str(), "04", "25", handle, 0), -1);
    std::vector<journal_projects_posted> posted = journal_projects_transactions(company);
    std::vector<std::string> codes;
    for (const auto& p : posted) codes.push_back(p.nominal_code + "=" + std::to_string(static_cast<int>(p.value)));
    // The codes are sorted because the test does not depend on the order in which the rows were
    // stored.
    std::sort(codes.begin(), codes.end());
    // With NLVATLINES on, the line marked V is dropped; with it off, the same line posts its 20
    // like the others.
    if (vat_lines)
      EXPECT_EQ(codes, (std::vector<std::string>{"4000-100=100", "6000=-30"}));
    else
      EXPECT_EQ(codes, (std::vector<std::string>{"2200=20", "4000-100=100", "6000=-30"}));
    for (const auto& p : posted) EXPECT_EQ(p.period, "202505");  // the journal's own period
    EXPECT_FALSE(journal_projects_file_left(company));
  }
}

TEST(NominalProjectPostings, OpeningBalancesPostToPeriodNoughtAndNoCodesNoFile) {
  fixture::RunCompany company(journal_projects_company, "nl_projects_opening");
  journal_projects_page("000000002     ", 'O', {{1, "4000", 10, 0, "P1", false}});
  journal_projects_page("000000003     ", ' ', {{1, "4000", 10, 0, "", false}});
  const int handle = FileHandle(nljrn_file, 2);
  // The journal without codes goes first, while the transaction table is still empty. Having
  // nothing to pass on counts as success, so the result is -1 and not 0.
  EXPECT_EQ(nl_project_postings("000000003 ", company.path().c_str(), "05", "25", handle, 0), -1);
  EXPECT_TRUE(journal_projects_transactions(company).empty());
  EXPECT_FALSE(journal_projects_file_left(company));
  EXPECT_EQ(nl_project_postings("000000002 ", company.path().c_str(), "05", "25", handle, 0), -1);
  const std::vector<journal_projects_posted> posted = journal_projects_transactions(company);
  ASSERT_EQ(posted.size(), 1u);
  // The page says period 05 and the call passes 05, but the opening-balance indicator replaces the
  // month with 00.
  EXPECT_EQ(posted[0].period, "202500");
}

// A page of the journal another user keeps held past the wait is a journal
// not read whole: nothing of it is posted, the source rows of its pages stay
// for the next posting and the run fails. A held page of the next journal is
// not the journal's and is not waited on.
TEST(NominalProjectPostings, AJournalPageHeldElsewhereFailsThePostingWhole) {
  // Each case gives the page held, the result expected and the number of transactions. Holding the
  // first or the second page of journal 4 fails all of it; holding journal 5's page lets both
  // lines of journal 4 through.
  const struct { const char* held; int result; std::size_t posted; } cases[] = {
      {"000000004     ", 0, 0}, {"000000004 /001", 0, 0}, {"000000005     ", -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    // One source row for the journal's first page, there to show whether the posting cleared it.
    fixture::RunCompany company(std::string(journal_projects_company) + "table prsx.m\nrow\n prsxkey_string \"" +
                                    "000000004     \"\n",
                                "nl_projects_held");
    journal_projects_page("000000004     ", ' ', {{1, "4000", 10, 0, "P1", false}});
    journal_projects_page("000000004 /001", ' ', {{1, "4000", 20, 0, "P2", false}});
    journal_projects_page("000000005     ", ' ', {{1, "4000", 30, 0, "P1", false}});
    // The journal file is closed here and opened again inside the callback, so the posting works
    // through a handle opened while the other process holds the row.
    FileClose(nljrn_file, 2);
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    // Starts at a value the posting is not expected to return, so a callback that leaves early on
    // its ASSERT does not pass for either result.
    int result = 1;
    fixture::while_row_held_elsewhere(company.file("nl/nljrn.m"), c.held, [&] {
      ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
      result = nl_project_postings("000000004 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 1);
    });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(result, c.result) << fixture::system_log_text();
    EXPECT_EQ(journal_projects_transactions(company).size(), c.posted);
    // The source row goes only with a posting that went through: none is left after two
    // transactions, and one is left after a failure.
    EXPECT_EQ(fixture::rows_of<prsx_rec>(company.file("nl/prsx.m")).size(), c.posted ? 0u : 1u);
    EXPECT_FALSE(journal_projects_file_left(company));
  }
}

// Inside a caller's transaction a held page asks nobody to wait: the run
// waits its bound and the journal is told once the transaction has ended.
TEST(NominalProjectPostings, AHeldPageInsideATransactionAsksNobody) {
  fixture::RunCompany company(journal_projects_company, "nl_projects_held_inside", {}, "<ENTER>\n<ENTER>\n");
  journal_projects_page("000000004     ", ' ', {{1, "4000", 10, 0, "P1", false}});
  FileClose(nljrn_file, 2);
  // The run counts as attended, so a message could be put to an operator; without this, the
  // missing message inside the transaction would prove little.
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int result = 1;
  std::string inside;
  fixture::while_row_held_elsewhere(company.file("nl/nljrn.m"), "000000004     ", [&] {
    ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
    ASSERT_EQ(dbi_beginx(), 0);
    result = nl_project_postings("000000004 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 0);
    // The screen is captured before the transaction ends. This separates what was shown while it
    // was open from what is shown after dbi_abortx, where the message about the journal is
    // expected.
    inside = company.capture();
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(result, 0) << fixture::system_log_text();
  EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("Journal 000000004 is in use by another user"), std::string::npos)
      << company.capture();
  EXPECT_TRUE(journal_projects_transactions(company).empty());
}

// A line whose amount does not fit its columns leaves the posting file not
// written whole: nothing is posted and the source rows of the journal's
// pages stay for the posting made again.
TEST(NominalProjectPostings, AFileNotWrittenWholeKeepsTheSourceRows) {
  fixture::RunCompany company(std::string(journal_projects_company) + "table prsx.m\nrow\n prsxkey_string \"" +
                                  "000000004     \"\n",
                              "nl_projects_unwritten");
  // 1e30 needs 31 digits before the decimal point, which is more than the amount's columns in the
  // posting file hold.
  journal_projects_page("000000004     ", ' ', {{1, "4000", 1e30, 0, "P1", false}});
  EXPECT_EQ(nl_project_postings("000000004 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 1), 0)
      << fixture::system_log_text();
  EXPECT_TRUE(journal_projects_transactions(company).empty());
  EXPECT_EQ(fixture::rows_of<prsx_rec>(company.file("nl/prsx.m")).size(), 1u);
  EXPECT_FALSE(journal_projects_file_left(company));
}

// Source details that cannot be read are not taken for a page without
// them: nothing of the journal is posted and the run fails.
TEST(NominalProjectPostings, UnreadableSourceDetailsPostNothing) {
  fixture::RunCompany company(std::string(journal_projects_company) + "table prsx.m\nrow\n prsxkey_string \"" +
                                  "000000004     \"\n",
                              "nl_projects_source_unread");
  journal_projects_page("000000004     ", ' ', {{1, "4000", 10, 0, "P1", false}});
  // Exactly one row must be damaged, the source row of the page about to be posted; otherwise the
  // failure below would have another cause.
  ASSERT_EQ(fixture::damage_rows(company.file("nl/prsx.m")), 1);
  EXPECT_EQ(nl_project_postings("000000004 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 1), 0)
      << fixture::system_log_text();
  // A result of 0 alone does not say why the posting failed, so the log must name the unreadable
  // details as the reason.
  EXPECT_NE(fixture::system_log_text().find("could not be read whole"), std::string::npos)
      << fixture::system_log_text();
  EXPECT_TRUE(journal_projects_transactions(company).empty());
  EXPECT_FALSE(journal_projects_file_left(company));
}

// A company with resource details for line 1 of journal 000000009 and its
// posting reference under the project bill of materials.
std::string journal_projects_resource_company() {
  std::string text = std::string(journal_projects_company) +
                     "system NLVATLINES \"NO\"\nsystem BM_INSTAL \"YES\"\nsystem BMPRPOST \"YES\"\nsystem PBFILESDD \"pb/\"\n"
                     "system PBPOSTRL \"RLNODE\"\nsystem PBPOSTNL \"NLNODE\"\n"
                     "table rlrs.m\nrow\n 0 \"R1\"\n 43 \"Fitter Smith\"\n"
                     "table rljx.m\nrow\n 0 \"000000009     0001\"\n 19 \"P1\"\n 40 \"LAB\"\n 89 \"R1\"\n"
                     " 100 \"HOURS\"\n 111 \"FC\"\n 555 \"AN2\"\n 583 \"AN3\"\n 594 2.5\n 602 40.0\n"
                     "table prtrpb.m\ntable pbpost.m\nrow\n 0 \"STOCKREF\"\n 34 \"LINK1\"\n 44 \"HEAD1\"\n"
                     " 54 \"000000009     0001\"\n";
  // The setting is changed in place so that the text holds it once. If the base text no longer had
  // this exact wording, find would return npos and replace would throw.
  const std::size_t at = text.find("system PR_INSTAL \"NO\"");
  text.replace(at, std::strlen("system PR_INSTAL \"NO\""), "system PR_INSTAL \"YES\"");
  return text;
}

TEST(NominalProjectPostings, ALineWithResourceDetailsPostsAsResourceLedgerLine) {
  fixture::RunCompany company(journal_projects_resource_company(), "nl_proj_rl",
                              std::vector<std::string>{"DA0550", "DA0552"});
  journal_projects_page("000000009     ", ' ', {{1, "4000", 100, 0, "P1", false}, {2, "5000", 30, 0, "P1", false}});
  EXPECT_EQ(nl_project_postings("000000009 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 0), -1)
      << fixture::system_log_text();
  std::vector<prtr_rec> rows = fixture::rows_of<prtr_rec>(company.file("pr/prtr.m"));
  ASSERT_EQ(rows.size(), 2u) << fixture::system_log_text();
  // Sorted by nominal code, 4000 comes before 5000, so rows[0] is the line with resource details
  // and rows[1] the plain one.
  std::sort(rows.begin(), rows.end(),
            [](const prtr_rec& a, const prtr_rec& b) { return std::strcmp(a.nominal_code, b.nominal_code) < 0; });
  const prtr_rec& resource = rows[0];
  EXPECT_STREQ(resource.source_ledger, "RL");
  EXPECT_EQ(trimmed_right(resource.key4), "R1");
  EXPECT_EQ(trimmed_right(resource.description), "Fitter Smith");
  // The resource code takes the first analysis field, and the second and third come from the
  // details row.
  EXPECT_EQ(trimmed_right(resource.analysis[0]) + "," + trimmed_right(resource.analysis[1]) + "," +
                trimmed_right(resource.analysis[2]),
            "R1,AN2,AN3");
  EXPECT_EQ(trimmed_right(resource.unit), "HOURS");
  EXPECT_EQ(trimmed_right(resource.further_code), "FC");
  EXPECT_DOUBLE_EQ(resource.quantity, 2.5);
  EXPECT_DOUBLE_EQ(resource.rate, 40.0);
  // The value agrees both ways: 2.5 at a rate of 40 is 100, the amount of the journal line.
  EXPECT_DOUBLE_EQ(resource.value, 100.0);
  // A line without resource details stays a nominal-ledger line.
  EXPECT_STREQ(rows[1].source_ledger, "NL");
  EXPECT_DOUBLE_EQ(rows[1].rate, 1.0);
  // The line's posting reference is used up.
  EXPECT_TRUE(fixture::rows_of<pbpost_rec>(company.file("pb/pbpost.m")).empty());
}

// Resource details or posting references that are there but cannot be
// opened are not a company without them: the line would post as a plain
// nominal-ledger line. The run stops naming the table.
TEST(NominalProjectPostings, ResourceTablesThatCannotBeOpenedStopTheRun) {
  // Each table is damaged in its own new company, so that either one is shown to stop the run by
  // itself.
  for (const char* table : {"nl/rljx.m", "pb/pbpost.m"}) {
    SCOPED_TRACE(table);
    fixture::RunCompany company(journal_projects_resource_company(), "nl_proj_rl_damaged",
                                std::vector<std::string>{"DA0550", "DA0552"});
    journal_projects_page("000000009     ", ' ', {{1, "4000", 100, 0, "P1", false}});
    ASSERT_TRUE(fixture::damage_table(company.file(table)));
    // The posting runs in a child process, since it is expected to end the process with status 1.
    // Reaching std::exit(0) would mean it came back, and the test would fail. The error output
    // must match the file name without its directory, such as "rljx.m".
    EXPECT_EXIT(
        {
          nl_project_postings("000000009 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 0);
          std::exit(0);
        },
        testing::ExitedWithCode(1), std::string(table).substr(3));
    EXPECT_TRUE(fixture::rows_of<prtr_rec>(company.file("pr/prtr.m")).empty());
  }
}

}  // namespace

namespace {

// A posting file not written whole posts nothing, and the line's posting
// reference stays for the posting made again.
TEST(NominalProjectPostings, AFileNotWrittenWholeKeepsThePostingReference) {
  fixture::RunCompany company(journal_projects_resource_company(), "nl_proj_rl_unwritten",
                              std::vector<std::string>{"DA0550", "DA0552"});
  journal_projects_page("000000009     ", ' ', {{1, "4000", 100, 0, "P1", false}, {2, "5000", 1e30, 0, "P1", false}});
  EXPECT_EQ(nl_project_postings("000000009 ", company.path().c_str(), "05", "25", FileHandle(nljrn_file, 2), 0), 0)
      << fixture::system_log_text();
  EXPECT_TRUE(journal_projects_transactions(company).empty());
  EXPECT_EQ(fixture::rows_of<pbpost_rec>(company.file("pb/pbpost.m")).size(), 1u);
  EXPECT_FALSE(journal_projects_file_left(company));
}

// A page whose project codes cannot be kept ends the run inside its
// transaction: the run is rolled back before the operator is told, so the
// journal page it had rewritten is free while the message waits.
TEST(NominalProjectPostings, ProjectCodesNotKeptAreToldWithNothingHeld) {
  fixture::RunCompany company(journal_projects_company, "nl_projects_codes_not_kept");
  journal_projects_page("000000004     ", ' ', {{1, "4000", 10, 0, "P1", false}});
  // Both files are closed before the damage, so the child has to open the project codes table for
  // itself and meets it damaged.
  FileClose(nljrn_file, 2);
  FileClose(prjx_file, 2);
  ASSERT_TRUE(fixture::damage_table(company.file("nl/prjx.m")));
  // Each return value marks how far the child got: 11 for the open or the transaction, 12 for
  // reading or rewriting the page, and 13 if journal_ext_ensure came back instead of ending the
  // run.
  fixture::ChildAtTerminal child([] {
    set_run_attended(true);
    const ScopedApp journals("nl", "system");
    char key[121] = "000000004     ";
    nljrn_rec page{};
    nljrn_ext_rec ext{};
    if (FileOpen(nljrn_file, 2, 0) < 0 || dbi_beginx() < 0) return 11;
    const int handle = FileHandle(nljrn_file, 2);
    // Reading the page for update and rewriting it inside the transaction keeps it held until the
    // transaction ends, which is what the parent's read tests.
    if (nljrn_AReadxD(handle, key, 1, &page, &ext) < 0 || nljrn_ARewritex(handle, &page, &ext) < 0) return 12;
    prjx_rec codes{};
    journal_ext_ensure(page.key, 0, &codes);
    return 13;
  });
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.shows("cannot be kept: the run ends"));
  nljrn_rec page{};
  // The parent takes the page with a lock before it answers the message; this can succeed only if
  // the child's transaction has already been rolled back.
  EXPECT_GE(fixture::read_locked_meanwhile(company.file("nl/nljrn.m"), "000000004     ", page), 0)
      << "the page is free while the operator reads the message";
  child.type("\r");
  EXPECT_EQ(child.exit_code(), 0);
}

// Two users keep the project codes of the same new pages at the same time:
// the one that finds a page's row written first by the other, between its
// read and its write, reads that row and goes on.
TEST(NominalProjectPostings, ProjectCodesRowWrittenFirstElsewhereIsRead) {
  fixture::RunCompany company(journal_projects_company, "nl_projects_codes_race");
  // Everything is closed before the fork so that the two children open the tables themselves and
  // do not share the parent's open files.
  FileCloseAll();
  constexpr int pages = 2000;
  // A status of its own, so that a child which ended early with 0 or 1 is not counted as having
  // finished.
  constexpr int went_through = 7;
  // The pipe is a starting gate. No byte is ever written: each child blocks in read until the last
  // copy of the write end is closed, then gets 0 and goes on.
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t users[2];
  for (pid_t& user : users) {
    user = fork();
    if (user == 0) {
      // Each child must close its inherited write end, or its own read would never come to the end
      // of the pipe.
      close(start[1]);
      char go;
      if (read(start[0], &go, 1) != 0) _exit(1);
      // Both children go through the same page numbers in the same order, from "000000100 "
      // upwards, so they keep meeting on rows that are not yet written.
      for (int n = 0; n < pages; ++n) {
        char page[16];
        std::snprintf(page, sizeof page, "%09d ", 100 + n);
        prjx_rec codes{};
        journal_ext_ensure(page, 0, &codes);
        // Whichever child wrote the row, the codes handed back must be those of the page asked
        // for.
        if (std::strncmp(codes.key, page, 10) != 0) _exit(2);
      }
      // _exit leaves without running the destructors and exit handlers copied from the parent,
      // which still needs the company.
      _exit(went_through);
    }
  }
  close(start[0]);
  // Closing the parent's write end, the last one open, releases both children together.
  close(start[1]);
  for (pid_t user : users) {
    int status = 0;
    waitpid(user, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == went_through) << fixture::system_log_text();
  }
  // One row a page, 2000 and not 4000: the child that came second added no duplicate.
  EXPECT_EQ(fixture::rows_of<prjx_rec>(company.file("nl/prjx.m")).size(), static_cast<std::size_t>(pages));
}

TEST(ProjectDescriptions, ShownWhenOnFileBlankedWhenNot) {
  fixture::RunCompany company(journal_projects_company, "project_descriptions");
  prpj_rec project{};
  // The description starts filled, so the empty text checked afterwards shows that the call
  // blanked it when the project was not found.
  std::snprintf(project.description, sizeof project.description, "left over");
  EXPECT_EQ(show_project_desc(&project, "NONE", 1, 0), 0);
  EXPECT_STREQ(project.description, "");
  EXPECT_EQ(show_project_desc(&project, "P1", 1, 1), 1);
  prer_rec expense{};
  EXPECT_EQ(show_expense_desc(&expense, "LAB", 0, 1), 1);
  EXPECT_EQ(show_expense_desc(&expense, "NONE", 0, 1), 0);
}

}  // namespace

// The project postings run over interface files written by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/journal_texts.h"
#include "src/assets/projects/pb_tables.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/datafile/access/row_access.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "src/salesledger/project_postings/project_postings_run.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/salesledger/tables/project_transaction_table.h"
#include "tools/fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// P2 lies below P1, the top project; expense type LAB is of group LABOUR.
const char* const projects = R"(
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
)";

// One interface line as a test states it. The defaults give a line of ledger NL without a general
// text, so most tests name just project, expense code, period and value.
struct project_line {
  const char* project;
  const char* expense_code;
  const char* period;
  double value;
  const char* text_key = "";
  const char* ledger = "NL";
};

// Writes the lines with the production writer, so the run reads the layout it expects. Opening
// with "w" replaces an earlier file, and an empty list leaves a file of no bytes. The assertions
// need a void function, and a failing one ends this helper but not the test that called it.
void write_project_file(const std::string& path, const std::vector<project_line>& lines) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  for (const project_line& l : lines) {
    project_posting_rec posting{};
    std::snprintf(posting.project, sizeof posting.project, "%s", l.project);
    std::snprintf(posting.expense_code, sizeof posting.expense_code, "%s", l.expense_code);
    std::snprintf(posting.period, sizeof posting.period, "%s", l.period);
    std::snprintf(posting.source_ledger, sizeof posting.source_ledger, "%s", l.ledger);
    std::snprintf(posting.date, sizeof posting.date, "15/05/25");
    posting.value = l.value;
    std::snprintf(posting.text_key, sizeof posting.text_key, "%s", l.text_key);
    ASSERT_GT(write_cbe_line(file, &posting), 0);
  }
  // Closing flushes the buffered lines; the run opens the file by its path and would otherwise
  // find it short or empty.
  std::fclose(file);
}

// Counts the rows of a transaction table by reading from a blank key: mode 4 makes the first read
// and mode 2 each later one, until a read returns a negative value. A read error therefore also
// ends the count, and shows up as too few rows.
int count_transactions(const std::string& table) {
  const int handle = dbi_open(table.c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0) << table;
  char key[121] = "";
  prtr_rec row{};
  int rows = 0;
  for (int mode = 4; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = 2) ++rows;
  dbi_close(handle, 0);
  return rows;
}

TEST(ProjectPostings, ASubProjectPostsOnItselfAndEveryProjectAbove) {
  fixture::RunCompany company(projects, "pr_postings_levels");
  const std::string file = company.file("project.dat");
  // Both lines go to P2, under an expense code with a hyphen and one without, so totals by type
  // (100.25 + 50 = 150.25) differ from totals by code.
  write_project_file(file, {{"P2", "LAB-01", "2505", 100.25}, {"P2", "LAB", "2505", 50}});
  // The run answers -1 when it has completed and 0 when it has failed, as the tests below rely on.
  ASSERT_EQ(project_postings(file.c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(file));
  // One transaction for each line: the project above receives amounts but no transactions of its
  // own.
  EXPECT_EQ(count_transactions("pr/prtr.m"), 2);
  EXPECT_STREQ(SysKeyValue("PRTRANPOST", "10"), "YES");
  EXPECT_STREQ(SysKeyValue("PRGLRECON", "10"), "NO");
  // The set-up starts the number at 10, and two posted lines take 11 and 12.
  EXPECT_STREQ(SysKeyValue("PRSEQNUM", "10"), "0000000012");

  prsj_rec own{}, above{};
  // The summary key is the project padded to 20 characters followed by the period with its
  // century, so 2505 becomes 202505.
  ASSERT_TRUE(fixture::read_row(company.file("pr/prsj.m"), "P2                  202505", &own, sizeof own));
  // The first amount holds what was posted on the project itself, the second what came up from
  // projects below. P2 has 150.25 and 0, P1 the reverse.
  EXPECT_DOUBLE_EQ(own.amounts[0], 150.25);
  EXPECT_DOUBLE_EQ(own.amounts[1], 0);
  ASSERT_TRUE(fixture::read_row(company.file("pr/prsj.m"), "P1                  202505", &above, sizeof above));
  EXPECT_DOUBLE_EQ(above.amounts[0], 0);
  EXPECT_DOUBLE_EQ(above.amounts[1], 150.25);
  // The expense type is the code before its hyphen, or the whole code.
  prse_rec type{};
  // The summary by type is read into the same record type as the summary by code, as both have
  // project, a 20 character code and period in the key.
  ASSERT_TRUE(fixture::read_row(company.file("pr/prst.m"), "P2                  LAB                 202505", &type,
                                sizeof type));
  EXPECT_DOUBLE_EQ(type.amounts[0], 150.25);
  prse_rec code{};
  ASSERT_TRUE(fixture::read_row(company.file("pr/prse.m"), "P1                  LAB-01              202505", &code,
                                sizeof code));
  // By whole code, LAB-01 keeps its own 100.25 apart from the 50 of LAB; on P1 it stands in the
  // second amount because it came from P2.
  EXPECT_DOUBLE_EQ(code.amounts[1], 100.25);
  prsg_rec group{};
  // The group comes from the expense type's row, where LAB has LABOUR; it takes ten characters in
  // the key.
  ASSERT_TRUE(fixture::read_row(company.file("pr/prsg.m"), "P2                  LABOUR    202505", &group,
                                sizeof group));
  EXPECT_DOUBLE_EQ(group.amounts[0], 150.25);
}

TEST(ProjectPostings, EmptyFilesAndLastLinesOutsideThePeriodLeaveTheSwitches) {
  fixture::RunCompany company(projects, "pr_postings_switches");
  const std::string file = company.file("project.dat");
  write_project_file(file, {});
  // A file without lines counts as a completed run and is removed like a posted one.
  EXPECT_EQ(project_postings(file.c_str()), -1);
  EXPECT_FALSE(std::filesystem::exists(file));
  // The current period is 2505. The first line lies in it and the last does not, and the switches
  // stay as they were: a line in the period is not enough when a later one falls outside it.
  write_project_file(file, {{"P1", "LAB", "2505", 1}, {"P1", "LAB", "2506", 2}});
  EXPECT_EQ(project_postings(file.c_str()), -1);
  EXPECT_STREQ(SysKeyValue("PRTRANPOST", "10"), "NO");
  EXPECT_STREQ(SysKeyValue("PRGLRECON", "10"), "YES");
}

// Posting stops at the first line that fails. The P2 line before it stands, while NOPROJ and the
// valid P1 line after it stay in the file in their old order, so a second run can take up where
// this one stopped.
TEST(ProjectPostings, AFailingLineKeepsItselfAndTheLinesAfterIt) {
  fixture::RunCompany company(projects, "pr_postings_failure");
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P2", "LAB", "2505", 10}, {"NOPROJ", "LAB", "2505", 20}, {"P1", "LAB", "2505", 30}});
  EXPECT_EQ(project_postings(file.c_str()), 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string kept = fixture::read_file(file);
  // Two lines are left, each counted with its newline.
  EXPECT_EQ(kept.size(), 2u * (project_posting_line_length + 1));
  EXPECT_EQ(kept.substr(0, 6), "NOPROJ");
  EXPECT_EQ(count_transactions("pr/prtr.m"), 1);
  EXPECT_STREQ(SysKeyValue("PRSEQNUM", "10"), "0000000011");  // the failed line took none
  // The switch moves only for a run that completes; the one line posted here does not set it.
  EXPECT_STREQ(SysKeyValue("PRTRANPOST", "10"), "NO");
  EXPECT_NE(fixture::system_log_text().find("Project NOPROJ is not on file"), std::string::npos)
      << fixture::system_log_text();
}

// The message matters to the operator: the file still holds the P2 line that was posted, and
// running it again as it is would post that line twice.
TEST(ProjectPostings, AFileThatCannotBeCutToItsUnpostedLinesIsTold) {
  fixture::RunCompany company(projects, "pr_postings_not_kept");
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P2", "LAB", "2505", 10}, {"NOPROJ", "LAB", "2505", 20}});
  std::filesystem::create_directory(file + ".kept");  // the rewrite has nowhere to go
  EXPECT_EQ(project_postings(file.c_str()), 0);
  EXPECT_NE(fixture::system_log_text().find("Posted lines still held, the file could not be cut to the rest"),
            std::string::npos)
      << fixture::system_log_text();
}

// The switches are set after the lines are posted, so a held PRGLRECON row fails the run without
// undoing the transaction. The result is 0 although the file is gone, and the log is where the
// operator learns which switch to set.
TEST(ProjectPostings, SwitchesThatCannotBeSetAreToldAndFailTheRun) {
  fixture::RunCompany company(projects, "pr_postings_switches_held");
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P1", "LAB", "2505", 1}});
  // Shortens the wait for a held row, so the test need not sit out the usual one. It is unset
  // afterwards because the environment is shared by every test in the process.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  // Starts at a value the run does not give in these tests, so a callback that was never called
  // cannot pass for a failed run.
  int result = 1;
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "PRGLRECON", [&] { result = project_postings(file.c_str()); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(count_transactions("pr/prtr.m"), 1);  // the line stands
  EXPECT_FALSE(std::filesystem::exists(file));     // and is not posted again
  EXPECT_NE(fixture::system_log_text().find("PRGLRECON could not be set"), std::string::npos)
      << fixture::system_log_text();
}

// The key of the general text that the lines below name ("NL001 ", the
// line's text key of journal, page part and line, blanks to the key's
// width).
const std::string text_row_key = "NL001 J1        /001         1                ";
// The key is 46 characters: 6 for "NL001 ", 24 for the line's text key and 16 blanks; the
// terminator makes 47. The literal is repeated because a std::string cannot be measured here, so a
// change to one must be made in both.
static_assert(sizeof("NL001 J1        /001         1                ") == 47);

// A line naming a general text links the text to its transaction: the
// number goes into the text, the key stays out of the transaction.
TEST(ProjectPostings, ALineNamingAGeneralTextLinksItToTheTransaction) {
  // The table is added to the end of the common set-up, with a single row under the full key.
  const std::string texts = std::string(projects) + "table cegtext.m\nrow\n text_key \"" + text_row_key + "\"\n";
  fixture::RunCompany company(texts, "pr_postings_texts", {"DA0583"});
  const std::string file = company.file("project.dat");
  // The first line names the text that exists, the second one that does not, so a single run
  // covers both outcomes.
  write_project_file(file, {{"P1", "LAB", "2505", 5, "J1        /001         1"}, {"P1", "LAB", "2505", 6, "J1        /009         3"}});
  ASSERT_EQ(project_postings(file.c_str()), -1) << fixture::system_log_text();
  cegtext_rec text{};
  ASSERT_TRUE(fixture::read_row(company.file("ce/cegtext.m"), text_row_key, &text, sizeof text));
  // The first line takes number 11, the one after the set-up's 10, and the text carries it as its
  // way to the transaction.
  EXPECT_STREQ(text.filler_74, "0000000011");
  for (const prtr_rec& row : fixture::rows_of<prtr_rec>("pr/prtr.m")) {
    SCOPED_TRACE(row.key1);
    EXPECT_STREQ(row.text_key, "");  // found or not, the key is not kept
  }
  EXPECT_EQ(count_transactions("pr/prtr.m"), 2);  // a text that is not there stops nothing
}

// Here the table of general texts is not created at all. The line still names a text, and must
// post as if that text were merely absent.
TEST(ProjectPostings, ACompanyWithoutGeneralTextsPostsLinesNamingThem) {
  fixture::RunCompany company(projects, "pr_postings_no_texts", {"DA0583"});
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P1", "LAB", "2505", 5, "J1        /001         1"}});
  EXPECT_EQ(project_postings(file.c_str()), -1) << fixture::system_log_text();
  EXPECT_EQ(count_transactions("pr/prtr.m"), 1);
}

// A held text differs from a missing one. It exists, and posting without it would leave it
// unlinked for good, so the line fails and nothing of it may remain.
TEST(ProjectPostings, AGeneralTextHeldElsewhereStopsTheLineUnposted) {
  const std::string texts = std::string(projects) + "table cegtext.m\nrow\n text_key \"" + text_row_key + "\"\n";
  fixture::RunCompany company(texts, "pr_postings_text_held", {"DA0583"});
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P1", "LAB", "2505", 5, "J1        /001         1"}});
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int result = 1;
  fixture::while_row_held_elsewhere(company.file("ce/cegtext.m"), text_row_key,
  [&] { result = project_postings(file.c_str()); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(count_transactions("pr/prtr.m"), 0);
  EXPECT_TRUE(std::filesystem::exists(file));  // the line is kept to be posted again
  // The sequence number is back at, or never left, its starting value, so the retry will use 11.
  EXPECT_STREQ(SysKeyValue("PRSEQNUM", "10"), "0000000010");
}

// With project bills of materials, P1's version has no links yet: its
// first posting makes the ledger's posting node; LAB is of no kind.
const std::string bom_projects = std::string(projects) + R"(row
code "EXP"
group "EXPENSES"
exp_rev_ind "E"
table pbvers
row
  project "P1"
  version "001"
table pblink
table pbldet
table pbunatt
table prtrpb
table prun
system PBFILESDD "pb/"
system PBLASTLINK "000000041"
system PBPOSTNL "POSTNODE"
system PREXPSTR "3"
system STVALDEC "2"
)";

// The common set-up ends inside the expense types, so the first row added to it is another type,
// EXP, marked as expense. Of the two lines only EXP goes on to the bill of materials; LAB has no
// mark and posts as a plain transaction.
TEST(ProjectPostings, ExpenseLinesPostToTheProjectBillOfMaterialsAndNameTheLink) {
  fixture::RunCompany company(bom_projects, "pr_postings_bom", {"DA0552"});
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P1", "EXP", "2505", 40}, {"P1", "LAB", "2505", 3}});
  ASSERT_EQ(project_postings(file.c_str()), -1) << fixture::system_log_text() << fixture::run_log_text();
  // The link is kept beside the transaction, in key order: EXPENSES before
  // LABOUR.
  std::vector<std::string> references;
  for (const prtrpb_rec& row : fixture::rows_of<prtrpb_rec>("pr/prtrpb.m")) references.emplace_back(row.link_id);
  // The last link in the set-up is 41, so the new one is 42. LAB still has a row beside its
  // transaction, with an empty link.
  EXPECT_EQ(references, (std::vector<std::string>{"000000042", ""}));
  // The node is read by its link id followed by 001, the version that the set-up gives P1.
  char key[121] = "000000042001";
  pbldet_rec node{};
  ASSERT_TRUE(FileRead(pbldet_file, 1, "D", 1, key, 0, &node, 0));
  // The 3 posted to LAB must not be in the node's value.
  EXPECT_DOUBLE_EQ(node.actual_value, 40);
}

// The set-up has a posting key for ledger NL, PBPOSTNL, and none for ST. The line fails before any
// transaction remains, and the file is kept so that it can be posted once the key exists.
TEST(ProjectPostings, ALedgerWithoutABillOfMaterialsPostingKeyPostsNothing) {
  fixture::RunCompany company(bom_projects, "pr_postings_bom_key", {"DA0552"});
  const std::string file = company.file("project.dat");
  write_project_file(file, {{"P1", "EXP", "2505", 40, "", "ST"}});
  EXPECT_EQ(project_postings(file.c_str()), 0);
  EXPECT_EQ(count_transactions("pr/prtr.m"), 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_NE(fixture::system_log_text().find("Ledger ST has no project bill-of-materials posting key"),
            std::string::npos)
      << fixture::system_log_text();
}

}  // namespace

namespace {

// The columns of the transaction's extension kept with the kind.
struct prtrb_rec {
  // Rows are read straight into this struct, so the order and sizes of its members must match the
  // table's columns.
  char key1[67];
  char include[2];
  char kind[2];
};

TEST(ProjectPostings, TheKindOfATransactionFollowsItsExpenseType) {
  // As the common set-up ends inside the expense types, these rows add EXP and RES beside LAB.
  const std::string kinds = std::string(projects) + R"(row
code "EXP"
group "EXPENSES"
exp_rev_ind "E"
row
code "RES"
group "RESOURCE"
exp_rev_ind "R"
table prtrb
)";
  fixture::RunCompany company(kinds, "pr_postings_kinds", {"DA0715"});
  const std::string file = company.file("project.dat");
  // The lines are posted in another order than the rows are read back, so the expected kinds
  // follow the group in the key and not the file.
  write_project_file(file, {{"P1", "RES", "2505", 5}, {"P1", "LAB", "2505", 3}, {"P1", "EXP", "2505", 4}});
  ASSERT_EQ(project_postings(file.c_str()), -1) << fixture::system_log_text();
  // In key order: EXPENSES, LABOUR (a type of no kind), RESOURCE.
  std::vector<std::string> found;
  for (const prtrb_rec& row : fixture::rows_of<prtrb_rec>("pr/prtrb.m")) found.emplace_back(row.kind);
  // An expense type marked E gives kind W, one marked R gives R, and one without a mark leaves the
  // kind empty.
  EXPECT_EQ(found, (std::vector<std::string>{"W", "", "R"}));
}

}  // namespace

// A journal's resource details posted to the resource ledger: the keys of
// the details, the transaction and the eight summaries up the projects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/journals/resource_journal.h"
#include "src/nominal/journals/resource_ledger_rows.h"
#include "src/nominal/journals/resource_postings.h"
#include "src/tables/nominal/journal_layout.h"
#include "src/tables/projects/resource_rows.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The company the tests start from. P2 lies under P1, so a posting on P2 must also show on P1.
// RLSEQNUM 41 makes the first posted transaction 42. RLTRANPOST "NO" and RLGLRECON "YES" are the
// opposite of what a successful posting leaves, so a test can tell whether the switches were set.
// The text ends inside an empty nljrn.m, which lets a test append its own "table rljx.m" with
// details.
const char* const resource_company = R"(
system PRPERIOD "2505"
system RLSEQNUM "0000000041"
system RLTRANPOST "NO"
system RLGLRECON "YES"
system RLFILESDD "rl/"
system PR_INSTAL "NO"
system IE_INSTAL "NO"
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
table preg.m
row
group "LABOUR"
table rlrt.m
row
type "FITTER"
group "TRADES"
table rlrg.m
row
group "TRADES"
table rlrs.m
row
resource "R1"
name "Fred the fitter"
table rlcl.m
table rlta.m
table rlrp.m
table rlpp.m
table rlgr.m
table rlgp.m
table rltr.m
table rltp.m
table rlcr.m
table rlcs.m
table nljrn.m
)";

// One rljx.m row for the given key. The default expense "LAB-01" is longer than the code "LAB" in
// prer.m, yet the posting is expected to find its group LABOUR. The quantity 1.23456 has more
// decimals than a summary keeps, so the rounding shows. An empty project and expense give a detail
// that is not posted.
std::string resource_details(const std::string& key, const char* project, const char* expense = "LAB-01") {
  return "row\n 0 \"" + key + "\"\n 19 \"" + project + "\"\n 40 \"" + expense +
         "\"\n 61 \"2505\"\n 78 \"FITTER\"\n 89 \"R1\"\n 100 \"HOURS\"\n 594 1.23456\n 602 4.0\n";
}

// Stores one journal page whose lines fill slots 1 to `lines`; slot 0 stays empty. It leaves
// nljrn_file open on channel 2, which the tests rely on when they pass that handle to
// rl_journal_postings. A failed ASSERT here returns from this helper only, and the calling test
// goes on.
void resource_page(const char* key, int lines, double amount) {
  nljrn_rec page{};
  std::snprintf(page.key, sizeof page.key, "%s", key);
  for (int slot = 1; slot <= lines; ++slot) {
    std::snprintf(page.line_account[slot], sizeof page.line_account[slot], "4000");
    page.line_base_amount[slot] = amount;
  }
  // The header keeps the line count as four characters without a terminator: 1 is stored as three
  // blanks and "1". Hence the memcpy of exactly 4 bytes, which leaves the rest of the field alone.
  char count[8];
  std::snprintf(count, sizeof count, "%4d", lines);
  std::memcpy(page.header_71 + 17, count, 4);
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  ASSERT_GE(nljrn_AWrite(FileHandle(nljrn_file, 2), &page), 0);
}

// The amounts of the summary rows of a table, by key 1: own quantity,
// sub-project quantity, own value, sub-project value.
std::vector<std::pair<std::string, std::vector<double>>> resource_summary_rows(const fixture::RunCompany& company,
                                                                               const resource_summary_kind& kind) {
  std::vector<std::pair<std::string, std::vector<double>>> rows;
  // The row length differs from kind to kind, so the table is read as raw bytes with the size and
  // offset the kind gives, not through a row type.
  const int handle = dbi_open(company.file(std::string("rl/") + kind.table).c_str(), 0, 0, 0);
  EXPECT_GE(handle, 0) << kind.table;
  std::vector<char> row(static_cast<std::size_t>(kind.row_size()));
  // Walks the table in key 1 order until a read answers below zero. A read error ends the loop
  // like the end of the table does, so callers check the number of rows.
  for (int st = dbi_read(handle, readmode::first, nullptr, 1, 0, row.data(), kind.row_size()); st >= 0;
       st = dbi_read(handle, readmode::next, nullptr, 1, 0, row.data(), kind.row_size())) {
    double amounts[4];
    // Copied out because the offset in a char buffer need not be aligned for a double.
    std::memcpy(amounts, row.data() + kind.amounts_offset(), sizeof amounts);
    rows.push_back({trimmed_right(std::string(row.data())), std::vector<double>(amounts, amounts + 4)});
  }
  dbi_close(handle, 0);
  return rows;
}

TEST(ResourcePostings, TheKeyOfALinesDetails) {
  char key[19];
  rl_posting_key("000000007", 0, rl_journal_line_number(0, 3), key);
  EXPECT_STREQ(key, "000000007     0003");
  rl_posting_key("000000007", 2, rl_journal_line_number(2, 1), key);
  EXPECT_STREQ(key, "000000007 /0020061");
}

// Three pages are read: page 0 has a detail without codes, page 1 has no lines at all, and page 2
// has the one line that posts. Neither of the first two may stop the run before it gets to page 2.
TEST(ResourcePostings, AJournalLinePostsOnItsProjectAndAsSubProjectAbove) {
  const std::string details_key = "000000007 /0020061";
  fixture::RunCompany company(std::string(resource_company) + "table rljx.m\n" +
                                  resource_details(details_key, "P2") +
                                  resource_details("000000007     0001", "", ""),  // no codes: not posted
                              "resource_postings");
  resource_page("000000007     ", 1, 10);
  resource_page("000000007 /001", 0, 0);
  resource_page("000000007 /002", 1, -75.5);
  // The answer is -1 for success and 0 for failure. A journal with nothing to post also answers
  // -1, so the rows checked below are what proves the posting.
  EXPECT_EQ(rl_journal_postings("000000007", company.path().c_str(), FileHandle(nljrn_file, 2)), -1)
      << fixture::system_log_text();

  const std::vector<rlta_rec> transactions = fixture::rows_of<rlta_rec>(company.file("rl/rlta.m"));
  ASSERT_EQ(transactions.size(), 1u) << fixture::system_log_text();
  const rlta_rec& t = transactions[0];
  // key1 is compared piece by piece: 20 characters of project, 10 of expense group, and the
  // ten-digit sequence number at 105.
  EXPECT_EQ(std::string(t.key1 + 105, 10), "0000000042");  // the next RLSEQNUM
  EXPECT_EQ(std::string(t.key1, 20), "P2                  ");
  EXPECT_EQ(std::string(t.key1 + 20, 10), "LABOUR    ");
  EXPECT_EQ(trimmed_right(t.resource_name), "Fred the fitter");
  // The value comes from the journal line and the second amount from the detail, both with the
  // sign turned: -75.5 becomes 75.5 and 4.0 becomes -4.0.
  EXPECT_DOUBLE_EQ(t.value, 75.5);
  EXPECT_DOUBLE_EQ(t.second_amount, -4.0);
  EXPECT_STREQ(SysKeyValue("RLTRANPOST", "10"), "YES");
  EXPECT_STREQ(SysKeyValue("RLGLRECON", "10"), "NO");

  // Each summary kind must hold exactly two rows: P2 with the amounts as its own, and P1 with the
  // same amounts in the sub-project columns and zeros in its own.
  for (const resource_summary_kind& kind : resource_summary_kinds()) {
    const auto rows = resource_summary_rows(company, kind);
    ASSERT_EQ(rows.size(), 2u) << kind.table;
    for (const auto& [key, amounts] : rows) {
      // The vectors are compared exactly, so 1.23456 must have been rounded to 1.23 before it was
      // stored, not only when shown.
      const bool own = key.find("P2") != std::string::npos;
      // The quantity rounded to the unit's two decimals.
      EXPECT_EQ(amounts, (own ? std::vector<double>{1.23, 0, 75.5, 0} : std::vector<double>{0, 1.23, 0, 75.5}))
          << kind.table << " " << key;
    }
  }
  // No file whose name begins with "rlp" may be left in the directory handed to
  // rl_journal_postings. The iterator does not go into subdirectories, so tables such as rl/rlpp.m
  // do not count.
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    EXPECT_NE(entry.path().filename().string().rfind("rlp", 0), 0u) << entry.path();
}

// A details table that is there but cannot be opened is not "nothing to
// post": nothing is posted, the answer is a failure and the log names the
// table; without the table there is nothing to post.
TEST(ResourcePostings, DetailsThatCannotBeOpenedAreNoneToPost) {
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "absent");
    fixture::RunCompany company(std::string(resource_company) + "table rljx.m\n" +
                                    resource_details("000000007     0001", "P2"),
                                "resource_postings_no_details");
    resource_page("000000007     ", 1, 10);
    if (damaged) {
      ASSERT_TRUE(fixture::damage_table(company.file("nl/rljx.m")));
    } else {
      ASSERT_TRUE(fixture::remove_table(company.file("nl/rljx.m")));
    }
    // The two cases differ only in the answer and the log: 0 for the table that cannot be opened,
    // -1 for the one that is absent. Neither writes a transaction.
    EXPECT_EQ(rl_journal_postings("000000007", company.path().c_str(), FileHandle(nljrn_file, 2)), damaged ? 0 : -1);
    EXPECT_TRUE(fixture::rows_of<rlta_rec>(company.file("rl/rlta.m")).empty());
    const std::string log = fixture::system_log_text();
    // Compared with `damaged` so that it works both ways: the message must be there for the
    // damaged table and must not be there for the absent one.
    EXPECT_EQ(log.find("rljx.m) cannot be opened") != std::string::npos, damaged) << log;
  }
}

// A page of the journal another user keeps held past the wait is a journal
// not read whole: nothing of it is posted and the run fails, whether the
// page held is the first or a later one. A held page of the next journal
// is not the journal's and is not waited on.
TEST(ResourcePostings, AJournalPageHeldElsewhereFailsThePostingWhole) {
  // Both pages have a detail that can be posted, so the outcome is either none or both. Holding
  // page "/001" must also undo what page 0 would have given; holding journal 000000008 leaves 2
  // posted.
  const struct { const char* held; int result; std::size_t posted; } cases[] = {
      {"000000007     ", 0, 0}, {"000000007 /001", 0, 0}, {"000000008     ", -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    fixture::RunCompany company(std::string(resource_company) + "table rljx.m\n" +
                                    resource_details("000000007     0001", "P2") +
                                    resource_details("000000007 /0010031", "P2"),
                                "resource_postings_held");
    resource_page("000000007     ", 1, 10);
    resource_page("000000007 /001", 1, 20);
    resource_page("000000008     ", 1, 30);
    // The file is closed here and opened again inside the callback, when the other process already
    // holds the page.
    FileClose(nljrn_file, 2);
    // Shortens the wait for a held row. The variable belongs to the whole process, so it is
    // removed again below.
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    // 1 is neither of the two answers, so a callback that returns early at its ASSERT cannot pass
    // for a result.
    int result = 1;
    fixture::while_row_held_elsewhere(company.file("nl/nljrn.m"), c.held, [&] {
      ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
      result = rl_journal_postings("000000007", company.path().c_str(), FileHandle(nljrn_file, 2));
    });
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(result, c.result) << fixture::system_log_text();
    EXPECT_EQ(fixture::rows_of<rlta_rec>(company.file("rl/rlta.m")).size(), c.posted);
  }
}

// Inside a caller's transaction the operator is not asked to wait for a
// held page: the run waits its bound and the journal is told once the
// transaction has ended.
TEST(ResourcePostings, AHeldPageInsideATransactionAsksNobody) {
  fixture::RunCompany company(std::string(resource_company) + "table rljx.m\n" +
                                  resource_details("000000007     0001", "P2"),
                              "resource_postings_held_inside", {}, "<ENTER>\n<ENTER>\n");
  resource_page("000000007     ", 1, 10);
  FileClose(nljrn_file, 2);
  // Without an operator present no question would be asked anyway, and the missing pop-up would
  // prove nothing. It is set back below for the tests that follow.
  set_run_attended(true);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int result = 1;
  std::string inside;
  fixture::while_row_held_elsewhere(company.file("nl/nljrn.m"), "000000007     ", [&] {
    ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
    ASSERT_EQ(dbi_beginx(), 0);
    result = rl_journal_postings("000000007", company.path().c_str(), FileHandle(nljrn_file, 2));
    // Captured while the transaction is still open; the message may appear only after dbi_abortx.
    inside = company.capture();
    dbi_abortx();
  });
  unsetenv("CYCLOR_LOCKWAIT");
  set_run_attended(false);
  EXPECT_EQ(result, 0) << fixture::system_log_text();
  EXPECT_EQ(inside.find("in use by another user"), std::string::npos) << inside;
  EXPECT_NE(company.capture().find("Journal 000000007 is in use by another user"), std::string::npos)
      << company.capture();
  EXPECT_TRUE(fixture::rows_of<rlta_rec>(company.file("rl/rlta.m")).empty());
}

TEST(ResourcePostings, DeletingTheDetailsOfALineOrOfAWholePage) {
  fixture::RunCompany company(std::string(resource_company) + "table rljx.m\n" +
                                  resource_details("000000007 /0010031", "P1") +
                                  resource_details("000000007 /0010032", "P1") +
                                  resource_details("000000007 /0020061", "P1") +
                                  resource_details("000000007     0001", "P1"),
                              "resource_details_delete");
  const auto keys = [&] {
    std::vector<std::string> found;
    for (const rljx_rec& row : fixture::rows_of<rljx_rec>(company.file("nl/rljx.m"))) found.push_back(row.key);
    return found;
  };
  EXPECT_EQ(rl_postings_delete("000000007     ", 0, 1), 1);
  EXPECT_EQ(keys(), (std::vector<std::string>{"000000007 /0010031", "000000007 /0010032", "000000007 /0020061"}));
  EXPECT_EQ(rl_postings_delete("000000007 /001", 1, 0), 1);
  EXPECT_EQ(keys(), (std::vector<std::string>{"000000007 /0020061"}));
  EXPECT_EQ(rl_postings_delete("000000007 /001", 1, 0), 1);  // nothing left to delete
}

// The good line comes first and the unknown type second, so the first line's posting has to be
// undone for the tables to be empty. The file stays, so that its lines are not lost.
TEST(ResourcePostings, AFailingLineLeavesNothingPostedAndKeepsTheFile) {
  fixture::RunCompany company(resource_company, "resource_postings_fail");
  const std::string file = company.file("resource.t");
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  for (const char* type : {"FITTER", "NOSUCH"}) {
    rl_posting_rec p{};
    std::snprintf(p.project, sizeof p.project, "P1");
    std::snprintf(p.expense_code, sizeof p.expense_code, "LAB");
    std::snprintf(p.period, sizeof p.period, "2505");
    std::snprintf(p.resource_type, sizeof p.resource_type, "%s", type);
    std::snprintf(p.resource, sizeof p.resource, "R1");
    p.quantity = 1;
    p.value = 10;
    ASSERT_EQ(write_rl_posting_line(out, &p), rl_posting_line_length + 1);
  }
  std::fclose(out);
  EXPECT_EQ(rl_post_file(file.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_TRUE(fixture::rows_of<rlta_rec>(company.file("rl/rlta.m")).empty());
  EXPECT_TRUE(resource_summary_rows(company, resource_summary_kinds()[0]).empty());
  // A successful posting would have left "YES" here.
  EXPECT_STREQ(SysKeyValue("RLTRANPOST", "10"), "NO");
  const std::string log = fixture::system_log_text();
  EXPECT_NE(log.find("Resource type NOSUCH is not on file"), std::string::npos) << log;
  EXPECT_NE(log.find(file), std::string::npos) << log;
}

// The posting switches are part of the postings: when they cannot be set
// (another user keeps the key held past the wait) nothing is posted, the
// switches keep their values and the file is kept.
TEST(ResourcePostings, SwitchesThatCannotBeSetLeaveNothingPosted) {
  // The file holds a single line that could be posted, so the held switch is the only reason for
  // the failure.
  fixture::RunCompany company(resource_company, "resource_postings_switches");
  const std::string file = company.file("resource.t");
  std::FILE* out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  rl_posting_rec p{};
  std::snprintf(p.project, sizeof p.project, "P1");
  std::snprintf(p.expense_code, sizeof p.expense_code, "LAB");
  std::snprintf(p.period, sizeof p.period, "2505");
  std::snprintf(p.resource_type, sizeof p.resource_type, "FITTER");
  std::snprintf(p.resource, sizeof p.resource, "R1");
  p.quantity = 1;
  p.value = 10;
  ASSERT_EQ(write_rl_posting_line(out, &p), rl_posting_line_length + 1);
  std::fclose(out);
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  int result = 1;
  // Only RLGLRECON is held. RLTRANPOST could be set, and must still read "NO" afterwards.
  fixture::while_row_held_elsewhere(company.file("sysdir.m"), "RLGLRECON", [&] { result = rl_post_file(file.c_str()); });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(result, 0) << fixture::system_log_text();
  EXPECT_TRUE(fixture::rows_of<rlta_rec>(company.file("rl/rlta.m")).empty());
  EXPECT_STREQ(SysKeyValue("RLTRANPOST", "10"), "NO");
  EXPECT_STREQ(SysKeyValue("RLGLRECON", "10"), "YES");
  EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace

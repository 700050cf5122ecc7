// The budget availability of nominal codes: budgets, commitments of each
// kind of table, and movements of the year that counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/budget_table.h"
#include "src/nominal/nominal_rows.h"
#include "src/purchasing/coding/budget_browse.h"
#include "src/purchasing/coding/code_picks.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/commitments/commitment_tables.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Checks what is budgeted, committed and moved on nominal codes, first through the calculating
// functions and then through the text of the browse window, and checks that look-ups put the
// picked codes into rows or a single field. Each test builds its own company from a table script,
// opens the coding context, and opens the budget sources from that context before asking for
// figures. Keystrokes are scripted before the window that consumes them opens. Sources and context
// are closed again at the end because the context is shared by the whole run.
constexpr const char* ledger = R"(
system POFILESDD "po/"
system PR_INSTAL "NO"
system NL_INSTAL "YES"
system NLCODESTR "4"
system NLCCSTR ""
system NLACSTR ""
system NLBUDCODE "BUD1"
system NLBUDNEXT "BUD2"
system NLYEAR "25"
system PLYEAR "26"
system PONLDEFCOM "X"
table ponlcode.m
table nlmast.m
table nlforc.m
table nlcohis.m
table nlpocom.m
)";

// The budget code fills the first 4 characters of the key and the nominal code the next 16, both
// padded, so the same nominal code can hold one budget for each budget code. The helper returns
// void because ASSERT_TRUE needs that; a failure leaves only the helper, not the calling test.
void write_budget(const char* budget_code, const char* code, double per_period, double further) {
  nlforc_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-4.4s%-16.16s", budget_code, code);
  for (double& budget : row.period_budgets) budget = per_period;
  row.further_budget = further;
  ASSERT_TRUE(FileWrite(nlforc_file, 2, &row, 0));
}

// Value and outstanding amount are separate arguments so that a test can tell which one is
// counted: 80 raised with 50 outstanding must give 50.
void write_history(const char* code, const char* order, int sequence, char type, double base_value,
                   double base_outstanding) {
  nlcohis_rec row{};
  // The sequence is right-aligned in 6 places at the end of the key, so the rows of one order sort
  // together with sequence 0 first. The commitment figures depend on which row comes first.
  std::snprintf(row.key1, sizeof row.key1, "%-16.16s%c%-14.14s%6d%6d", code, 'O', order, 1, sequence);
  row.type[0] = type;
  row.base_value = base_value;
  row.base_outstanding = base_outstanding;
  ASSERT_TRUE(FileWrite(nlcohis_file, 2, &row, 0));
}

nlmast_rec master_of(const char* code, double this_year, double next_year) {
  nlmast_rec row{};
  std::snprintf(row.code, sizeof row.code, "%-16.16s", code);
  for (int period = 0; period < 18; ++period) {
    // This year's 18 periods lie in amounts 5 to 22 and next year's in 42 to 59. Different values
    // for the two years show which was summed: with 1 and 2 the total is 18 or 36.
    row.amounts[5 + period] = this_year;
    row.amounts[42 + period] = next_year;
  }
  return row;
}

TEST(BudgetBrowse, TheFiguresOfACode) {
  fixture::RunCompany company(ledger, "po_budget_figures", {"DA0269"});
  po_nl_codes_open("", 1);
  write_budget("BUD1", "4000", 10, 20);   // 18 x 10 + 20
  write_budget("BUD2", "4000", 100, 0);
  // Commitment O1 raised 50 outstanding, later rows of its history skipped;
  // O2 a received row first: nothing of it counts.
  write_history("4000", "O1", 0, 'C', 80, 50);
  // This row follows the commitment row of O1, so neither its 30 nor its outstanding 0 alters the
  // 50 already found.
  write_history("4000", "O1", 1, 'G', 30, 0);
  write_history("4000", "O2", 0, 'G', 10, 0);
  // The 10 outstanding here must stay out of the total, because the first row of O2 is of type G;
  // counted, it would make 60 of the expected 50.
  write_history("4000", "O2", 1, 'C', 10, 10);
  write_history("5000", "O3", 0, 'C', 7, 7);
  po_budget_sources sources;
  ASSERT_TRUE(po_budget_sources_open(po_nl_context_of_run().codes, &sources));
  EXPECT_DOUBLE_EQ(po_code_budget(sources, "4000"), 200);
  EXPECT_DOUBLE_EQ(po_code_commitments(sources, "4000"), 50);
  const nlmast_rec master = master_of("4000", 1, 2);
  // Without "DA0585" this year's amounts count: 18 periods of 1, although "PLYEAR" is already 26.
  EXPECT_DOUBLE_EQ(po_code_movements(sources, &master), 18);
  // Without a budget row: budget 0, nothing available.
  EXPECT_DOUBLE_EQ(po_code_budget(sources, "5000"), 0);
  EXPECT_DOUBLE_EQ(po_code_commitments(sources, "5000"), 7);
  po_budget_sources_close(&sources);
  // The window: complete codes taking direct postings, their figures and
  // what is left; 5000 has no budget, so less than nothing.
  for (const char* code : {"4000", "5000", "40"}) {
    // "NLCODESTR" asks for 4 characters, so "40" is stored like the others but must not be listed.
    nlmast_rec row = master_of(code, 1, 2);
    row.posting_type[0] = 'Y';
    ASSERT_TRUE(FileWrite(nlmast_file, 2, &row, 0));
  }
  // The cursor starts on 4000; one step down and F9 pick 5000, which comes back padded to 16
  // characters.
  company.script("<DOWN>\n<F9>\n");
  char code[17] = "";
  EXPECT_EQ(po_budget_browse(&po_nl_context_of_run().codes, code), 9);
  EXPECT_STREQ(code, "5000            ");
  const std::string shown = company.capture();
  EXPECT_NE(shown.find("4000                         200.00000                        50.00000"),
            std::string::npos);
  EXPECT_NE(shown.find("5000                           0.00000                         7.00000"),
            std::string::npos);
  EXPECT_EQ(shown.find("| 40 "), std::string::npos);  // not a complete code
  po_nl_codes_close();
}

// A budget or commitment row that cannot be read is no budget of 0 and no
// commitment left out: the window shows the failure in those columns.
TEST(BudgetBrowse, AnUnreadableRowShowsTheFailureNotAFigure) {
  fixture::RunCompany company(ledger, "po_budget_unreadable", {"DA0269"});
  write_budget("BUD1", "4000", 10, 20);
  write_history("5000", "O3", 0, 'C', 7, 7);
  for (const char* code : {"4000", "5000", "6000"}) {
    nlmast_rec row = master_of(code, 0, 0);
    row.posting_type[0] = 'Y';
    ASSERT_TRUE(FileWrite(nlmast_file, 2, &row, 0));
  }
  // The files are closed before their rows are damaged on disk, so that the later reads meet the
  // damaged rows through a fresh open.
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(company.path() + "/nl/nlforc.m"), 1);
  ASSERT_EQ(fixture::damage_rows(company.path() + "/nl/nlcohis.m"), 1);
  po_nl_codes_open("", 1);
  po_budget_sources sources;
  ASSERT_TRUE(po_budget_sources_open(po_nl_context_of_run().codes, &sources));
  struct {
    // 4000 has no commitment history, yet its commitments are expected to be unreadable: the next
    // history row in key order, that of 5000, is the damaged one. 6000 sorts after both damaged
    // rows and keeps true zeros.
    const char* code;
    bool budget_unreadable, commitments_unreadable;
  } cases[] = {{"4000", true, true}, {"5000", false, true}, {"6000", false, false}};
  for (const auto& c : cases) {
    bool budget_unreadable = false, commitments_unreadable = false;
    po_code_budget(sources, c.code, &budget_unreadable);
    po_code_commitments(sources, c.code, &commitments_unreadable);
    EXPECT_EQ(budget_unreadable, c.budget_unreadable) << c.code;
    EXPECT_EQ(commitments_unreadable, c.commitments_unreadable) << c.code;
  }
  po_budget_sources_close(&sources);
  company.script("<F1>\n");
  char code[17] = "";
  po_budget_browse(&po_nl_context_of_run().codes, code);
  const std::string shown = company.capture();
  EXPECT_EQ(shown.find("4000                           0.00000"), std::string::npos);
  // The budget of 5000 really is 0, so only the second zero would be wrong here.
  EXPECT_EQ(shown.find("5000                           0.00000                         0.00000"), std::string::npos);
  EXPECT_NE(shown.find("6000                           0.00000                         0.00000"), std::string::npos);
  EXPECT_NE(shown.find("4000                        unreadable                      unreadable"), std::string::npos)
      << shown;
  po_nl_codes_close();
}

TEST(BudgetBrowse, NextYearAndTheChoiceOfCommitments) {
  fixture::RunCompany company(ledger, "po_budget_next_year", {"DA0269", "DA0585"}, "<ENTER>\n<ENTER>\n");
  po_nl_codes_open("", 1);
  write_budget("BUD2", "4000", 100, 0);
  po_budget_sources sources;
  // "PONLDEFCOM" names no table.
  EXPECT_FALSE(po_budget_sources_open(po_nl_context_of_run().codes, &sources));
  // With the sources refused, the window gives up with 1 instead of 9, the answer after a pick.
  char code[17] = "4000";
  EXPECT_EQ(po_budget_browse(&po_nl_context_of_run().codes, code), 1);
  // Once the key names a kind of commitment table, the same open succeeds, and next year's figures
  // follow: 18 x 100 from "BUD2", and 18 x 2 of movements.
  SysKeySet("PONLDEFCOM", "C");
  ASSERT_TRUE(po_budget_sources_open(po_nl_context_of_run().codes, &sources));
  EXPECT_DOUBLE_EQ(po_code_budget(sources, "4000"), 1800);
  const nlmast_rec master = master_of("4000", 1, 2);
  EXPECT_DOUBLE_EQ(po_code_movements(sources, &master), 36);
  po_budget_sources_close(&sources);
  po_nl_codes_close();
}

// A budget table that cannot be read says nothing about next year's budget
// code: it stays, with no word that the key is wrong, and the budget column
// shows the failure rather than this year's figures.
TEST(BudgetBrowse, AnUnreadableBudgetTableKeepsNextYearsCode) {
  fixture::RunCompany company(ledger, "po_budget_next_unreadable", {"DA0269", "DA0585"}, "<ENTER>\n");
  SysKeySet("PONLDEFCOM", "C");
  write_budget("BUD1", "4000", 10, 0);
  write_budget("BUD2", "4000", 100, 0);
  FileCloseAll();
  // Both budget rows are damaged, so neither year's budget could supply a figure.
  ASSERT_EQ(fixture::damage_rows(company.path() + "/nl/nlforc.m"), 2);
  po_nl_codes_open("", 1);
  po_budget_sources sources;
  ASSERT_TRUE(po_budget_sources_open(po_nl_context_of_run().codes, &sources));
  // "DA0585" selects next year's code, and it must survive the failed read.
  EXPECT_STREQ(sources.budget_code, "BUD2");
  bool unreadable = false;
  po_code_budget(sources, "4000", &unreadable);
  EXPECT_TRUE(unreadable);
  po_budget_sources_close(&sources);
  EXPECT_EQ(company.capture().find("NLBUDNEXT"), std::string::npos) << company.capture();
  po_nl_codes_close();
}

// Codes taking direct postings for the look-ups.
constexpr const char* accounts = R"(
system POFILESDD "po/"
system PR_INSTAL "NO"
system NL_INSTAL "YES"
system NLCODESTR "4"
system NLCCSTR ""
system NLACSTR ""
table ponlcode.m
table nlcode.m
table nlmast.m
row
code "4000"
posting_type "Y"
row
code "5000"
posting_type "Y"
row
code "6000"
posting_type "Y"
row
code "7000"
posting_type "Y"
)";

// One script serves two look-ups in turn. The keys up to the second F9 tag 4000, 5000 and 6000 for
// the rows; the remaining F9, DOWN, F9 belong to the single field, so the two calls must keep
// their order.
TEST(CodePicks, TaggedPostingCodesFillTheFollowingRows) {
  // The posting-code look-up (first choice), three codes tagged.
  fixture::RunCompany company(accounts, "po_code_picks", std::vector<std::string>{},
                              "<F9>\n<F5>\n<DOWN>\n<F5>\n<DOWN>\n<F5>\n<F9>\n<F9>\n<DOWN>\n<F9>\n");
  ScopedApp app("po", "line_nl_code");
  po_nl_codes_open("", 1);
  po_nl_screen_of_run() = po_nl_screen{5, 2, 2, 0};
  po_nl_row rows[5] = {};
  for (int n = 0; n < 5; ++n) {
    // The rows form a list linked both ways, with null at either end.
    rows[n].next = n < 4 ? &rows[n + 1] : nullptr;
    rows[n].previous = n > 0 ? &rows[n - 1] : nullptr;
  }
  // A code already in the last row shows where filling stops: three tags from row 2 on reach row 4
  // and leave 9000 alone.
  std::snprintf(rows[4].nominal_code, sizeof rows[4].nominal_code, "9000");
  po_nl_rows_pick(rows, 2);
  std::vector<std::string> codes;
  for (const po_nl_row& row : rows) codes.push_back(row.nominal_code);
  EXPECT_EQ(codes, (std::vector<std::string>{"", "4000", "5000", "6000", "9000"}));
  // One code field: the code under the cursor after moving down once.
  char code[17] = "";
  po_posting_code_pick(code);
  EXPECT_STREQ(code, "5000");
  // The F9 that ended the look-up must not remain as a key for the calling screen to act on.
  EXPECT_EQ(*Getgotkey(), 0);
  EXPECT_NE(company.capture().find("Nominal short codes"), std::string::npos);
  po_nl_codes_close();
}

}  // namespace

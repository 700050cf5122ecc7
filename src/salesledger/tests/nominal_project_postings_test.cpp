// A nominal journal's project lines passed on to the project ledger.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/file_open.h"
#include "src/nominal/journals/journal_extension.h"
#include "src/salesledger/journal_projects/journal_project_rows.h"
#include "src/assets/projects/project_rows.h"
#include "src/common/browses/project_browse.h"
#include "src/salesledger/journal_projects/nominal_project_postings.h"
#include "src/salesledger/journal_projects/project_descriptions.h"
#include "src/salesledger/tables/project_transaction_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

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

struct journal_projects_line {
  int slot;
  const char* code;
  double amount, vat;
  const char* project;
  bool vat_line;
};

// Writes a page of the journal with its lines and their project codes.
void journal_projects_page(const char* key, char indicator, const std::vector<journal_projects_line>& lines) {
  nljrn_rec page{};
  nljrn_ext_rec ext{};
  prjx_rec codes{};
  std::snprintf(page.key, sizeof page.key, "%s", key);
  std::memcpy(page.header_50 + 4, "05", 2);
  page.journal_code[0] = indicator;
  std::snprintf(page.journal_date, sizeof page.journal_date, "15/05/25");
  std::snprintf(page.trailer_text, sizeof page.trailer_text, "DOCREF");
  int last = 0;
  for (const journal_projects_line& l : lines) {
    std::snprintf(page.line_account[l.slot], sizeof page.line_account[l.slot], "%s", l.code);
    std::snprintf(page.line_description[l.slot], sizeof page.line_description[l.slot], "Line %d", l.slot);
    page.line_base_amount[l.slot] = l.amount;
    page.line_value[l.slot] = l.vat;
    if (*l.project) {
      std::snprintf(codes.project[l.slot], sizeof codes.project[l.slot], "%s", l.project);
      std::snprintf(codes.expense[l.slot], sizeof codes.expense[l.slot], "LAB");
    }
    if (l.vat_line) ext.gorv[l.slot][0] = 'V';
    last = std::max(last, l.slot);
  }
  char count[8];
  std::snprintf(count, sizeof count, "%4d", last);
  std::memcpy(page.header_71 + 17, count, 4);
  ASSERT_GE(FileOpen(nljrn_file, 2, 0), 0);
  ASSERT_GE(nljrn_AWritex(FileHandle(nljrn_file, 2), &page, &ext), 0) << dbi_error_text();
  std::memcpy(codes.key, key, 14);
  ASSERT_EQ(journal_ext_save(&codes), 1);
}

struct journal_projects_posted {
  std::string nominal_code, period;
  double value;
};

std::vector<journal_projects_posted> journal_projects_transactions(const fixture::RunCompany& company) {
  std::vector<journal_projects_posted> posted;
  for (const prtr_rec& row : fixture::rows_of<prtr_rec>(company.file("pr/prtr.m")))
    posted.push_back({trimmed_right(row.nominal_code), std::string(row.key1 + 50, 6), row.value});
  return posted;
}

bool journal_projects_file_left(const fixture::RunCompany& company) {
  for (const auto& entry : std::filesystem::directory_iterator(company.path()))
    if (entry.path().filename().string().rfind("prp", 0) == 0) return true;
  return false;
}

TEST(NominalProjectPostings, VatLinesDeletedLinesAndLinesWithoutCodesPostNothing) {
  for (const bool vat_lines : {true, false}) {
    fixture::RunCompany company(std::string(journal_projects_company) +
                                    "system NLVATLINES \"" + (vat_lines ? "YES" : "NO") + "\"\n",
                                vat_lines ? "nl_projects_vat" : "nl_projects_plain");
    journal_projects_page("000000001     ", ' ',
                          {{1, "4000-100", 120, 20, "P1", false},
                           {2, "2200", 20, 0, "P1", true},
                           {3, "5000", 70, 0, "", false}});
    journal_projects_page("000000001 /001", ' ', {{1, "DELETE", 99, 0, "P1", false}, {2, "6000", -30, 0, "P2", false}});
    const int handle = FileHandle(nljrn_file, 2);
    EXPECT_EQ(nl_project_postings("000000001 ", company.path().c_str(), "04", "25", handle, 0), -1);
    std::vector<journal_projects_posted> posted = journal_projects_transactions(company);
    std::vector<std::string> codes;
    for (const auto& p : posted) codes.push_back(p.nominal_code + "=" + std::to_string(static_cast<int>(p.value)));
    std::sort(codes.begin(), codes.end());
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
  EXPECT_EQ(nl_project_postings("000000003 ", company.path().c_str(), "05", "25", handle, 0), -1);
  EXPECT_TRUE(journal_projects_transactions(company).empty());
  EXPECT_FALSE(journal_projects_file_left(company));
  EXPECT_EQ(nl_project_postings("000000002 ", company.path().c_str(), "05", "25", handle, 0), -1);
  const std::vector<journal_projects_posted> posted = journal_projects_transactions(company);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].period, "202500");
}

}  // namespace

namespace {

TEST(ProjectDescriptions, ShownWhenOnFileBlankedWhenNot) {
  fixture::RunCompany company(journal_projects_company, "project_descriptions");
  prpj_rec project{};
  std::snprintf(project.description, sizeof project.description, "left over");
  EXPECT_EQ(show_project_desc(&project, "NONE", 1, 0), 0);
  EXPECT_STREQ(project.description, "");
  EXPECT_EQ(show_project_desc(&project, "P1", 1, 1), 1);
  prer_rec expense{};
  EXPECT_EQ(show_expense_desc(&expense, "LAB", 0, 1), 1);
  EXPECT_EQ(show_expense_desc(&expense, "NONE", 0, 1), 0);
}

}  // namespace

// Removing the project commitments of a purchase order or of one of its
// lines: the rows go, the summaries of raised rows are taken back, and the
// project-BOM link's committed amount with DA0552.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/assets/projects/pb_order_amounts.h"
#include "src/assets/projects/pbldet_table.h"
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/projects/project_commitment_removal.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/tables/projects/project_tables.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* project_commitment_removal_company_text = R"(
system PBFILESDD "pb/"
table prer.m
row
  code "MAT"
table prpj.m
row
  code "P1"
table prsj.m
table prsg.m
table prst.m
table prse.m
table prco.m
table prcog.m
table prsjg.m
table prsgg.m
table prstg.m
table prseg.m
table pborder.m
row
  link_key "LINK00001001"
  reference "PO1"
  type "P"
  line "   1"
table pbldet.m
row
  link_key "LINK00001001"
  committed_amount 100.0
)";

// A row as raised or posted, with the summaries of a raised one; in the
// gross table when gross.
void write_row(const char* document, const char* line, int sequence, const char* type, double base,
               bool gross = false) {
  prco_record record{};
  prco_rec& row = record.row;
  std::snprintf(row.key1, sizeof row.key1, "%-20.20s%-20.20s%-6.6s2%-10.10s%-4.4s%6d", "P1", "MAT", "202603",
                document, line, sequence);
  // Key 3 starts with the document and line, the same 14 characters that
  // delete_line_project_commitments is given.
  std::snprintf(row.key3, sizeof row.key3, "%-10.10s%-4.4s%6d", document, line, sequence);
  std::snprintf(row.type, sizeof row.type, "%s", type);
  row.base_value = base;
  // A failed assertion leaves only this helper; the calling test goes on and is still marked as
  // failed.
  ASSERT_TRUE(gross ? prcog_write(&record, 2, 0) : prco_write(&record, 2, 0));
  // Only "C" rows are added to the summaries, so a removal that took back a "G" or "A" row would
  // leave the totals wrong.
  if (type[0] == 'C') update_project_summaries("P1", "MAT", "202603", 1, base, gross);
}

// Gives key 3 of each row in file order, which lets a test compare documents, lines and sequences
// at once.
std::vector<std::string> rows_left(const fixture::RunCompany& company, const char* table = "pr/prco.m") {
  std::vector<std::string> keys;
  for (const prco_rec& row : fixture::rows_of<prco_rec>(company.file(table)))
    keys.push_back(std::string(row.key3));
  return keys;
}

// The third amount is where the period 202603 used by write_row lands. With no summary row the
// result is -1, so that a missing row is not mistaken for a total of zero.
double project_amount(const fixture::RunCompany& company) {
  const auto rows = fixture::rows_of<prsj_rec>(company.file("pr/prsj.m"));
  return rows.empty() ? -1 : rows[0].amounts[2];
}

TEST(ProjectCommitmentRemoval, ALineAndThenTheOrder) {
  fixture::RunCompany company(project_commitment_removal_company_text, "po_project_removal", std::vector<std::string>{"DA0552"});
  write_row("PO1", "   1", 1, "C", 60);
  write_row("PO1", "   1", 2, "G", -20);
  write_row("PO1", "   2", 1, "C", 40);
  write_row("PO2", "   1", 1, "C", 5);
  EXPECT_DOUBLE_EQ(project_amount(company), 105);
  // The order number is filled up to 10 characters and the line right-aligned in 4, as in key 3.
  delete_line_project_commitments("PO1          2");
  EXPECT_EQ(rows_left(company), (std::vector<std::string>{"PO1          1     1", "PO1          1     2",
                                                          "PO2          1     1"}));
  EXPECT_DOUBLE_EQ(project_amount(company), 65);
  // The zeroed header needs only its first 10 characters, the order number; the limit of 11 leaves
  // room for the terminator.
  char header[order_header_size] = {};
  std::snprintf(header, 11, "%-10.10s", "PO1");
  char tagged[tagged_header_size];
  tag_document('O', header, sizeof header, tagged);
  delete_document_project_commitments(tagged);
  EXPECT_EQ(rows_left(company), (std::vector<std::string>{"PO2          1     1"}));
  EXPECT_DOUBLE_EQ(project_amount(company), 5);  // the "G" row left the summaries alone
  // The link of PO1 line 1 lost the raised row's base value; line 2 has no link.
  const auto details = fixture::rows_of<pbldet_rec>(company.file("pb/pbldet.m"));
  // Asserted before the first row is read, as an empty result would be indexed out of range.
  ASSERT_EQ(details.size(), 1u);
  // 100 less the 60 of the raised row is 40; had the "G" row been counted too, it would be 60.
  EXPECT_DOUBLE_EQ(details[0].committed_amount, 40);
  EXPECT_EQ(pb_commit_order_amount("PO1          2", 10), 0);
}

// Removes the whole of PO1 in one call, all lines together, by its tagged order header.
void delete_order_po1() {
  char header[order_header_size] = {};
  std::snprintf(header, 11, "%-10.10s", "PO1");
  char tagged[tagged_header_size];
  tag_document('O', header, sizeof header, tagged);
  delete_document_project_commitments(tagged);
}

TEST(ProjectCommitmentRemoval, EachKeptTableLosesAllTheDocumentsRows) {
  fixture::RunCompany company(std::string(project_commitment_removal_company_text) + "system NLCOMMCURR \"YES\"\nsystem NLCOMMGRS \"YES\"\n",
                              "po_project_removal_both", std::vector<std::string>{"DA0585"});
  write_row("PO1", "   1", 1, "C", 60, true);
  write_row("PO1", "   1", 2, "A", -10, true);
  write_row("PO1", "   1", 1, "C", 60);
  write_row("PO1", "   1", 2, "A", -10);
  write_row("PO1", "   2", 1, "C", 40);  // raised while only the currency table was kept
  delete_order_po1();
  EXPECT_TRUE(rows_left(company, "pr/prcog.m").empty());
  EXPECT_TRUE(rows_left(company).empty());
  // 60 + 40 were added and both are taken back. Taking back the "A" row of -10 as well would leave
  // 10.
  EXPECT_DOUBLE_EQ(project_amount(company), 0);
  const auto gross_summary = fixture::rows_of<prsj_rec>(company.file("pr/prsjg.m"));
  // The summary row itself stays, with its amount back at zero.
  ASSERT_EQ(gross_summary.size(), 1u);
  EXPECT_DOUBLE_EQ(gross_summary[0].amounts[2], 0);
}

// The removal is all or nothing: when one row cannot be locked, the rows already deleted and the
// summaries already changed come back.
TEST(ProjectCommitmentRemoval, ARowHeldByAnotherUserKeepsThemAll) {
  fixture::RunCompany company(project_commitment_removal_company_text, "po_project_removal_held");
  write_row("PO1", "   1", 1, "C", 60);
  write_row("PO1", "   2", 1, "C", 40);
  // Taken before anything is removed, to compare with what is left at the end.
  const std::vector<std::string> written = rows_left(company);
  // Line 1's row goes before line 2's, held, is met.
  char held[121];
  std::snprintf(held, sizeof held, "%-20.20s%-20.20s%-6.6s2%-10.10s%-4.4s%6d", "P1", "MAT", "202603", "PO1", "   2", 1);
  // Keeps the wait for the held row short. It is set for the whole process, hence the unsetenv
  // afterwards.
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.file("pr/prco.m"), held, [&] {
    commitment_document document("removing the project commitments of PO1");
    delete_order_po1();
    // The deletion runs inside the document, and its end reports false because a row was held; the
    // rows must then be as they were.
    EXPECT_FALSE(document.end());
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(rows_left(company), written);
  EXPECT_DOUBLE_EQ(project_amount(company), 100);
}

}  // namespace

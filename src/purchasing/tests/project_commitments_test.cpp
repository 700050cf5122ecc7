// The project commitment rows of a coding line: its project link, the next
// sequence, the other keys and the descriptive fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/purchasing/commitments/projects/project_commitments.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/tables/projects/project_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Both commitment tables start empty, so the first sequence in either is 1 until a test writes a
// row.
constexpr const char* company_text = R"(
system POFILESDD "po/"
table ponlext.m
table prco.m
table prcog.m
)";

// Project links as the coding screen writes them.
void write_link(const char* key, const char* project, const char* exprev) {
  ponlext_rec row{};
  // The key of 29 characters runs on from type into reference, so the limit is the size of both
  // together. This relies on the two fields standing next to each other in the row.
  std::snprintf(row.type, sizeof row.type + sizeof row.reference, "%-29.29s", key);
  std::snprintf(row.project, sizeof row.project, "%s", project);
  std::snprintf(row.exprev, sizeof row.exprev, "%s", exprev);
  ASSERT_TRUE(FileWrite(ponlext_file, 2, &row, 0));
}

void write_links() {
  // The key is "O", then the document and line filled up to 22 characters, then the coding
  // sequence of 6. coding builds its key the same way, which is how a coding line finds its link.
  write_link("OPO00000001   1        000000", "P3", "MAT-01");
  // A link with a project but no expense, for the case that counts as not linked.
  write_link("OPO00000001   1        000001", "P3", "");
  write_link("OPO00000001   2        000000", "P3", "MAT-01");
}

ponlcode_rec coding(const char* line, const char* sequence) {
  ponlcode_rec row{};
  // Writes the whole key in one go across the fields that begin at type; the limit allows for the
  // terminator, which lands in the byte after the key.
  std::snprintf(row.type, ponlcode_key_length + 1, "O%-22.22s%-6.6s", line, sequence);
  std::snprintf(row.nominal_code, sizeof row.nominal_code, "4000-100");
  return row;
}

TEST(ProjectCommitments, TheProjectLinkOfACodingLine) {
  fixture::RunCompany company(company_text, "po_coding_project");
  write_links();
  ponlext_rec link{};
  const ponlcode_rec linked = coding("PO00000001   1", "000000");
  const ponlcode_rec no_expense = coding("PO00000001   1", "000001");
  const ponlcode_rec no_link = coding("PO00000001   3", "000000");
  // The result is 1 only for a link with both project and expense; a link without an expense and a
  // missing link both give 0.
  EXPECT_EQ(coding_line_project(&linked, &link), 1);
  EXPECT_STREQ(link.exprev, "MAT-01");
  EXPECT_EQ(coding_line_project(&no_expense, &link), 0);
  EXPECT_EQ(coding_line_project(&no_link, &link), 0);
}

TEST(ProjectCommitments, SequencesAndKeys) {
  fixture::RunCompany company(company_text, "po_project_keys");
  write_links();
  // This row takes sequence 1 in the currency table alone, so the two tables give different next
  // sequences below.
  prco_record raised{};
  std::snprintf(raised.row.key1, sizeof raised.row.key1, "%s",
                "P3                  MAT-01              2026032PO00000001   1     1");
  ASSERT_TRUE(prco_write(&raised, 2, 0));
  ponlext_rec link{};
  const ponlcode_rec first = coding("PO00000001   1", "000000");
  ASSERT_EQ(coding_line_project(&first, &link), 1);
  prco_rec currency{}, gross{};
  // 'C' fills the currency row, and as sequence 1 is taken it gets 2.
  next_project_commitment_key('O', &first, &link, &currency, "202603", &gross, 'C');
  EXPECT_EQ(std::string(currency.key1), "P3                  MAT-01              2026032PO00000001   1     2");
  // 'G' fills the gross row from the gross table's own sequences. That table is empty, so the
  // result is 1 although the currency table is already at 2.
  next_project_commitment_key('O', &first, &link, &currency, "202603", &gross, 'G');
  EXPECT_EQ(std::string(gross.key1), "P3                  MAT-01              2026032PO00000001   1     1");
  const ponlcode_rec other_line = coding("PO00000001   2", "000000");
  next_project_commitment_key('R', &other_line, &link, &currency, "202603", nullptr, 'C');
  EXPECT_EQ(std::string(currency.key1), "P3                  MAT-01              2026031PO00000001   2     1");
  // Keys 2 to 4 of an order line raised from requisition RQ1 line 7.
  next_project_commitment_key('O', &first, &link, &currency, "202603", nullptr, 'C');
  char requisition_link[38] = {};
  // The order line in 14 characters, a blank, then the requisition line in 14, which makes the 29
  // copied.
  std::memcpy(requisition_link, "PO00000001   1 RQ1          7", 29);
  // Keys 2 to 4 take their sequence from key 1, so next_project_commitment_key has to come first.
  // Key 4 gets the requisition line out of the link.
  set_project_commitment_keys(&currency, &link, nullptr, requisition_link, "202603", nullptr);
  EXPECT_EQ(std::string(currency.key2), "MAT-01              P3                  2026032PO00000001   1     2");
  EXPECT_EQ(std::string(currency.key3), "PO00000001   1     2");
  EXPECT_EQ(std::string(currency.key4), "RQ1          7     2");
  // A requisition line is its own requisition line.
  char tagged_line[tagged_line_size] = {};
  char line[requisition_line_size] = {};
  std::memcpy(line, "RQ2          3", 14);
  tag_document('R', line, sizeof line, tagged_line);
  // With no requisition link, key 4 comes from the tagged line itself; keys 1 to 3 are not looked
  // at here.
  set_project_commitment_keys_gross(&currency, &link, tagged_line, nullptr, "202603", nullptr);
  EXPECT_EQ(std::string(currency.key4), "RQ2          3     2");
}

TEST(ProjectCommitments, DescriptiveFieldsOfARaisedRow) {
  fixture::RunCompany company(company_text, "po_project_fields");
  char header[order_header_size] = {};
  std::memcpy(header + 254, "USD", 3);
  const double rate = 1.25;
  // Copied byte by byte because offset 262 of a char buffer is not aligned for a double.
  std::memcpy(header + 262, &rate, sizeof rate);
  header[328] = 'n';
  char line[order_line_size] = {};
  std::memcpy(line + 78, "Steel bar", 9);
  char tagged_header[tagged_header_size], tagged_line[tagged_line_size];
  tag_document('O', header, sizeof header, tagged_header);
  tag_document('O', line, sizeof line, tagged_line);
  const ponlcode_rec first = coding("PO00000001   1", "000000");
  prco_rec row{};
  // Posting type 1 gives a "C" row. The period "9903" splits into year 99 and period 03, and the
  // year then moves on to 00.
  init_project_commitment(1, tagged_header, tagged_line, &first, &row, "9903");
  EXPECT_STREQ(row.type, "C");
  EXPECT_STREQ(row.source, "PO");
  EXPECT_STREQ(row.nominal_code, "4000-100");
  EXPECT_STREQ(row.period, "03");
  EXPECT_STREQ(row.year, "00");  // moved on a year, round the century
  EXPECT_STREQ(row.description, "Steel bar");
  EXPECT_STREQ(row.currency, "USD");
  EXPECT_DOUBLE_EQ(row.rate, 1.25);
  EXPECT_GT(row.date, 0);
  // Other posting types keep the year; no currency means rate 1.
  std::memset(tagged_header + 1 + 254, 0, 3);
  init_project_commitment_gross(3, tagged_header, tagged_line, &first, &row, "2603");
  EXPECT_STREQ(row.type, "A");
  EXPECT_STREQ(row.year, "26");
  EXPECT_DOUBLE_EQ(row.rate, 1);
  // Type 7 gives "R", as type 3 gave "A" above. The same row is used throughout, so each call must
  // overwrite the type left by the one before.
  init_project_commitment(7, tagged_header, tagged_line, &first, &row, "2603");
  EXPECT_STREQ(row.type, "R");
}

}  // namespace

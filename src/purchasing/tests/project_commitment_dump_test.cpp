// The readable dump of the project commitment rows into "prcom.out".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "src/purchasing/commitments/projects/project_commitment_dump.h"
#include "src/purchasing/commitments/projects/project_commitment_table.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"
#include "tools/run_company.h"

namespace {

// Compared as the whole dump when there are no rows and as its start when there is one, so it must
// match to the last tab and newline.
constexpr const char* title = "\n\t\tPROJECT COMMITMENTS RECORDS :-\n\n";

// Reads the dump back from the company's own directory, so call it after dump_project_commitments
// has returned.
std::string dump_text(const fixture::RunCompany& company) { return fixture::read_file(company.file("prcom.out")); }

TEST(ProjectCommitmentDump, AnEmptyTableGivesTheTitleOnly) {
  fixture::RunCompany company("table prco.m\ntable prcog.m\n", "po_prcom_empty", {}, "<ENTER>\n");
  prco_record gross{};
  std::snprintf(gross.row.key1, sizeof gross.row.key1, "%-20.20s", "PG");
  // Asserted, since without this row the test could not tell whether the gross table is left out.
  ASSERT_TRUE(prcog_write(&gross, 2, 0));  // the gross table is never dumped
  EXPECT_EQ(dump_project_commitments(), 0);
  // Compares the whole file, so a single extra line for the gross row would fail it.
  EXPECT_EQ(dump_text(company), title);
  // The closing message is given even when no row was written.
  EXPECT_NE(company.capture().find("Write to audit finished !!"), std::string::npos);
}

TEST(ProjectCommitmentDump, OneBlockPerRow) {
  fixture::RunCompany company("table prco.m\ntable prcog.m\n", "po_prcom_row", {}, "<ENTER>\n");
  prco_record record{};
  prco_key_fields fields{};
  // The parts are given without padding, except the line and sequence, which are set right-aligned
  // in 4 and 6 characters. The dump shows the project and expense filled up to 20, and kind "2" as
  // ORDER.
  std::snprintf(fields.project, sizeof fields.project, "P3");
  std::snprintf(fields.expense, sizeof fields.expense, "MAT-01");
  std::snprintf(fields.period_key, sizeof fields.period_key, "202603");
  std::snprintf(fields.kind, sizeof fields.kind, "2");
  std::snprintf(fields.document, sizeof fields.document, "PO00000001");
  std::snprintf(fields.line, sizeof fields.line, "   1");
  std::snprintf(fields.sequence, sizeof fields.sequence, "     1");
  prco_key1_pack(record.row.key1, &fields);
  // Key 2 starts with the expense, so the two parts change places before the same fields are
  // packed again. Swapping arrays this way compiles only while both have the same length.
  std::swap(fields.project, fields.expense);
  prco_key2_pack(record.row.key2, &fields);
  std::snprintf(record.row.type, sizeof record.row.type, "C");
  record.row.rate = 1;
  // The outstanding base value is left at zero by the initialiser, and the dump is expected to
  // print it as 0.000000 and not leave it out.
  record.row.value = 12.5;
  ASSERT_TRUE(prco_write(&record, 2, 0));
  EXPECT_EQ(dump_project_commitments(), 0);
  const std::string text = dump_text(company);
  // Covers the title, the rule of 80 dashes and both keys, where order and spacing are fixed; the
  // fields after them are looked for one by one.
  const std::string expected_start = std::string(title) + std::string(80, '-') + "\n" + "KEY 1   :- \n\n" +
                                     "PROJECT :- |P3                  |\n" + "EXPENSE :- |MAT-01              |\n" +
                                     "PERIOD  :- |202603|\n" + "TYPE    :- ORDER\n" + "REQ/ORDER :-|PO00000001|\n" +
                                     "LINE NO   :-|   1|\n" + "SEQ  NO   :-|     1|\n\n\n" + "KEY 2   :-  \n\n" +
                                     "EXPENSE :- |MAT-01              |-\n" + "PROJECT :- |P3                  |-\n";
  // substr stops at the end of a shorter text, so a cut-off dump fails the comparison and does not
  // throw.
  EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
  // The date was never set, so it is expected as an empty pair of bars.
  for (const char* line : {"TRANS TYPE  :- |C|\n", "TRANSDATE :- ||\n", "EXCHANGE RATE        :- 1.000000\n",
                           "TRANSCTION VALUE     :- 12.500000\n", "BASE O/S VALUE       :- 0.000000\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("PG"), std::string::npos);
}

// A dump file that cannot be opened ends the run as failed, not as done.
TEST(ProjectCommitmentDump, AFileThatCannotBeOpenedEndsTheRunFailed) {
  // A directory standing at the path of "prcom.out" makes opening it for writing fail, whatever
  // rights the user running the test has. The exit happens in the child of EXPECT_EXIT, where
  // status 1 is checked.
  EXPECT_EXIT(
      {
        fixture::RunCompany company("table prco.m\n", "po_prcom_unopened", {}, "<ENTER>\n");
        std::filesystem::create_directories(company.file("prcom.out"));
        dump_project_commitments();
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace

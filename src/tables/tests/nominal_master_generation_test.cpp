// Nominal master rows made from a cost centre and an account, up the code's
// summary codes, with their audit rows.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "src/nominal/master_audit.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/nominal_master_generation.h"
#include "tools/test_rows.h"

namespace {

// The account ABC-DE has its fields filled while its summary account ABC has just a description,
// so a row shows which account it was made from. The text ends without nlmast.m, because each test
// adds that table with the rows it needs.
const std::string chart = R"(
table nlcost.m
row
code "C1"
description "Cost one"
currency "GBP"
table nlacc.m
row
code "ABC-DE"
description "Rent"
attributes "B"
text_146 "T146"
suspended "N"
access_code "SEC1"
currency "USD"
row
code "ABC"
description "Premises"
table nlamast.m
)";

// The segment lengths of C1-ABC-DE without the dashes: C1 is 2, ABC is 3 and DE is 2; the zeros
// are unused levels.
constexpr int structure[5] = {2, 3, 2, 0, 0};

// Reads a whole table into memory in key order. Row must be the record type of the table at that
// path, as its size is passed to the read.
template <class Row>
std::vector<Row> rows_of(const char* path) {
  std::vector<Row> rows;
  const int handle = dbi_open(path, 0, 0, 0);
  EXPECT_GE(handle, 0) << path;
  char key[121] = "";
  Row row{};
  // Mode 4 with an empty key fetches the first row and mode 2 each one after it. A negative status
  // ends the loop, so an empty table gives an empty vector.
  for (int mode = 4; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = 2) rows.push_back(row);
  dbi_close(handle, 0);
  return rows;
}

// Generates C1-ABC-DE from the chart's own rows.
void generate(const char* code = "C1-ABC-DE") {
  // Both rows are built by hand with the chart's values, so the generation gets them without
  // reading; just the summary accounts have to come from nlacc.m.
  nlcost_rec cost_centre{};
  std::strcpy(cost_centre.code, "C1");
  std::strcpy(cost_centre.description, "Cost one");
  std::strcpy(cost_centre.currency, "GBP");
  nlacc_rec account{};
  std::strcpy(account.code, "ABC-DE");
  std::strcpy(account.description, "Rent");
  std::strcpy(account.attribute[0], "B");
  std::strcpy(account.text_146, "T146");
  std::strcpy(account.suspended, "N");
  std::strcpy(account.access_code, "SEC1");
  // The 2 and the 6 equal the lengths of "C1" and "ABC-DE". They stay the same when another code
  // is passed.
  nl_generate_master(code, "nl", &cost_centre, &account, 2, 6, structure);
}

TEST(NominalMasterGeneration, TheCodeAndItsMissingSummaryCodesAreWrittenAndAudited) {
  fixture::RunCompany company("system NLAUDTRAIL \"yes\"\n" + chart + "table nlmast.m\n", "nl_generate_all");
  generate();
  const auto masters = rows_of<nlmast_rec>("nl/nlmast.m");
  // One call gives three rows: the code itself, then C1-ABC and C1, each found by dropping the
  // last segment.
  ASSERT_EQ(masters.size(), 3u);
  EXPECT_STREQ(masters[0].code, "C1              ");
  EXPECT_STREQ(masters[1].code, "C1-ABC          ");
  EXPECT_STREQ(masters[2].code, "C1-ABC-DE       ");

  const nlmast_rec& full = masters[2];
  // Each element is the code from that segment onwards: element2 drops "C1-" and element3 drops
  // "C1-ABC-". A level the code does not have holds a single blank.
  EXPECT_STREQ(full.element1, "C1-ABC-DE       ");
  EXPECT_STREQ(full.element2, "ABC-DE       ");
  EXPECT_STREQ(full.element3, "DE       ");
  EXPECT_STREQ(full.element4, " ");
  // The two descriptions are joined with nothing between them.
  EXPECT_STREQ(full.description, "Cost oneRent");
  EXPECT_STREQ(full.account_indicator, "B");
  EXPECT_STREQ(full.text_128, "T146");
  EXPECT_STREQ(full.suspended, "N");
  // The account has USD, so this shows which of the two currencies wins.
  EXPECT_STREQ(full.currency, "GBP");  // the cost centre's
  EXPECT_STREQ(full.access_code, "SEC1");
  for (const auto& text : full.text_186) EXPECT_STREQ(text, "          ");

  EXPECT_STREQ(masters[1].description, "Cost onePremises");  // its own account row
  const nlmast_rec& top = masters[0];
  EXPECT_STREQ(top.description, "Cost one");  // no account part
  EXPECT_STREQ(top.element2, " ");
  // SEC1 comes from the account, and a code with no account part has none to take it from.
  EXPECT_STREQ(top.access_code, "");
  for (const nlmast_rec& row : masters)
    for (double amount : row.amounts) EXPECT_EQ(amount, 0.0);

  const auto audit = rows_of<nlamast_rec>("nl/nlamast.m");
  ASSERT_EQ(audit.size(), 3u);
  for (const nlamast_rec& row : audit) {
    EXPECT_STREQ(row.audit_type, "c");
    // The date depends on the day of the run, so the check is just that it is filled.
    EXPECT_STRNE(row.date, "");
  }
}

TEST(NominalMasterGeneration, AnExistingSummaryCodeEndsTheWalk) {
  fixture::RunCompany company("system NLAUDTRAIL \"NO\"\n" + chart + "table nlmast.m\nrow\ncode \"C1-ABC\"\ndescription \"Kept\"\n",
                       "nl_generate_summary");
  generate();
  const auto masters = rows_of<nlmast_rec>("nl/nlmast.m");
  // C1 is missing from the table and stays missing: the walk stops at C1-ABC, which is found, and
  // looks no higher.
  ASSERT_EQ(masters.size(), 2u);
  // The row that was there keeps its description, so it was not written over.
  EXPECT_STREQ(masters[0].description, "Kept");
  EXPECT_STREQ(masters[1].code, "C1-ABC-DE       ");
  EXPECT_TRUE(rows_of<nlamast_rec>("nl/nlamast.m").empty());  // "NLAUDTRAIL" is not yes
}

// A master row that could not be written (another user wrote it first) has
// no audit row; the walk goes on.
TEST(NominalMasterGeneration, AFailedWriteIsNotAudited) {
  // The full code is in the table beforehand, which makes its write fail as a duplicate while
  // C1-ABC and C1 can still be added.
  fixture::RunCompany company("system NLAUDTRAIL \"YES\"\n" + chart + "table nlmast.m\nrow\ncode \"C1-ABC-DE\"\n",
                       "nl_generate_failed");
  generate();
  // One row from the fixture and two new summary rows.
  EXPECT_EQ(rows_of<nlmast_rec>("nl/nlmast.m").size(), 3u);
  const auto audit = rows_of<nlamast_rec>("nl/nlamast.m");
  ASSERT_EQ(audit.size(), 2u);
  EXPECT_EQ(std::string(audit[0].master, 16), "C1              ");
  EXPECT_EQ(std::string(audit[1].master, 16), "C1-ABC          ");
}

// A code stands with its summary codes or not at all: a summary code whose
// account cannot be read leaves no row of the code either.
TEST(NominalMasterGeneration, AnUnreadableSummaryAccountLeavesNoRow) {
  fixture::RunCompany company(chart + "table nlmast.m\n", "nl_generate_unreadable");
  // The damage comes after the company is set up and before the generation. The account ABC-DE is
  // handed over in memory, so the first read to fail is that of ABC for the summary code.
  ASSERT_TRUE(fixture::damage_table(company.file("nl/nlacc.m")));
  generate();
  EXPECT_TRUE(rows_of<nlmast_rec>("nl/nlmast.m").empty());
}

TEST(NominalMasterGeneration, ACodeOfOneSegmentHasNoSummaryCode) {
  fixture::RunCompany company(chart + "table nlmast.m\n", "nl_generate_top");
  // The account is still passed in, but the code has no second segment, so the walk has nowhere to
  // go and element2 is blank.
  generate("C1");
  const auto masters = rows_of<nlmast_rec>("nl/nlmast.m");
  ASSERT_EQ(masters.size(), 1u);
  EXPECT_STREQ(masters[0].element2, " ");
}

}  // namespace

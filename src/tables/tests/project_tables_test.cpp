// The project tables' access families: handles, reads by mode through a row
// used as its own key buffer, unlocks, the SQL layout of prsx.m and the
// narrative-code reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/common/browses/project_browse.h"
#include "tools/run_company.h"
#include "src/datafile/directory/filedef.h"
#include "src/pricing/nominal/narrative_code_reads.h"
#include "src/tables/projects/prsx_layout.h"
#include "src/tables/projects/project_keys.h"
#include "src/tables/projects/project_tables.h"

namespace {

// prer.m has no rows, as its test looks just at handles. The two projects are in key order, so P2
// is both the next row after P1 and the last one.
const char* const projects = R"(
system IE_INSTAL "NO"
table prer.m
table prpj.m
row
code "P1"
description "First"
row
code "P2"
description "Second"
)";

// Fills a text with blanks up to the width of a key field; a longer text would be cut to it.
std::string padded(const char* text, int width) {
  std::string result(text);
  result.resize(static_cast<std::size_t>(width), ' ');
  return result;
}

TEST(ProjectTables, OnlyKindThreeGivesAHandle) {
  fixture::RunCompany company(projects, "project_handles");
  EXPECT_EQ(prer_handle(2, 3), -1);
  // Entry 335 belongs to prer.m, and the index 3 is the instance, the second argument of the call.
  EXPECT_EQ(filedef_state[335].handles[3], -1);  // nothing opened
  const int handle = prer_handle(3, 3);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(filedef_state[335].handles[3], handle);
  // A second request returns the handle already open, not a new one.
  EXPECT_EQ(prer_handle(3, 3), handle);
}

TEST(ProjectTables, AReadByModeThroughTheRowAsItsOwnKey) {
  fixture::RunCompany company(projects, "project_reads");
  prpj_rec row{};
  // row.code is both the key asked for and part of the record being filled, so the read must be
  // done with the key before it writes the row over it.
  prpj_key1_pack(row.code, "P1");
  ASSERT_EQ(prpj_read(&row, 0, 1, 'D', 1, row.code), 1);
  EXPECT_EQ(prpj_read(&row, 0, 1, 'N', 1, row.code), 1);
  EXPECT_EQ(std::string(row.code), padded("P2", 20));  // the found key, which is the row's own
  EXPECT_STREQ(row.description, "Second");

  char key[121];
  prpj_key1_pack(key, "P1");
  const std::string asked = key;
  EXPECT_EQ(prpj_read(&row, 0, 1, 'D', 1, key), 1);
  EXPECT_EQ(std::string(key), asked);  // mode D leaves the key buffer
  EXPECT_STREQ(row.description, "First");
  // Mode L does change the buffer: it asks with P1 and returns holding the key of the last row.
  EXPECT_EQ(prpj_read(&row, 0, 1, 'L', 1, key), 1);
  EXPECT_EQ(std::string(key), padded("P2", 20));

  // findkey positions without delivering a row.
  prpj_rec untouched{};
  std::strcpy(untouched.description, "kept");
  prpj_key1_pack(key, "P1");
  // No record is passed. That the next read by mode N delivers P2 shows that the table was left
  // standing on P1.
  EXPECT_EQ(prpj_findkey(key, 1, 'D', 1), 1);
  EXPECT_EQ(prpj_read(&untouched, 0, 1, 'N', 1, key), 1);
  EXPECT_STREQ(untouched.description, "Second");
  // The temporary string lives until the end of the whole call, and mode D does not write to the
  // key, so the cast is enough here.
  EXPECT_EQ(prpj_read(&row, 0, 1, 'D', 1, const_cast<char*>(padded("P9", 20).c_str())), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

TEST(ProjectTables, UnlockOpensAnUnusedInstanceFirst) {
  fixture::RunCompany company(projects, "project_unlock");
  // Entry 339 belongs to prpj.m; its instance 4 has not been used in this company.
  EXPECT_EQ(filedef_state[339].handles[4], -1);
  EXPECT_EQ(prpj_unlock(4), 1);
  EXPECT_GE(filedef_state[339].handles[4], 0);
  EXPECT_EQ(*Geterrcode(), 0);
}

TEST(ProjectTables, NarrativeCodeReadsDescribeValidCodes) {
  fixture::RunCompany company(R"(
table cenatype.m
row
type "049"
validation "v"
table cenacode.m
row
narr_key "049GRP1"
description "Group one"
)",
                       "nacode_reads");
  char record[80] = {};
  char key[121] = "GRP1";
  // The caller gives just GRP1, and the row stored under 049GRP1 is found. A valid code answers -1
  // here, not the 1 of the table reads, and its description starts 11 bytes into the record.
  EXPECT_EQ(nacode049_read(record, 1, 4, 'X', 9, key), -1);
  EXPECT_STREQ(record + 11, "Group one");
  char missing[121] = "NONE";
  // A code that is not in the table answers 0 and leaves -2 as the error code.
  EXPECT_EQ(nacode049_read(record, 0, 1, 'D', 1, missing), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

// Under SQL storage a prsx.m row keeps 10 lines of 31.
class SqlLayout : public ::testing::Test {
 protected:
  // Runs before the test body, so the company is created with the switch on; TearDown clears it
  // even if an ASSERT ends the test early.
  void SetUp() override { set_ansisql(1); }
  void TearDown() override { set_ansisql(0); }
};

TEST_F(SqlLayout, ProjectSourceLinesBeyondTenAreNotStored) {
  fixture::RunCompany company(R"(
table prsx.m
)",
                       "prsx_sql");
  prsx_rec written{};
  std::strcpy(written.key, "0000000012/001");
  // Twelve lines are filled, two more than the SQL row can hold.
  for (int line = 0; line < 12; ++line) {
    std::snprintf(written.reference[line], sizeof written.reference[line], "REF%02d", line + 1);
    written.quantity[line] = line + 1;
  }
  std::memset(written.description[0], 'd', 40);  // a text that fills its field
  ASSERT_EQ(prsx_write(&written, 2, 1), 1);

  prsx_rec read{};
  // Marks in the eleventh and twelfth lines. The read copies back just the ten stored lines, so
  // these must survive it; the stored row had REF11 and REF12 there.
  std::strcpy(read.reference[10], "MINE11");
  std::strcpy(read.reference[11], "MINE12");
  read.quantity[11] = -1;
  char key[121] = "0000000012/001";
  ASSERT_EQ(prsx_read(&read, 0, 1, 'D', 1, key), 1);
  for (int line = 0; line < 10; ++line) {
    EXPECT_STREQ(read.reference[line], written.reference[line]);
    EXPECT_EQ(double{read.quantity[line]}, line + 1);
  }
  // The text has no terminator in its field, so it is compared by its length of 40.
  EXPECT_EQ(std::string(read.description[0]), std::string(40, 'd'));
  EXPECT_STREQ(read.reference[10], "MINE11");
  EXPECT_STREQ(read.reference[11], "MINE12");
  EXPECT_EQ(double{read.quantity[11]}, -1);

  // A failed read still hands over the cleared scratch row.
  char other[121] = "0000000099/001";
  EXPECT_EQ(prsx_read(&read, 0, 1, 'D', 1, other), 0);
  EXPECT_STREQ(read.key, "");
  EXPECT_STREQ(read.reference[0], "");
  EXPECT_EQ(double{read.quantity[0]}, 0);
  // Even the failed read clears no more than the ten lines of the SQL layout.
  EXPECT_STREQ(read.reference[10], "MINE11");
}

}  // namespace

// Describing tables, definition rows, primary keys, columns and the
// dictionary tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datafile_fixture.h"
#include "dict_test_tables.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/globals/globals.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/directory/table_description.h"
#include "tools/test_rows.h"

namespace {

// A descriptor made by hand: columns id, code, name; keys as given.
DbTable hand_table(int mode) {
  // No keys are set here: the parts of a key point into the columns vector, so each test adds them
  // to its own table, whose columns must not be resized afterwards. The columns lie end to end: 0
  // + 4 = 4 for code and 4 + 9 = 13 for name.
  DbTable t;
  t.name = "hand";
  t.mode = mode;
  t.columns = {{"id", 3, 0, 4}, {"code", 1, 4, 9}, {"name", 1, 13, 21}};
  return t;
}
}  // namespace

TEST(DictTables, DescribeOrEndTheRun) {
  DatafileFixture fixture("dict_describe", {});
  // The second argument is only wording for the message that ends the run when the table is
  // unknown, as the exit check below shows.
  DbTable* t = DescribeTable("zz_dc_order", "orders");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->record_length, 32);
  db_undescribe(t);
  *Geterrcode() = -8;
  // The name comes back without its trailing blanks, and an unknown table gives an empty text
  // instead of ending the run. The error code set beforehand must survive both lookups, the
  // failing one included.
  EXPECT_STREQ(DescribedTableName("zz_dc_order "), "zz_dc_order");
  EXPECT_STREQ(DescribedTableName("zz_none"), "");
  EXPECT_EQ(*Geterrcode(), -8);
  *Geterrcode() = 0;
  EXPECT_EXIT(DescribeTable("zz_none", "the test table"), ::testing::ExitedWithCode(1),
              "The data dictionary does not describe the test table");
}

TEST(DictTables, DefinitionRowsByFileAndOwner) {
  // The table handles are not forked: the death test runs afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DatafileFixture fixture("dict_definitions", {});
  const int handle = OpenDictTable(1, 0);
  ASSERT_GE(handle, 0);
  dbtable_rec row{};
  // A null owner accepts a definition of any owner, which works as long as the file has just one.
  EXPECT_EQ(FindTableDef(handle, "zzdcord.m", nullptr, reinterpret_cast<char*>(&row)), 1);
  EXPECT_EQ(dictionary::get_text(row.name, 20), "zz_dc_order");
  EXPECT_EQ(FindTableDef(handle, "zzdcdup.m", "OWNER_B", reinterpret_cast<char*>(&row)), 1);
  EXPECT_EQ(dictionary::get_text(row.name, 20), "zz_dc_dup_b");
  // An owner that matches neither definition finds nothing; the search does not fall back on
  // another owner's row.
  EXPECT_EQ(FindTableDef(handle, "zzdcdup.m", "OWNER_C", reinterpret_cast<char*>(&row)), 0);
  EXPECT_EQ(FindTableDef(handle, "zzdcusr.m", nullptr, reinterpret_cast<char*>(&row)), 0);  // kind "U"
  EXPECT_EQ(FindTableDef(handle, "none.m", nullptr, reinterpret_cast<char*>(&row)), 0);
  // Two definitions fit when no owner is given, and the run ends rather than picking one. The
  // message has the file name without its dot.
  EXPECT_EXIT(FindTableDef(handle, "zzdcdup.m", nullptr, reinterpret_cast<char*>(&row)),
              ::testing::ExitedWithCode(1), "More than 1 table definition for zzdcdupm");
}

// A definition row that cannot be read is no table without a definition.
TEST(DictTables, ADefinitionThatCannotBeReadEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DatafileFixture fixture("dict_damaged", {});
  const int handle = OpenDictTable(1, 0);
  ASSERT_GE(handle, 0);
  // The damage is done inside the statement, so it happens in the child process. Exit code 2 means
  // no row was damaged and 0 means the search returned; both differ from the expected 1, so
  // neither can pass for the right ending.
  EXPECT_EXIT(
      {
        dbi_close(handle, 0);
        if (fixture::damage_rows(dictionary::dictionary_table_path(1), "WHERE CAST(k2 AS TEXT) LIKE 'zzdcordm%'") < 1)
          std::exit(2);
        dbtable_rec row{};
        FindTableDef(OpenDictTable(1, 0), "zzdcord.m", nullptr, reinterpret_cast<char*>(&row));
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "cannot be read");
}

// A dictionary row that cannot be read is no unknown table name either.
TEST(DictTables, ATableNameThatCannotBeReadEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  DatafileFixture fixture("dict_name_damaged", {});
  // The ordinary answer for an unknown name is -1, the result that a damaged row must not be
  // mistaken for.
  EXPECT_EQ(TableFile("zz_none", 0), -1);
  EXPECT_EXIT(
      {
        if (fixture::damage_rows(dictionary::dictionary_table_path(1), "WHERE CAST(k2 AS TEXT) LIKE 'zzdcordm%'") < 1)
          std::exit(2);
        TableFile("zz_dc_order", 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "data dictionary");
}

TEST(DictTables, OpensTheFourDictionaryTables) {
  DatafileFixture fixture("dict_open", {});
  for (int which = 1; which <= 4; ++which) EXPECT_GE(OpenDictTable(which, 0), 0) << which;
  // Numbers on either side of 1 to 4 give a negative handle and do not end the run.
  EXPECT_LT(OpenDictTable(5, 0), 0);
  EXPECT_LT(OpenDictTable(0, 0), 0);
  EXPECT_EQ(SqlAvailable(), 0);
}

TEST(DictTables, PrimaryKeyByModeFlag) {
  // The two keys disagree on purpose: one has the primary mark but sequence 1, the other has
  // sequence 0 and no mark. Mode 0 goes by the mark and mode 1 by the sequence, so each mode must
  // find a different key.
  DbTable t = hand_table(0);
  DbKey marked{"marked", 1, true, 1, true, 0, {}};
  marked.parts = {&t.columns[1]};
  marked.length = 9;
  DbKey first_in_sequence{"sequence0", 2, false, 0, true, 0, {}};
  first_in_sequence.parts = {&t.columns[0], &t.columns[1]};
  first_in_sequence.length = 13;
  t.keys = {marked, first_in_sequence};
  EXPECT_EQ(PrimaryKeyOf(&t, nullptr)->name, "marked");
  int offset = -1, length = -1, parts = -1;
  // The result is the key length, and the offset is that of the first part: code starts at 4 and
  // is 9 long.
  EXPECT_EQ(PrimaryKeyProperties(&t, &offset, &length, &parts), 9);
  EXPECT_EQ(offset, 4);
  EXPECT_EQ(length, 9);
  EXPECT_EQ(parts, 1);
  t.mode = 1;
  EXPECT_EQ(PrimaryKeyOf(&t, nullptr)->name, "sequence0");
  // This key joins id and code, 4 + 9 = 13 bytes from offset 0. A null output pointer is skipped.
  EXPECT_EQ(PrimaryKeyProperties(&t, &offset, nullptr, &parts), 13);
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(parts, 2);
  EXPECT_TRUE(KeyHasColumn("code", &t.keys[1]));
  EXPECT_FALSE(KeyHasColumn("name", &t.keys[1]));
}

TEST(DictTables, MissingPrimaryKeyOrColumnEndsTheRun) {
  DbTable t = hand_table(1);
  DbKey marked{"marked", 1, true, 1, true, 0, {}};
  marked.parts = {&t.columns[1]};
  t.keys = {marked};
  // With mode 1 the marked key does not count, since its sequence is 1. A null name asks for a
  // quiet null result; a name makes the same failure end the run.
  EXPECT_EQ(PrimaryKeyOf(&t, nullptr), nullptr);
  EXPECT_EXIT(PrimaryKeyOf(&t, "hand"), ::testing::ExitedWithCode(1), "failed to find primary key in hand");
  // Back in mode 0 the key is found again, so the failure below comes from its part, a column that
  // is not among those of the table.
  t.mode = 0;
  const DbColumn stranger{"stranger", 1, 0, 4};
  t.keys[0].parts = {&stranger};
  EXPECT_EXIT(PrimaryKeyProperties(&t, nullptr, nullptr, nullptr), ::testing::ExitedWithCode(1),
              "PrimaryKeyProperties can't find column");
}

TEST(DictTables, ColumnsByName) {
  DbTable t = hand_table(0);
  const DbColumn* found = nullptr;
  int index = -1;
  // Trailing blanks are ignored, but the rest must match in full: the beginning "nam" is refused
  // below. The column returned is the table's own element, not a copy, and the index counts from
  // 0.
  EXPECT_TRUE(FindColumn(&t, "name  ", &found, &index));
  EXPECT_EQ(found, &t.columns[2]);
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(FindColumn(&t, "nam", &found, nullptr));
  char longest[21];
  // The names code and name are both 4 long, and the earlier one is kept. The buffer may be null
  // when only the length is wanted.
  EXPECT_EQ(LongestColumnName(&t, longest), 4);
  EXPECT_STREQ(longest, "code");
  EXPECT_EQ(LongestColumnName(&t, nullptr), 4);
}

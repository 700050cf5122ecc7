// Checks of typed dictionary names, the key columns of a form and the
// browses over the dictionary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafile_fixture.h"
#include "dict_test_tables.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/open_forms.h"
#include "src/datafile/dictionary/dict_checks.h"
#include "src/datafile/dictionary/dict_tables.h"

namespace {
// Both arrays of the form run to 8 lines, which gives the 16 fields that the field numbers in
// KeyColumnsOnAForm are reckoned from.
const DatafileFixture::Texts check_texts{
    "", "form keys\n  array key_column_name 3 2 20 8\n  array range_separator 3 24 1 8\nend\n", ""};
}  // namespace

TEST(DictChecks, KindsAndColumnUses) {
  struct KindCase { int kind; const char* letters; int allowed; };
  // A kind is matched by the place of its letter: S is 0, U is 1, G is 3 and A is 4, so "SA" takes
  // 0 and 4 but refuses 1. Empty or null letters set no restriction and give -1, which still
  // counts as true. Kind 5 has no letter even in "SUTGA".
  for (const KindCase& c : {KindCase{1, "", -1}, {4, nullptr, -1}, {0, "SA", 1}, {4, "SA", 1}, {1, "SA", 0},
                            {3, "G", 1}, {5, "SUTGA", 0}})
    EXPECT_EQ(TableKindAllowed(c.kind, c.letters), c.allowed) << c.kind << " " << (c.letters ? c.letters : "null");
  struct UseCase { int type; char use; int suits; };
  // A blank use asks nothing of the type and gives -1, while a letter without a meaning, such as
  // X, refuses. Types 8 and 9 suit E but not A, so the two uses have to be tried separately.
  const UseCase uses[] = {{2, 'E', 0}, {2, ' ', -1}, {60, ' ', -1}, {8, 'E', 1}, {8, 'A', 0}, {53, 'A', 1},
                          {9, 'E', 1}, {9, 'A', 0}, {52, 'E', 1}, {1, 'X', 0}};
  for (const UseCase& c : uses) EXPECT_EQ(ColumnTypeSuits(c.type, c.use), c.suits) << c.type << c.use;
}

TEST(DictChecks, NamesWithoutMessages) {
  DatafileFixture fixture("dict_checks_names", check_texts);
  fixture.script("");  // any message would run the script out
  DbTable* described = nullptr;
  // Trailing blanks of the name are ignored. On success the caller owns the description and has to
  // release it with db_undescribe.
  EXPECT_TRUE(CheckDictTable("zz_dc_order  ", "SA", 0, &described));
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->name, "zz_dc_order");
  db_undescribe(described);
  EXPECT_FALSE(CheckDictTable("zz_dc_user", "SA", 0, &described));
  // The pointer still held the released description from the call before, so null here shows that
  // a refusal clears it.
  EXPECT_EQ(described, nullptr);
  EXPECT_TRUE(CheckDictTable("zz_dc_user", "", 0, nullptr));
  EXPECT_FALSE(CheckDictTable("zz_none", "", 0, nullptr));
  EXPECT_FALSE(CheckDictTable("  ", "", 0, nullptr));
  // An empty name is not looked up: the last argument comes back as the result. With a real name,
  // as two lines below, that argument has no effect.
  EXPECT_EQ(CheckTableName("", "", 0, 1), 1);
  EXPECT_EQ(CheckTableName("", "", 0, 0), 0);
  EXPECT_EQ(CheckTableName("zz_dc_order", "S", 0, 0), 1);

  struct ColumnCase { const char* column; char use; int default_result; int valid; };
  // Trailing blanks are ignored here too, and the third value comes back only for an empty column
  // name: -1 gives -1 and 0 gives 0. An unknown column is refused.
  const ColumnCase columns[] = {{"qty", 'A', 0, 1}, {"qty ", 'E', 0, 1}, {"none", ' ', 0, 0},
                                {"", ' ', -1, -1},  {"", ' ', 0, 0}};
  for (const ColumnCase& c : columns)
    EXPECT_EQ(CheckColumnName(c.column, "zz_dc_order", c.use, "S", 0, c.default_result), c.valid) << c.column;
  EXPECT_EQ(CheckColumnName("qty", "zz_dc_user", ' ', "S", 0, 0), 0);

  struct KeyCase { const char* number; int valid; };
  // The order table has two keys, so 1 and 2 are valid, and 0 is accepted as well; valid numbers
  // give -1, not 1. Blanks around the number are dropped, but the whole text must be a number:
  // "1x" is refused.
  for (const KeyCase& c : {KeyCase{"0", -1}, {"2", -1}, {" 1 ", -1}, {"3", 0}, {"-1", 0}, {"x", 0}, {"1x", 0}})
    EXPECT_EQ(CheckKeyNumber(c.number, "zz_dc_order", "", 0), c.valid) << c.number;
  EXPECT_EQ(CheckKeyNumber("1", "zz_none", "", 0), 0);
}

TEST(DictChecks, RefusalsNameTheColumnAndTable) {
  DatafileFixture fixture("dict_checks_messages", check_texts);
  // One ENTER for each of the five refused calls below, which have their message argument set to 1
  // and wait for the operator.
  fixture.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  EXPECT_FALSE(CheckDictTable("", "", 1, nullptr));
  EXPECT_FALSE(CheckDictTable("zz_none", "", 1, nullptr));
  EXPECT_FALSE(CheckDictTable("zz_dc_user", "S", 1, nullptr));
  // The column exists; it is the use X, which suits no type, that brings the refusal.
  EXPECT_EQ(CheckColumnName("status", "zz_dc_order", 'X', "", 1, 0), 0);
  EXPECT_EQ(CheckKeyNumber("3", "zz_dc_order", "", 1), 0);
  const std::string screens = fixture.capture();
  for (const char* text : {"Enter a table name", "Table zz_none is not in the data dictionary",
                           "Table zz_dc_user cannot be used here", "Column status of table zz_dc_order cannot be used here",
                           "Key 3 is not a key of table zz_dc_order"})
    EXPECT_NE(screens.find(text), std::string::npos) << text;
}

TEST(DictChecks, KeyColumnsOnAForm) {
  DatafileFixture fixture("dict_checks_keys", check_texts);
  ASSERT_GE(openform("keys"), 0);
  DbTable* t = DescribeTable("zz_dc_order", "test");
  char lines[KEY_COLUMN_LINES][KEY_COLUMN_LINE_SIZE];
  int field_no = 5;
  EXPECT_EQ(ShowKeyColumns(lines, &field_no, &t->keys[1], 1), 21);
  EXPECT_STREQ(lines[0], "status             :");
  EXPECT_STREQ(lines[1], "qty                :");
  EXPECT_STREQ(lines[2], "");
  EXPECT_EQ(getfieldno("key_column_name", 2), 7);
  EXPECT_EQ(getfieldno("range_separator", 8), 20);
  // The key now has one column instead of two, so the second line must come out blank and only the
  // first gets a separator.
  PutKeyColumns("keys", lines, &t->keys[0], 1);
  OpenForm* form = find_open_form("keys");
  EXPECT_EQ(shown_value(*form, "key_column_name", 1), "order_no           :");
  EXPECT_EQ(shown_value(*form, "key_column_name", 2), "");
  EXPECT_EQ(shown_value(*form, "range_separator", 1), "-");
  EXPECT_EQ(shown_value(*form, "range_separator", 2), "");
  // With a last argument of 0 the separators are wiped, including the one shown by the previous
  // call.
  PutKeyColumns("keys", lines, &t->keys[0], 0);
  EXPECT_EQ(shown_value(*form, "range_separator", 1), "");
  // Released last, because the keys passed to the calls above belong to this description.
  db_undescribe(t);
}

TEST(DictChecks, BrowsesChooseWithF9) {
  DatafileFixture fixture("dict_browse", check_texts);
  // The keys are used up in the order of the browses: F9 takes the table, F9 the column, F1 leaves
  // the second column browse with 0, F9 takes key 1, and DOWN with F9 takes key 2. Adding or
  // moving a browse shifts the keys of those after it.
  fixture.script("<F9>\n<F9>\n<F1>\n<F9>\n<DOWN><F9>\n");
  char name[21] = "zz_dc";
  EXPECT_EQ(BrowseTables(name, "U"), 1);
  EXPECT_STREQ(name, "zz_dc_user");
  char column[21] = "";
  EXPECT_EQ(BrowseColumns(column, "zz_dc_order"), 1);
  EXPECT_STREQ(column, "line_no");  // the first by name
  EXPECT_EQ(BrowseColumns(column, "zz_dc_order"), 0);
  char key[2] = "";
  EXPECT_EQ(BrowseKeysOf(key, "zz_dc_order"), 1);
  EXPECT_STREQ(key, "1");
  EXPECT_EQ(BrowseKeys(key, "zz_dc_order", "Keys"), 1);
  EXPECT_STREQ(key, "2");
  const std::string screens = fixture.capture();
  EXPECT_NE(screens.find("Test user table"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("Test orders"), std::string::npos);  // kind "S" is not among "U"
  EXPECT_NE(screens.find("Columns of zz_dc_order"), std::string::npos);
}

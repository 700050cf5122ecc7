// Tables read by dictionary name: opening, reads by key and in key order,
// places of keys and columns, column values by type, and joined texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/printlog.h"
#include "src/charges/dictionary/dictionary_access.h"
#include "src/charges/engine_memory.h"
#include "src/charges/token_value.h"
#include "tools/run_company.h"

namespace {

#pragma pack(push, 1)
// Byte image of one stored row. Packing to one byte leaves no gaps, so count starts at byte 31,
// directly after the one-byte flag, and the whole row is 87 bytes. Reordering or resizing a field
// moves every later column.
struct value_row {
  char code[9];
  char name[21];
  char flag;
  std::int32_t count;
  double amount;
  double money;
  std::int32_t day;
  char date_text[11];
  std::int16_t small;
  char number_text[11];
  double quantity;
};
#pragma pack(pop)

// Registers the layout during static initialisation, before a test looks the table up by name.
// Offsets and record length are taken from value_row, so they follow the struct, while column
// lengths are written by hand. The code column is 8 long although its field has 9 bytes: the
// terminator stays outside the key.
const dictionary::Registration values_table({-1,
                                             "cg_test_values",
                                             "cgtestv.m",
                                             "CEFILESDD",
                                             "Column values of every type",
                                             'S',
                                             sizeof(value_row),
                                             {{"code", 1, offsetof(value_row, code), 8},
                                              {"name", 1, offsetof(value_row, name), 21},
                                              {"flag", 2, offsetof(value_row, flag), 1},
                                              {"count", 3, offsetof(value_row, count), 4},
                                              {"amount", 5, offsetof(value_row, amount), 8},
                                              {"money", 6, offsetof(value_row, money), 8},
                                              {"day", 7, offsetof(value_row, day), 4},
                                              {"date_text", 53, offsetof(value_row, date_text), 11},
                                              {"small", 51, offsetof(value_row, small), 2},
                                              {"number_text", 4, offsetof(value_row, number_text), 11},
                                              {"quantity", 12, offsetof(value_row, quantity), 8}},
                                             {{"by_code", {"code"}, true}},
                                             {}});

// The company with the table holding rows "A" and "B".
struct ValuesCompany {
  // Being a member, the company is set up before the constructor body runs, which needs its path
  // to open the new table.
  fixture::RunCompany company{"table cgchgsch.m\n", "dictionary_access"};
  // Failures are recorded with EXPECT because gtest's ASSERT macros return from the function and
  // do not compile in a constructor.
  ValuesCompany() {
    EXPECT_GE(dictionary::create_table("cg_test_values"), 0);
    const std::string path = company.path() + "/ce/cgtestv.m";
    const int handle = dbi_open(path.c_str(), 2, 0, 0);
    for (const char* code : {"A", "B"}) {
      value_row row{};
      // Pads the code with blanks to the full key width, so "A" is stored as "A" and seven blanks,
      // the form in which the tests pass their keys.
      std::snprintf(row.code, sizeof row.code, "%-8.8s", code);
      std::snprintf(row.name, sizeof row.name, "Name %s", code);
      // Row A holds 5 to show that a non-zero flag reads as -1, not as the stored number; row B's
      // 0 reads as 0.
      row.flag = code[0] == 'A' ? 5 : 0;
      row.count = 42;
      row.amount = 2.5;
      row.money = 19.99;
      row.day = static_cast<std::int32_t>(datchk("01/02/15"));
      // Stored with a four-digit year; the expected value comes from datchk on the two-digit form,
      // so both spellings must give the same day.
      std::snprintf(row.date_text, sizeof row.date_text, "15/06/2015");
      row.small = -7;
      std::snprintf(row.number_text, sizeof row.number_text, "123");
      row.quantity = 3.25;
      EXPECT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
    }
    dbi_close(handle, 0);
  }
};

}  // namespace

// Follows one handle from row A to row B and past the end, so the order of the reads matters:
// later checks use whatever row the buffer holds by then.
TEST(DictionaryAccess, ColumnValuesByType) {
  ValuesCompany values;
  char* row = nullptr;
  DbTable* description = nullptr;
  const int handle = CGOpenDictTable("cg_test_values", &row, &description);
  ASSERT_GE(handle, 0);
  ASSERT_TRUE(CGReadDictRow(handle, 1, "A       ", row, description));
  // Column names may carry trailing blanks, as "count " does, and an unknown column gives type U
  // instead of an error.
  const struct {
    const char* column;
    char type;
    double number;  // numbers; booleans, dates: the integer
  } cases[] = {{"flag", 'B', -1},        {"count ", 'N', 42},   {"amount", 'N', 2.5},
               {"money", 'N', 19.99},     {"day", 'D', static_cast<double>(datchk("01/02/15"))},
               {"date_text", 'D', static_cast<double>(datchk("15/06/15"))},
               {"small", 'N', -7},        {"number_text", 'N', 123}, {"quantity", 'N', 3.25},
               {"no_such_column", 'U', 0}};
  for (const auto& c : cases) {
    TokenValue value{};
    CGColumnValue(&value, description, c.column, row);
    EXPECT_EQ(value.type, c.type) << c.column;
    // The type selects the accessor: N is read as a double, B and D as integers, and U carries no
    // value, so 0 stands in for it.
    const double got = value.type == 'N' ? tv_number(value) : value.type == 'U' ? 0 : tv_integer(value);
    EXPECT_DOUBLE_EQ(got, c.number) << c.column;
  }
  TokenValue name{};
  CGColumnValue(&name, description, "name", row);
  ASSERT_EQ(name.type, 'S');
  EXPECT_STREQ(tv_text(name), "Name A");
  // A text value owns its memory and is released before the same variable is filled again, here
  // from a null row, which gives U.
  CGFreeTokenValue(&name);
  CGColumnValue(&name, description, "name", nullptr);
  EXPECT_EQ(name.type, 'U');

  ASSERT_TRUE(CGReadDictNext(handle, 1, row, description));
  TokenValue flag{};
  CGColumnValue(&flag, description, "flag", row);
  EXPECT_EQ(tv_integer(flag), 0);
  EXPECT_STREQ(CGKeyField(row, 1, description), "B       ");
  EXPECT_EQ(CGKeyField(row, 2, description), nullptr);
  // The result points into the row buffer itself, not to a copy, so it is valid only as long as
  // that buffer.
  EXPECT_EQ(CGColumnPointer(row, "count", description), row + offsetof(value_row, count));
  EXPECT_EQ(CGColumnPointer(row, "none", description), nullptr);
  // B is the last row, so the read fails, yet the handle can still be positioned on A afterwards.
  EXPECT_FALSE(CGReadDictNext(handle, 1, row, description));
  EXPECT_TRUE(CGPositionDict(handle, "D", 1, "A       "));
  EXPECT_EQ(CGTextColumnLength(description, "name"), 21);
  EXPECT_EQ(CGTextColumnLength(description, "count"), 0);
  char* text = CGAllocColumnText(description, "name");
  ASSERT_NE(text, nullptr);
  CGFree(text);
  EXPECT_EQ(CGAllocColumnText(description, "count"), nullptr);
  CGCloseDictTable(handle, description, row);
}

TEST(DictionaryAccess, LookUpsAndFailures) {
  ValuesCompany values;
  TokenValue value{};
  CGLookUpColumn(&value, "cg_test_values", "count", nullptr, "B       ");
  EXPECT_EQ(value.type, 'N');
  EXPECT_DOUBLE_EQ(tv_number(value), 42);
  // A key without a row gives type E with -1, which tells it apart from the U of an unknown
  // column.
  CGLookUpColumn(&value, "cg_test_values", "count", nullptr, "C       ");
  EXPECT_EQ(value.type, 'E');
  EXPECT_EQ(tv_integer(value), -1);
  CGLookUpColumn(&value, "no_such_table", "count", nullptr, "A");
  EXPECT_EQ(value.type, 'E');
  // Both pointers start non-null so that the checks below prove the failed open sets them to null.
  char* row = reinterpret_cast<char*>(1);
  DbTable* description = reinterpret_cast<DbTable*>(1);
  EXPECT_EQ(CGOpenDictTable("no_such_table", &row, &description), -1);
  EXPECT_EQ(row, nullptr);
  EXPECT_EQ(description, nullptr);
  EXPECT_NE(fixture::run_log_text().find("Table no_such_table is not in the data dictionary"), std::string::npos);
  EXPECT_EQ(CGOpenDictHandle("no_such_table"), -1);
  const int handle = CGOpenDictHandle("cg_test_values");
  EXPECT_GE(handle, 0);
  // CGOpenDictHandle hands out neither row nor description, so null is passed for both.
  CGCloseDictTable(handle, nullptr, nullptr);
}

TEST(DictionaryAccess, JoinStrings) {
  TokenValue first{}, second{}, number{}, joined{};
  tv_set_text(first, CGStrDup("ab"));
  tv_set_text(second, CGStrDup("cde"));
  tv_set_number(number, 1);
  // A length of -1 takes that text as it is, without padding or cutting.
  CGJoinStrings(&joined, &first, &second, -1, -1);
  EXPECT_STREQ(tv_text(joined), "abcde");
  CGFreeTokenValue(&joined);
  // Given lengths fix the width of each part: "ab" is padded to 3 and "cde" cut to 2, giving "ab
  // cd".
  CGJoinStrings(&joined, &first, &second, 3, 2);
  EXPECT_STREQ(tv_text(joined), "ab cd");
  CGFreeTokenValue(&joined);
  // A part that is not text is not converted: the result is type E with -11.
  CGJoinStrings(&joined, &first, &number, -1, -1);
  EXPECT_EQ(joined.type, 'E');
  EXPECT_EQ(tv_integer(joined), -11);
  CGFreeTokenValue(&first);
  CGFreeTokenValue(&second);
}

// Token kinds, templates of combined tokens, the columns a token is read
// from, the look-ups on token lists and their trace dump.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "src/charges/calculation_state.h"
#include "src/charges/rule_elements.h"
#include "src/charges/tests/charge_company.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/common/units/unit_tables.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

// Builds the text of one cross-reference row. Each row opens with its own "row" line and ends with
// a newline, so calls can be joined with + into one table. The values go in as they are between
// quotes.
std::string xref_row(const char* charge_class, const char* option, const char* token, const char* order,
                     const char* table, const char* column) {
  return std::string("row\ncharge_class \"") + charge_class + "\"\noption_name \"" + option +
         "\"\ntoken_name \"" + token + "\"\norder \"" + order + "\"\ntable_name \"" + table +
         "\"\ncolumn_name \"" + column + "\"\n";
}

// The rows overlap on purpose. ABCD is both a token and a scheme, so the order of the rules shows.
// LISTPRICE has three rows for class DISC and one for the blank class, so the class in force
// decides which are read. SUM and STOCKCODE have no cross-reference row, which the failing case in
// the column test relies on.
const ChargeRows resolution_rows = {
    {"cgtoken.m", token_row("LINEVALUE", "CURRVAL") + token_row("SUM", "SUM") + token_row("LISTPRICE", "CURRVAL") +
                      token_row("SALESQTY", "UNITVAL") + token_row("SALESUNIT", "UNITVALQUAL") +
                      token_row("STOCKCODE", "CONDITION") + token_row("ABCD", "SUM") +
                      token_row("ODD", "NOSUCHWORD") + token_row("NOTE", "LITERALPARAM")},
    {"cgchgsch.m", "row\nscheme_code \"ABCD\"\nrow\nscheme_code \"SCH1\"\n"},
    {"cgcrit.m", "row\nkind \"G\"\ncriteria_id \"9001\"\nline \"0001\"\ntext \"001_X==1\"\n"
                 "row\nkind \"G\"\ncriteria_id \"ABCDEFGHIJKLMNOP\"\nline \"0001\"\ntext \"1\"\n"},
    {"cencur.m", "row\n0 \"     EUR  \"\n11 \"Euro\"\n"},
    {"cgtkxref.m",
     xref_row("DISC", "op_order_entry", "LISTPRICE", "0001", "sop_order_detail", "list_price") +
         xref_row("DISC", "op_order_entry", "LISTPRICE", "0002", "ignored", "discount") +
         xref_row("DISC", "op_order_entry", "LISTPRICE", "0003", "ignored", "currency") +
         xref_row("", "op_order_entry", "LISTPRICE", "0001", "sop_order_header", "blank_class") +
         xref_row("", "op_order_entry", "SALESQTY", "0001", "sop_order_detail", "quantity") +
         xref_row("", "op_order_entry", "LINEVALUE", "0001", "sop_order_detail", "line_value") +
         xref_row("", "op_order_entry", "NOTE", "0001", "sop_order_detail", "note")}};

// Writes a unit row as the unit programs do: the code NUL-ended at 6.
void add_unit(const char* code) {
  // The format pads with blanks and cuts at six characters, so "BOX" is stored as "BOX" and three
  // blanks.
  unit_rec row{};
  std::snprintf(row.unit_code, sizeof row.unit_code, "%-6.6s", code);
  // A failed ASSERT returns from this helper but not from the test that called it, and it compiles
  // here because the function returns void.
  ASSERT_TRUE(FileWrite(stunitd_file, 2, &row, 0));
}

// Lies apart from the kinds and the negated error codes expected below, so an empty list can't be
// mistaken for either.
constexpr int no_token = -100;

// The kind of the text's first token, no_token, or the error code negated.
int kind_of(const char* text) {
  // The list is freed at the single exit, whether or not the text could be read.
  LinkedList* tokens = CGNewTokenList();
  int error = 0, kind = -1;
  token_list_rec record;
  // The empty option name keeps the column look-up out of it. With one, a kind that needs columns
  // would fail with error 6 instead of giving its kind. Error 3 comes back as -3.
  if (!CreateElementLists(text, nullptr, tokens, nullptr, "", 0, &error)) kind = -error;
  else kind = list_read(tokens, "F", 0, nullptr, &record) ? int{record.kind} : no_token;
  CGFreeTokenList(tokens);
  return kind;
}

// Gives the table name and then each filled column after a blank, as in "sop_order_detail
// quantity". Empty columns are skipped, and a record with neither gives an empty string.
std::string columns_of(const token_list_rec& record) {
  std::string text = record.table;
  for (const auto& column : record.columns) {
    if (column[0]) text += std::string(" ") + column;
  }
  return text;
}

}  // namespace

// The same digits count differently by position: "9001" alone puts nothing on the list, while
// "001_9001" is group 001 with the criteria 9001, kind 9. A combined text gets the kind of its
// template, so LINEVALUE_SUM_9001 is 6 like LINEVALUE itself.
TEST(TokenResolution, KindsByTheFirstRuleThatApplies) {
  ChargeCompany company("token_kinds", resolution_rows);
  add_unit("BOX");
  const struct {
    const char* text;
    int kind;
  } cases[] = {
      {"001_LINEVALUE", 6},
      {"SALESQTY", 1},
      {"ODD", 0},
      {"ABCD", 10},       // a token row comes before the scheme of that code
      {"002_SCH1", 13},
      {"LINEVALUE_SUM_9001", 6},
      {"001_LINEVALUE_SUM_9001", 6},
      {"9_LINEVALUE_SUM", 6},   // the leading number is left out of the template
      {"SALESQTY_SALESUNIT_BOX_STOCKCODE", 1},
      {"9001", no_token},
      {"001_9001", 9},
      {"ABCDEFGHIJKLMNOP", 9},
      {"ABCDEFGHIJKLMNOPQ", -3},  // 17 characters are never a global group
      {"EUR", 8},
      {"EURO", -3},
      {"BOX", 3},
      {"BOXES", -3},
      {"LINEVALUE_LINEVALUE", -3},  // no solver takes "FF"
      {"NOSUCH", -3},
  };
  // The text is added to the message because the line number is the same for every case.
  for (const auto& c : cases) EXPECT_EQ(kind_of(c.text), c.kind) << c.text;
}

TEST(TokenResolution, Templates) {
  ChargeCompany company("token_templates", resolution_rows);
  LinkedList* parts = nullptr;
  // Splits the text into LINEVALUE (kind 6), SUM (10) and 9001 (9). A kind's number is the place
  // of its letter in the alphabet, which gives F, J and I. The group 001 adds no letter. The call
  // creates the list, and the test has to free it.
  ASSERT_TRUE(CGCreateSubTokenList("001_LINEVALUE_SUM_9001", &parts, ""));
  EXPECT_EQ(CGBuildTemplate(parts), "FJI");
  CGFreeTokenList(parts);
  // Shared by all the cases below. An unknown template must set it to 0, which shows at "FF",
  // since the case before it leaves 12 behind.
  int kind = -1;
  const struct {
    const char* text;
    int known, kind;
  } cases[] = {{"FJI", -1, 6}, {"MGH", -1, 13}, {"L", -1, 12}, {"LXYZ", -1, 12},
               {"FF", 0, 0},   {"", 0, 0},      {"AB@", 0, 0}};
  // A known template returns -1 and an unknown one 0. "LXYZ" is known although "FF" is not: the
  // letters after L do not stop it from being kind 12.
  for (const auto& c : cases) {
    EXPECT_EQ(CGTemplateKnown(c.text, &kind), c.known) << c.text;
    EXPECT_EQ(kind, c.kind) << c.text;
  }
  // The first pair is spelled out because the type of the whole list is deduced from it. Trailing
  // blanks of a word are ignored, but its case counts: "scheme" gives 0.
  for (const auto& [word, k] : {std::pair{"UNITVAL", 1}, {"CONDGRP", 16}, {"SCHEME  ", 13}, {"scheme", 0}})
    EXPECT_EQ(CGTokenKindFromWord(word), k) << word;
}

TEST(TokenResolution, ColumnsFromTheCrossReference) {
  ChargeCompany company("token_columns", resolution_rows);
  // Selects the three DISC rows of LISTPRICE. SALESQTY has a row for the blank class only and
  // still gets its column while DISC is in force.
  std::snprintf(cgglob.ChargeClass, sizeof cgglob.ChargeClass, "DISC");
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  ASSERT_TRUE(CreateElementLists("001_LISTPRICE * SALESQTY + LINEVALUE_SUM_9001 + EUR + NOTE + \"x\"", nullptr, tokens,
                                 nullptr, "op_order_entry", 0, &error))
      << error;
  std::string seen;
  token_list_rec record;
  // Mode "F" reads the first record and "N" the one after it, so the mode changes after the first
  // pass.
  for (const char* mode = "F"; list_read(tokens, mode, 0, nullptr, &record); mode = "N")
    seen += std::string(record.text) + "[" + columns_of(record) + "] ";
  // The table comes from the row with order 0001, and the later rows add just their columns, so
  // "ignored" must not appear. The combined token, the currency and NOTE stay without columns,
  // though NOTE has a row. The quoted "x" makes no token.
  EXPECT_EQ(seen,
            "001_LISTPRICE[sop_order_detail list_price discount currency] SALESQTY[sop_order_detail quantity] "
            "LINEVALUE_SUM_9001[] EUR[] NOTE[] ");
  CGFreeTokenList(tokens);

  // Outside a scheme the rows that serve every class are read.
  cgglob.ChargeClass[0] = '\0';
  // A new list, so that the first record read below is the one from this text.
  tokens = CGNewTokenList();
  ASSERT_TRUE(CreateElementLists("LISTPRICE", nullptr, tokens, nullptr, "op_order_entry", 0, &error));
  ASSERT_TRUE(list_read(tokens, "F", 0, nullptr, &record));
  EXPECT_EQ(columns_of(record), "sop_order_header blank_class");
  CGFreeTokenList(tokens);

  // A kind that needs columns and has none fails; without an option name
  // nothing is looked up.
  tokens = CGNewTokenList();
  // Neither SUM nor STOCKCODE has a cross-reference row, and the failure is reported as error 6.
  EXPECT_FALSE(CreateElementLists("SUM * STOCKCODE", nullptr, tokens, nullptr, "op_order_entry", 0, &error));
  EXPECT_EQ(error, 6);
  EXPECT_TRUE(CreateElementLists("SUM * STOCKCODE", nullptr, tokens, nullptr, "", 0, &error));
  CGFreeTokenList(tokens);
}

TEST(TokenResolution, MoreThanTenColumnsFail) {
  std::string rows;
  // Orders 0001 to 0011 make one row more than the ten columns a token can take. All name the same
  // column "c", so it is the number of rows that counts, not that of different names.
  for (int n = 1; n <= 11; ++n) {
    char order[5];
    std::snprintf(order, sizeof order, "%04d", n);
    rows += xref_row("", "opt", "LISTPRICE", order, "sop_order_detail", "c");
  }
  ChargeCompany company("token_columns_eleven",
                        {{"cgtoken.m", token_row("LISTPRICE", "CURRVAL")}, {"cgtkxref.m", rows}});
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  EXPECT_FALSE(CreateElementLists("LISTPRICE", nullptr, tokens, nullptr, "opt", 0, &error));
  // The same code as for a token that needs columns and has none.
  EXPECT_EQ(error, 6);
  CGFreeTokenList(tokens);
}

TEST(TokenResolution, FindingTokensByNameAndKind) {
  ChargeCompany company("token_find", resolution_rows);
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  ASSERT_TRUE(CreateElementLists("LISTPRICE + 001_9001 + 002_SUM + ABCDEFGHIJKLMNOP + SCH1", nullptr, tokens,
                                 nullptr, "", 0, &error));
  token_list_rec record;
  // The group prefix doesn't count on either side: "001_LISTPRICE" finds LISTPRICE, and "SUM"
  // finds 002_SUM. The rest must match as a whole, so "LIST" finds nothing.
  ASSERT_TRUE(CGFindToken("001_LISTPRICE", tokens, &record));
  EXPECT_STREQ(record.text, "LISTPRICE");
  ASSERT_TRUE(CGFindToken("SUM", tokens, &record));
  EXPECT_STREQ(record.text, "002_SUM");
  EXPECT_FALSE(CGFindToken("LIST", tokens, &record));
  EXPECT_FALSE(CGFindToken("X", nullptr, &record));

  // The search starts behind the given sequence, and an empty one starts at the front. Passing the
  // sequence of the last hit walks through all tokens of a kind.
  ASSERT_TRUE(CGFindSubToken(tokens, "", 9, &record));
  EXPECT_STREQ(record.text, "001_9001");
  ASSERT_TRUE(CGFindSubToken(tokens, record.sequence, 9, &record));
  EXPECT_STREQ(record.text, "ABCDEFGHIJKLMNOP");
  // The record still stands on the second token of kind 9. SCH1 follows it but is of kind 13, so
  // the walk ends here.
  EXPECT_FALSE(CGFindSubToken(tokens, record.sequence, 9, &record));
  EXPECT_FALSE(CGFindSubToken(tokens, "", 14, &record));
  CGFreeTokenList(tokens);
}

// Two scheme codes made of digits, with no group prefix, are two tokens.
TEST(TokenResolution, SchemeCodesOfDigitsAreFoundWhole) {
  ChargeCompany company("token_find_digits", {{"cgchgsch.m", "row\nscheme_code \"1234\"\nrow\nscheme_code \"5678\"\n"}});
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  token_list_rec record;
  ASSERT_TRUE(CreateElementLists("1234 + 5678", nullptr, tokens, nullptr, "", 0, &error));
  // The second code is asked for because the first would also be found by a comparison that
  // dropped the digits as a group prefix.
  ASSERT_TRUE(CGFindToken("5678", tokens, &record));
  EXPECT_STREQ(record.text, "5678");
  CGFreeTokenList(tokens);
}

TEST(TokenResolution, DumpWritesTheListAndItsPartsWhenTracing) {
  // The setting belongs to the process and stays on after this test.
  setenv("VORDACGDEBUG", "Y", 1);
  ChargeCompany company("token_dump", resolution_rows);
  LinkedList* tokens = CGNewTokenList();
  int error = -1;
  ASSERT_TRUE(CreateElementLists("001_LINEVALUE_SUM_9001", nullptr, tokens, nullptr, "", 0, &error));
  token_list_rec record;
  ASSERT_TRUE(list_read(tokens, "F", 0, nullptr, &record));
  // The record is a copy of what the list holds. The value and the column reach the dump through
  // the list_rewrite below.
  tv_set_number(record.value, 12.5);
  std::snprintf(record.columns[0], sizeof record.columns[0], "line_value");
  list_rewrite(tokens, &record);
  // Capturing starts just before the dump, so that trace lines written earlier don't come before
  // the text compared below.
  testing::internal::CaptureStderr();
  CGDumpTokenList(tokens, 0);
  const std::string dump = testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match at the very start only, so this checks how the
  // dump begins and leaves the rest open.
  EXPECT_EQ(dump.rfind("level 0\n0000000001\n001\n001_LINEVALUE_SUM_9001\n6\n\nToken's value: 12.500000 (number)\n"
                      "COL 00 = line_value\n\n\n",
                      0),
            0u)
      << dump;
  // The third part is written one level deeper, each line indented by a tab. It has no value yet,
  // hence "unknown". The other parts come before it, so the text is looked for anywhere.
  EXPECT_NE(dump.find("\tlevel 1\n\t0000000003\n\t000\n\t9001\n\t9\n\t\n\tToken's value:  (unknown!!!)\n"),
            std::string::npos)
      << dump;
  CGFreeTokenList(tokens);
}

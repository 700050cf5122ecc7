// Column values by type code: display texts, the operator's form, order,
// checks and whether rows differ.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "datafile_fixture.h"
#include "platform/core/values/dates.h"
#include "src/datafile/dictionary/column_values.h"

namespace {

// Stands for a column's bytes inside a row. The zero fill terminates texts and leaves unused bytes
// defined.
struct Value {
  char bytes[64] = {};
  // At most 63 characters are copied, so the last byte stays zero.
  static Value of_text(const char* text) {
    Value v;
    std::strncpy(v.bytes, text, sizeof v.bytes - 1);
    return v;
  }
  // The number's raw bytes are copied, so T must have the exact width the column type stores, such
  // as int16 for type 51.
  template <class T>
  static Value of(T number) {
    Value v;
    std::memcpy(v.bytes, &number, sizeof number);
    return v;
  }
};

// Checks for the success result -1 before handing back the text; were nothing written, the caller
// would see "untouched" in the comparison.
std::string shown(const Value& v, int type, int length, const char* decimals, int output_length = 100) {
  char out[200] = "untouched";
  EXPECT_EQ(DbValToString(out, v.bytes, type, length, decimals, output_length), -1) << type;
  return out;
}

}  // namespace

// Days of zero or below mean no date and give an empty text. The 5 March date has a different day
// and month, so swapped parts would show.
TEST(ColumnValues, DayToTextIsAlwaysDayMonthYear) {
  char text[16] = "x";
  EXPECT_STREQ(DayToText(text, 0), "");
  EXPECT_STREQ(DayToText(text, -3), "");
  const long day = day_from_dmy(5, 3, 2025);
  EXPECT_STREQ(DayToText(text, day), "05/03/25");
}

TEST(ColumnValues, DisplayTextsByType) {
  DatafileFixture fixture("column_display", {});
  const long day = day_from_dmy(5, 3, 2025);
  struct Case { Value value; int type; int length; const char* decimals; std::string text; };
  // Text is cut to the column length, but a length of 0 sets no limit. Empty decimals print a real
  // as it is, 2.5, while "2" gives 2.50, without thousands separators. Type 7 holds a day number
  // in binary and type 8 the same number as text. Type 11 counts seconds, 3725 being 3600 + 2 * 60
  // + 5; type 58 counts minutes, 125 being 2 * 60 + 5.
  const Case cases[] = {
      {Value::of_text("ABCDEF"), 1, 4, "", "ABCD"},
      {Value::of_text("AB"), 1, 0, "", "AB"},
      {Value::of_text("Y"), 2, 1, "", "Y"},
      {Value::of<std::int32_t>(-42), 3, 4, "", "-42"},
      {Value::of_text("0012"), 4, 4, "", "0012"},
      {Value::of<double>(2.5), 5, 8, "2", "2.50"},
      {Value::of<double>(2.5), 5, 8, "", "2.5"},
      {Value::of<double>(1234567.891), 5, 8, "2", "1234567.89"},
      {Value::of<std::int32_t>(static_cast<std::int32_t>(day)), 7, 4, "", "05/03/25"},
      {Value::of_text(std::to_string(day).c_str()), 8, 6, "", "05/03/25"},
      {Value::of<std::int32_t>(3725), 11, 4, "", "1 hours 2 minutes 5 seconds"},
      {Value::of<std::int16_t>(-7), 51, 2, "", "-7"},
      {Value::of<std::int32_t>(123456), 52, 4, "", "123456"},
      {Value::of_text("05/03/25"), 53, 9, "", "05/03/25"},
      {Value::of<std::int32_t>(125), 58, 4, "", "2 hours 5 minutes"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.value, c.type, c.length, c.decimals), c.text) << c.type;
  // The output limit applies on top of the column length: six characters are allowed by the
  // column, three by the caller.
  EXPECT_EQ(shown(Value::of_text("ABCDEF"), 1, 6, "", 3), "ABC");
  // Types without a display text leave the output alone.
  for (int type : {6, 12, 13, 50, 54, 60, 99}) {
    // Filled afresh for each type, so a write for any one of them is noticed.
    char out[16] = "untouched";
    EXPECT_EQ(DbValToString(out, Value::of<double>(1).bytes, type, 8, "2", 15), 0) << type;
    EXPECT_STREQ(out, "untouched");
  }
}

// Half past nine is given as seconds in binary (34200), as minutes (570) and as seconds in text.
// Only the first five characters are fixed; the three forms must otherwise agree with each other.
TEST(ColumnValues, TimesInTheFrameworkFormat) {
  DatafileFixture fixture("column_times", {});
  const std::string nine = shown(Value::of<std::int32_t>(9 * 3600 + 30 * 60), 9, 4, "");
  EXPECT_EQ(nine.substr(0, 5), "09:30");
  EXPECT_EQ(shown(Value::of<std::int32_t>(9 * 60 + 30), 59, 4, ""), nine);
  EXPECT_EQ(shown(Value::of_text("34200"), 10, 6, ""), nine);
}

TEST(ColumnValues, FieldFormatParts) {
  struct Case { int type; int length; int decimals; char letter; const char* places; int width; };
  // Text widths follow the column length but stop at 78, while numbers and dates have fixed widths
  // whatever their length. Only numeric types give decimals, the others a single blank. Unknown
  // type 99 is treated like text.
  const Case cases[] = {
      {1, 20, 0, 'S', " ", 20}, {1, 200, 0, 'S', " ", 78}, {2, 1, 0, 'Y', " ", 1}, {3, 4, 0, 'N', "0", 5},
      {5, 8, 2, 'N', "2", 15},  {6, 8, 3, 'M', "3", 15},  {7, 4, 0, 'D', " ", 8}, {11, 30, 0, 'S', " ", 30},
      {50, 1, 0, 'Y', " ", 1},  {55, 4, 0, 'D', " ", 8},  {60, 8, 4, 'N', "4", 15}, {99, 12, 0, 'S', " ", 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DbTypeFormatLetter(c.type), c.letter) << c.type;
    EXPECT_EQ(DbTypeFormatDecimals(c.type, c.decimals), c.places) << c.type;
    EXPECT_EQ(DbTypeDisplayWidth(c.type, c.length), c.width) << c.type;
  }
}

TEST(ColumnValues, ColumnToTextOfTheListedTypes) {
  // Room for the 200 characters at which ColumnToText cuts, plus the terminator.
  char out[201];
  DbColumn text{"note", 1, 0, 300, 0, false};
  const std::string long_text(250, 'x');
  EXPECT_EQ(ColumnToText(&text, out, long_text.c_str(), 0), -1);
  EXPECT_EQ(std::string(out), std::string(200, 'x'));
  DbColumn real{"rate", 5, 0, 8, 0, false};
  EXPECT_EQ(ColumnToText(&real, out, Value::of<double>(2.345).bytes, 1), -1);
  EXPECT_STREQ(out, "2.3");
  // A date held as text is normalised on the way out, gaining its leading zeros.
  DbColumn date{"due", 53, 0, 9, 0, false};
  EXPECT_EQ(ColumnToText(&date, out, "5/3/25", 0), -1);
  EXPECT_STREQ(out, "05/03/25");
  // This function refuses type 2 with 0, although DbValToString displays it.
  DbColumn yes{"flag", 2, 0, 1, 0, false};
  EXPECT_EQ(ColumnToText(&yes, out, "Y", 0), 0);
}

TEST(ColumnValues, ExternalFormBothWays) {
  DatafileFixture fixture("column_external", {});
  // One ENTER for each of the three refusals below, whose messages wait for a key. The script must
  // be in place before the first of them.
  fixture.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  char out[64];
  struct Case { const char* in; int type; const char* direction; const char* out; };
  // "E" puts thousands separators into numbers; "I" takes them and the surrounding blanks out
  // again and shortens a four-digit year. An empty date is valid, and a flag other than Y or N
  // passes through "E" unchanged.
  const Case cases[] = {
      {"N", 2, "E", "N"},  {"Y", 2, "E", "Y"},  {"X", 2, "E", "X"},  {"N", 2, "I", "N"},
      {"1234567.5", 5, "E", "1,234,567.5"},     {"-1234", 3, "E", "-1,234"},
      {" 1,234.5 ", 5, "I", "1234.5"},          {"free text", 1, "I", "free text"},
      {"05/03/25", 53, "I", "05/03/25"},        {"5/3/2025", 7, "I", "05/03/25"},
      {"", 53, "I", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueToExternal(out, c.in, c.type, c.direction), -1) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  // Refusals show a message each.
  EXPECT_EQ(ValueToExternal(out, "12x", 5, "I"), 0);
  // The day is checked against its month, so 31 February is refused though each part alone is in
  // range.
  EXPECT_EQ(ValueToExternal(out, "31/02/25", 7, "I"), 0);
  EXPECT_EQ(ValueToExternal(out, "1", 6, "E"), 0);
  const std::string screens = fixture.capture();
  EXPECT_NE(screens.find("Not a valid date"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Values of this type cannot be checked: 1"), std::string::npos);
}

TEST(ColumnValues, ExternalTextOfAValue) {
  DatafileFixture fixture("column_value_external", {});
  char out[16];
  // With 1 as the fourth argument the code 003 is replaced by its name, which is then cut to the
  // output length; the number cases below pass 0 there.
  EXPECT_EQ(DbValToExternal(out, "003", 1, 1, 4, "", 15, 1), -1);
  EXPECT_STREQ(out, "Months");
  EXPECT_EQ(DbValToExternal(out, "003", 1, 1, 4, "", 3, 1), -1);
  EXPECT_STREQ(out, "Mon");
  // A blank code counts as valid and gives an empty text, unlike the unknown 009.
  EXPECT_EQ(DbValToExternal(out, "   ", 1, 1, 4, "", 15, 1), -1);
  EXPECT_STREQ(out, "");
  // The last argument decides what a failure leaves behind: 1 writes "Unknown value", 0 clears the
  // output. The result is 0 either way.
  EXPECT_EQ(DbValToExternal(out, "009", 1, 1, 4, "", 15, 1), 0);
  EXPECT_STREQ(out, "Unknown value");
  EXPECT_EQ(DbValToExternal(out, "009", 1, 1, 4, "", 15, 0), 0);
  EXPECT_STREQ(out, "");
  // A number wider than its column's bytes keeps every digit.
  EXPECT_EQ(DbValToExternal(out, Value::of<std::int32_t>(1234567).bytes, 3, 0, 4, "", 15, 1), -1);
  EXPECT_STREQ(out, "1,234,567");
  EXPECT_EQ(DbValToExternal(out, Value::of<double>(1).bytes, 6, 0, 8, "2", 15, 1), 0);
  EXPECT_STREQ(out, "Unknown value");
}

TEST(ColumnValues, PeriodUnitColumns) {
  struct Case { const char* table; const char* column; int unit; };
  // The answer depends on table and column together: charge_lag_unit is a unit in rb_charge but
  // not in rb_contract. A blank after the column name does not prevent the match.
  const Case cases[] = {
      {"rb_charge", "charge_lag_unit", 1},      {"rb_contract", "charge_lag_unit", 0},
      {"rb_charge", "charge_period_unit", 1},   {"rb_meter_card", "charge_period_unit", 1},
      {"rb_model", "warranty_term_unit ", 1},   {"rb_system", "warranty_term_unit", 1},
      {"rb_equipment", "price_unit", 1},        {"rb_equipment", "price", 0},
      {"xx_charge", "charge_lag_unit", 0},      {"rb_usage_type", "tolerance_unit", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(RBUnitColumn(c.table, c.column), c.unit) << c.table << "." << c.column;
}

TEST(ColumnValues, CompareByType) {
  struct Case { DbColumn column; Value a, b; int decimals, case_flag, order; };
  // Reals are rounded first: at two decimals 1.004 equals 1.001 but 1.0 is below 1.006, and -1
  // compares them in full. Case flag 0 ignores case; with 1, ab follows AB. Text stops at the
  // column length unless the column's last field is true, where the third character still decides.
  // Dates compare as days, so 01/02/25 follows 31/01/25. Type 6 has no order and always gives 0.
  const Case cases[] = {
      {{"r", 5, 0, 8}, Value::of<double>(1.004), Value::of<double>(1.001), 2, 1, 0},
      {{"r", 5, 0, 8}, Value::of<double>(1.004), Value::of<double>(1.001), -1, 1, 1},
      {{"r", 5, 0, 8}, Value::of<double>(1.0), Value::of<double>(1.006), 2, 1, -1},
      {{"t", 1, 0, 3}, Value::of_text("abX"), Value::of_text("ABY"), 0, 0, -1},
      {{"t", 1, 0, 2}, Value::of_text("abX"), Value::of_text("ABY"), 0, 0, 0},
      {{"t", 1, 0, 2}, Value::of_text("ab"), Value::of_text("AB"), 0, 1, 1},
      {{"t", 1, 0, 2, 0, true}, Value::of_text("abX"), Value::of_text("abY"), 0, 1, -1},
      {{"n", 3, 0, 4}, Value::of<std::int32_t>(-5), Value::of<std::int32_t>(3), 0, 1, -1},
      {{"d", 53, 0, 9}, Value::of_text("01/02/25"), Value::of_text("31/01/25"), 0, 1, 1},
      {{"x", 6, 0, 8}, Value::of<double>(1), Value::of<double>(2), 2, 1, 0},
  };
  for (const Case& c : cases) {
    const int order = ColumnCompare(&c.column, c.a.bytes, c.b.bytes, c.decimals, c.case_flag);
    // Only the sign of the result is relied on, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((order > 0) - (order < 0), c.order) << c.column.name << " type " << c.column.type;
  }
}

TEST(ColumnValues, CheckTextsAgainstTheType) {
  struct Case { DbColumn column; const char* text; int valid; };
  // Trailing blanks do not count towards a text's length, so ABCD and two blanks fit in four.
  // Whole-number types refuse a fraction, reals accept thousands separators, and month 13 is no
  // date. A type that cannot be checked is refused, not passed.
  const Case cases[] = {
      {{"t", 1, 0, 4}, "ABCD  ", -1}, {{"t", 1, 0, 4}, "ABCDE", 0}, {{"n", 3, 0, 4}, "12", -1},
      {{"n", 52, 0, 4}, "1.5", 0},    {{"n", 3, 0, 4}, "x", 0},     {{"r", 5, 0, 8}, "1,234.567", -1},
      {{"r", 5, 0, 8}, "1..2", 0},    {{"d", 7, 0, 4}, "05/03/25", -1}, {{"d", 53, 0, 9}, "05/13/25", 0},
      {{"d", 8, 0, 9}, "05/03/25xyz", -1}, {{"x", 6, 0, 8}, "1", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckColumnValue(&c.column, c.text, 0), c.valid) << c.text << " type " << c.column.type;
}

TEST(ColumnValues, RowsDifferOnlyInTheirValues) {
  DbTable table;
  table.record_length = 16;
  // The columns cover bytes 0 to 12 of the 16-byte record; the last three belong to none, which
  // the change to b[13] uses.
  table.columns = {{"code", 1, 0, 8}, {"qty", 3, 8, 4}, {"flag", 2, 12, 1}};
  char a[16] = {}, b[16] = {};
  std::strcpy(a, "AB");
  std::strcpy(b, "AB");
  // A text is compared only up to its terminator, so leftovers behind it do not make a row differ.
  b[5] = 'z';  // after the text's end
  EXPECT_EQ(ColumnDiffers(&table.columns[0], a, b), 0);
  EXPECT_EQ(RowColumnsDiffer(&table, -1, a, b), 0);
  b[13] = 'q';  // outside every column
  EXPECT_EQ(RowColumnsDiffer(&table, -1, a, b), 0);
  b[9] = 1;  // any byte of a number counts
  EXPECT_NE(ColumnDiffers(&table.columns[1], a, b), 0);
  EXPECT_NE(RowColumnsDiffer(&table, -1, a, b), 0);
  // The second argument limits the comparison to one column by index, and -1 takes them all. The
  // changed byte 9 lies in qty, so column 0 is still equal and column 1 is not.
  EXPECT_EQ(RowColumnsDiffer(&table, 0, a, b), 0);
  EXPECT_NE(RowColumnsDiffer(&table, 1, a, b), 0);
  std::strcpy(b, "AC");
  EXPECT_NE(ColumnDiffers(&table.columns[0], a, b), 0);
}

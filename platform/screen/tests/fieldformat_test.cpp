// Field formats and the checks of entered values.
#include "platform/screen/fieldformat.h"

#include <gtest/gtest.h>

// Checks how a format text is taken apart and how entered values are judged by it. A format is
// parsed into a FieldFormat first, and that result then drives check_field_value for whole values
// and typed_character for single keys. A leading minus marks display only, a letter gives the
// kind, and a width is required; decimals may be missing after the point, so "N8." has none.
TEST(FieldFormat, ParsesTheFormatsProgramsUse) {
  struct Case {
    const char* text;
    bool ok;
    char kind;
    int width, decimals;
    bool display_only;
  } cases[] = {
      {"S10", true, 'S', 10, 0, false}, {"U3", true, 'U', 3, 0, false},  {"-L1", true, 'L', 1, 0, true},
      {"Y1", true, 'Y', 1, 0, false},   {"D8", true, 'D', 8, 0, false},  {"N6.0", true, 'N', 6, 0, false},
      {"N10.2", true, 'N', 10, 2, false}, {"N8.", true, 'N', 8, 0, false}, {"M12.", true, 'M', 12, 0, false},
      {"-D8", true, 'D', 8, 0, true},   {"S", false, 0, 0, 0, false},    {"X5", false, 0, 0, 0, false},
      {"S5x", false, 0, 0, 0, false},   {"", false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    FieldFormat f;
    ASSERT_EQ(parse_field_format(c.text, f), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(f.kind, c.kind) << c.text;
    EXPECT_EQ(f.width, c.width) << c.text;
    EXPECT_EQ(f.decimals, c.decimals) << c.text;
    EXPECT_EQ(f.display_only, c.display_only) << c.text;
  }
}

// An empty number or date passes. Decimals are counted, so 3.145 fails N10.2 while "1." and ".5"
// pass. Dates need two digits in each part and must exist: 31/04/25 fails, and 29/02/00 passes
// because the year is read as 2000, a leap year.
TEST(FieldFormat, ChecksValuesAsTheyAreEntered) {
  struct Case {
    const char* format;
    const char* value;
    bool ok;
  } cases[] = {
      {"N6.0", "12", true},       {"N6.0", "-12", true},        {"N6.0", "", true},
      {"N6.0", "abc", false},     {"N6.0", "1.5", false},       {"N6.0", "1-2", false},
      {"N6.0", "-", false},       {"N10.2", "3.14", true},      {"N10.2", "3.145", false},
      {"N10.2", ".5", true},      {"N10.2", "1.", true},        {"M10.2", "1e5", false},
      {"D8", "15/03/25", true},   {"D8", "32/13/25", false},    {"D8", "29/02/24", true},
      {"D8", "29/02/25", false},  {"D8", "29/02/00", true},     {"D8", "31/04/25", false},
      {"D8", "", true},           {"D8", "1/3/25", false},      {"D8", "00/01/25", false},
      {"Y1", "Y", true},          {"Y1", "N", true},            {"Y1", "X", false},
      {"S3", "any", true},
  };
  for (const Case& c : cases) {
    FieldFormat f;
    ASSERT_TRUE(parse_field_format(c.format, f));
    std::string message;
    EXPECT_EQ(check_field_value(f, c.value, message), c.ok) << c.format << " " << c.value;
    // A refusal must bring a message for the operator; after an accepted value the message is not
    // looked at.
    if (!c.ok) {
      EXPECT_FALSE(message.empty()) << c.format << " " << c.value;
    }
  }
}

// Upper case comes from the kind U alone; S returns the letter as typed.
TEST(FieldFormat, UpperCaseFormatsTurnTypedLetters) {
  FieldFormat u, s;
  parse_field_format("U3", u);
  parse_field_format("S3", s);
  EXPECT_EQ(typed_character(u, 'a'), 'A');
  EXPECT_EQ(typed_character(s, 'a'), 'a');
}

// Validators of form input: what they accept, the message each refusal
// shows, the silent and blank-accepting flags and the field to go back to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafile_fixture.h"
#include "platform/screen/field_input.h"
#include "src/datafile/validation.h"

namespace {
// Runs the validators over tables of accepted and refused input, first with messages suppressed,
// then with them shown and searched for in the captured screens, and last for the field number
// handed back. The fixture's script supplies the operator's keys, and the text here gives the
// field "customer" its caption.
const DatafileFixture::Texts validation_texts{"c_customer = Customer\n", "", ""};
}  // namespace

TEST(Validation, AnswersAndFlagsWithoutMessages) {
  DatafileFixture fixture("validation_silent", validation_texts);
  fixture.script("");  // any pop-up would run the script out
  // Flag 1 silences the message and 3 also accepts a blank: "" is refused with 1 but valid with 3.
  // The last member is the text afterwards, as valid_yes turns "y" into "Y" in place.
  struct Case { const char* text; int flags; int valid; const char* after; };
  const Case yes_cases[] = {
      {"y", 1, 1, "Y"}, {"N", 1, 1, "N"}, {"n ", 1, 1, "N "}, {"X", 1, 0, "X"},
      {"", 1, 0, ""},   {"", 3, 1, ""},   {"  ", 3, 1, "  "}, {"Yes", 1, 0, "Yes"},
  };
  for (const Case& c : yes_cases) {
    char text[8];
    std::strcpy(text, c.text);
    EXPECT_EQ(valid_yes(text, "customer", "", nullptr, c.flags), c.valid) << "[" << c.text << "]";
    EXPECT_STREQ(text, c.after);
  }
  struct DateCase { long day; int flags; int valid; };
  // Day 0 counts as blank, so it passes with flags 3, while -1 is refused even then.
  for (const DateCase& c : {DateCase{1, 1, 1}, {0, 1, 0}, {0, 3, 1}, {-1, 3, 0}})
    EXPECT_EQ(valid_date(c.day, "due", "", nullptr, c.flags), c.valid) << c.day << " " << c.flags;
  struct RangeCase { const char* from; const char* to; int valid; };
  // A blank end leaves the range open, and trailing blanks do not count: "B" to "B  " is a valid
  // range of one code.
  for (const RangeCase& c : {RangeCase{"B", "", 1}, {"B", "A", 0}, {"B", "B  ", 1}, {"A", "B", 1}, {"B", "  ", 1}})
    EXPECT_EQ(valid_range(c.from, c.to, "code", "", nullptr, 1), c.valid) << c.from << ".." << c.to;
  struct DayRangeCase { long from, to; int valid; };
  // An end of 0 is open too, so 10 to 0 passes where 10 to 9 fails.
  for (const DayRangeCase& c : {DayRangeCase{10, 0, 1}, {10, 9, 0}, {10, 10, 1}, {0, 5, 1}})
    EXPECT_EQ(valid_date_range(c.from, c.to, "due", "", nullptr, 1), c.valid) << c.from << ".." << c.to;
}

TEST(Validation, RefusalsShowTheirMessageWithTheCaption) {
  DatafileFixture fixture("validation_messages", validation_texts);
  // One Enter for each of the four refusals below.
  fixture.script("<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  char text[] = "X";
  EXPECT_EQ(valid_yes(text, "customer", "", nullptr, 0), 0);
  EXPECT_EQ(valid_range("B", "A", "", "", nullptr, 0), 0);
  EXPECT_EQ(valid_date_range(10, 9, "customer", "", nullptr, 0), 0);
  EXPECT_EQ(valid_yes(text, "customer", "", nullptr, validflag::press_list), 0);
  const std::string screens = fixture.capture();
  EXPECT_NE(screens.find("Customer: answer Y or N"), std::string::npos) << screens;
  EXPECT_NE(screens.find("The start of the range is after its end"), std::string::npos);
  EXPECT_NE(screens.find("Customer: the end date is before the start date"), std::string::npos);
  EXPECT_NE(screens.find("Press Enter to continue"), std::string::npos);
}

TEST(Validation, GivesTheFieldToGoBackTo) {
  DatafileFixture fixture("validation_field", validation_texts);
  fixture.script("");
  char code[8] = "", focus[8] = "";
  // The fields are bound as numbers 1 and 2 first, because the validator turns a field name into
  // its number.
  AccessScreen(0, nullptr, nullptr, 1, "code", 0, code, "S6", 0, 0);
  AccessScreen(0, nullptr, nullptr, 2, "focus", 0, focus, "S6", 0, 0);
  int field_no = 0;
  EXPECT_EQ(valid_date(0, "code", "focus", &field_no, 1), 0);
  // The named focus field wins; with an empty name the checked field's own number, 1, comes back.
  EXPECT_EQ(field_no, 2);
  EXPECT_EQ(valid_date(0, "code", "", &field_no, 1), 0);
  EXPECT_EQ(field_no, 1);
}

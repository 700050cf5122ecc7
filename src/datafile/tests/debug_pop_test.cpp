// Debug pop-ups: the value lines they show, the keys they accept and F1
// ending the program.
#include <gtest/gtest.h>

#include <string>

#include "datafile_fixture.h"
#include "platform/globals/globals.h"
#include "src/datafile/debug_pop.h"

// The text functions are checked directly with small tables of values, and the pop-ups through a
// scripted screen that supplies one key for each. A pop-up returns the number of the function key
// that closed it, and its lines are looked up afterwards in the captured screens. Cases that end
// the program build their fixture inside the child process, so the parent's paths and environment
// stay as they were.
TEST(DebugPop, NumbersKeepTheirSignificantDigits) {
  struct Case { double value; const char* text; };
  // Whole numbers still show one decimal, as 3 gives "3.0". The fractions are exact in binary, so
  // no rounding enters the comparison.
  for (const Case& c : {Case{2.5, "2.5"}, {3, "3.0"}, {0, "0.0"}, {-1.25, "-1.25"}, {0.125, "0.125"}})
    EXPECT_EQ(debug_double_text(c.value), c.text) << c.value;
}

TEST(DebugPop, StatusCodesAreNamedAsTheFiveKnownOrError) {
  struct Case { int status; const char* text; };
  for (const Case& c : {Case{0, "errcode = 0 (NOERROR)"}, {3, "errcode = 3 (NOERROR)"},
                        {-2, "errcode = -2 (MISSING)"}, {-3, "errcode = -3 (DUPLICATE)"},
                        {-4, "errcode = -4 (ENDFILE)"}, {-6, "errcode = -6 (FLOCKED)"},
                        {-8, "errcode = -8 (LOCKED)"}, {-9, "errcode = -9 (ERROR)"},
                        {-1, "errcode = -1 (ERROR)"}})
    EXPECT_EQ(debug_errcode_text(c.status), c.text) << c.status;
}

TEST(DebugPop, ShowsValuesAndKeepsTheGotKey) {
  DatafileFixture fixture("debug_values", {});
  // Eight keys for the eight pop-ups below, used in order: adding or moving a call shifts every
  // expected number after it.
  fixture.script("<F2>\n<F3>\n<F4>\n<F5>\n<F6>\n<F7>\n<F8>\n<F9>\n");
  *Getgotkey() = 31;
  *Geterrcode() = -2;
  // The status is not passed in but taken from the global error code set just before.
  EXPECT_EQ(debug_pop_errcode("after read", 0), 2);
  *Geterrcode() = 0;
  EXPECT_EQ(debug_pop_bool("found", -1, "", 0), 3);
  // Only -1 was shown as TRUE above; 5 is reported as an invalid value.
  EXPECT_EQ(debug_pop_bool("found", 5, "", 0), 4);
  EXPECT_EQ(debug_pop_string("code", "AB ", "", 0), 5);
  EXPECT_EQ(debug_pop_date("due", 0, "", 0), 6);
  EXPECT_EQ(debug_pop_double("rate", 2.5, "", 0), 7);
  EXPECT_EQ(debug_pop_long("count", 42, "", 1), 8);
  EXPECT_EQ(debug_pop_char("status", 'P', "", 1), 9);
  // Eight keys were pressed since 31 was stored, and none of them may replace it.
  EXPECT_EQ(*Getgotkey(), 31);
  const std::string screens = fixture.capture();
  for (const char* line : {"errcode = -2 (MISSING)", "after read", "Debug - F1 stop, !F1 go", "found = TRUE",
                           "found = Invalid value : 5", "code = >AB <", "due = ><", "rate = 2.5", "count = 42",
                           "status = P", "Debug", "F1 stop, F2-F9 go on"})
    EXPECT_NE(screens.find(line), std::string::npos) << line;
}

TEST(DebugPopDeathTest, F1EndsTheProgram) {
  // The statement has no exit of its own, so the test also fails if the pop-up merely returns.
  EXPECT_EXIT(
      {
        DatafileFixture fixture("debug_f1", {});
        fixture.script("<F1>\n");
        debug_pop_text("stop here", 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(DebugPopDeathTest, WithTheFlagOnlyKeysOneToNineClose) {
  // Enter is refused, so the script runs out while the pop-up waits.
  EXPECT_EXIT(
      {
        DatafileFixture fixture("debug_keys", {});
        fixture.script("<ENTER>\n");
        debug_pop_text("wait", 1);
      },
      ::testing::ExitedWithCode(3), "");
}

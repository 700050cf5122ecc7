// Times of day and durations: parsing, printing, day-and-minute arithmetic,
// the current time texts and the check of a typed time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/common/times/time_texts.h"
#include "tools/run_company.h"

namespace {

// Runs the time functions over tables of cases and compares both the answer and the value or text
// they leave. For the parsers, the printers and the check of a typed time, -1 means accepted and 0
// refused or not shown as asked. Tests that depend on the current time fix it through CYCLOR_NOW
// before they start the company and unset it at the end.
struct Parsed {
  const char* text;
  int answer;
  int minutes;
};

TEST(TimeTexts, ParsesTimesOfDay) {
  // Without a colon the last two digits are the minutes, so "930" is 9 * 60 + 30 = 570. A blank
  // text is accepted and gives -1 minutes, which stands for no time.
  const Parsed cases[] = {{"0930", -1, 570}, {"9:30", -1, 570}, {"930", -1, 570}, {"7:5", -1, 425},
                          {" 23 : 59", -1, 1439}, {"", -1, -1}, {"   ", -1, -1}, {"24:00", 0, 0},
                          {"2400", 0, 0}, {"9:60", 0, 0}, {"0960", 0, 0}, {"1:2:3", 0, 0}, {"9h30", 0, 0}};
  for (const Parsed& c : cases) {
    int minutes = 0;
    EXPECT_EQ(parse_time_minutes(c.text, &minutes), c.answer) << c.text;
    if (c.answer) {
      EXPECT_EQ(minutes, c.minutes) << c.text;
    }
  }
}

// Whole days are dropped and marked with a star: 2910 is 2 * 1440 + 30, so "00:30*". That needs 7
// bytes with the terminator; in 6 the field is filled with stars. Exactly 1440 still prints as
// "24:00", though the parser refuses that text, and -1 prints as blanks.
TEST(TimeTexts, PrintsTimesOfDay) {
  struct Printed {
    int minutes, size, answer;
    const char* text;
  } cases[] = {{570, 6, -1, "09:30"}, {1440, 6, -1, "24:00"}, {1470, 7, 0, "00:30*"}, {1500, 7, 0, "01:00*"},
               {2910, 7, 0, "00:30*"}, {2910, 6, 0, "*****"}, {570, 5, 0, "****"}, {-1, 6, -1, "     "},
               {-5, 6, 0, "00:00"}};
  for (const Printed& c : cases) {
    char out[16];
    EXPECT_EQ(minutes_to_hhmm(out, c.minutes, c.size), c.answer) << c.minutes << "/" << c.size;
    EXPECT_STREQ(out, c.text) << c.minutes << "/" << c.size;
  }
}

TEST(TimeTexts, ParsesAndPrintsDurations) {
  const Parsed parsed[] = {{"2h30m", -1, 150}, {"90", -1, 90}, {"1h", -1, 60}, {"1H 5M", -1, 65},
                           {"", -1, 0},        {"1h2h", 0, 0}, {"5m1h", 0, 0}, {"1m2m", 0, 0}, {"1x", 0, 0}};
  for (const Parsed& c : parsed) {
    // Starts at a value no case expects, so the 0 for an empty text must have been stored by the
    // call.
    int minutes = -7;
    EXPECT_EQ(parse_duration(c.text, &minutes), c.answer) << c.text;
    if (c.answer) {
      EXPECT_EQ(minutes, c.minutes) << c.text;
    }
  }
  char out[16];
  EXPECT_EQ(duration_text(out, 65, 10), -1);
  EXPECT_STREQ(out, "1h 5m");
  EXPECT_EQ(duration_text(out, -65, 10), -1);
  EXPECT_STREQ(out, "-1h 5m");
  EXPECT_EQ(duration_text(out, 6000, 6), 0);
  EXPECT_STREQ(out, "*****");
}

TEST(TimeTexts, DayAndMinuteArithmetic) {
  long day = 0;
  int minutes = 0;
  sub_minutes(100, 10, 20, &day, &minutes);
  EXPECT_EQ(day, 99);
  EXPECT_EQ(minutes, 1430);
  add_minutes(99, 1430, 20, &day, &minutes);
  EXPECT_EQ(day, 100);
  EXPECT_EQ(minutes, 10);
  add_minutes(5, 7, 0, &day, &minutes);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(minutes, 7);
  // 3000 minutes are two days and 120 minutes; 10 - 120 is below zero, so a third day is borrowed:
  // day 97, minute 1440 - 110 = 1330.
  sub_minutes(100, 10, 3000, &day, &minutes);
  EXPECT_EQ(day, 97);
  EXPECT_EQ(minutes, 1330);
  EXPECT_EQ(minutes_between(99, 1430, 100, 10), 20);
}

TEST(TimeTexts, CurrentTimeTexts) {
  setenv("CYCLOR_NOW", "2025-03-04 09:05:07", 1);
  fixture::RunCompany company("", "current_time");  // a test company, where the setting acts
  char out[16];
  current_time_text(out);
  EXPECT_STREQ(out, "09:05");
  current_time_text_zero(out);
  EXPECT_STREQ(out, "09:05:07");
  time_text_now(out, 1);
  EXPECT_STREQ(out, "09:05:07");
  time_text_now(out, 0);
  EXPECT_STREQ(out, "09:05");
  unsetenv("CYCLOR_NOW");
}

TEST(TimeTexts, ChecksATypedTimeWithItsMessage) {
  setenv("CYCLOR_NOW", "2025-03-04 12:00:00", 1);
  struct Case {
    const char* text;
    int days;
    const char* message;  // null: valid
  } cases[] = {{"09:30", 0, nullptr},        {"09:30:15", 0, nullptr},     {"24:00", 0, "Hours"},
               {"09:60", 0, "Minutes"},      {"09:30:60", 0, "Seconds"},   {"09-30", 0, "separator"},
               {"09:30x15", 0, "separator"}, {"13:00", 1, "later than"},   {"11:59", 1, nullptr}};
  // Each refused case shows a message that waits for a key, so the script needs one Enter for
  // each, ready before the company starts.
  std::string script;
  for (const Case& c : cases)
    if (c.message) script += "<ENTER>\n";
  fixture::RunCompany company("", "check_time", {}, script);
  for (const Case& c : cases) EXPECT_EQ(check_time_entry(c.text, c.days), c.message ? 0 : -1) << c.text;
  const std::string capture = company.capture();
  std::size_t at = 0;
  for (const Case& c : cases) {
    if (!c.message) continue;
    // The search goes on from the last message found, so the messages must appear in the order of
    // the cases.
    at = capture.find(c.message, at);
    EXPECT_NE(at, std::string::npos) << c.text;
  }
  unsetenv("CYCLOR_NOW");
}

}  // namespace

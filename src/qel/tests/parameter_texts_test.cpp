// Entered parameter texts: the time and duration checks, the shown and
// stored forms of durations, and the normalisation after entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/qel/parameter_texts.h"

namespace {

// Compares the parameter text routines with tables of expected results: an entered text is paired
// with the key its check must return, or with the text that must be stored after normalising. The
// two check tests loop over rows of this shared type, while the normalisation test has its own row
// type and fills a new record for each case. The tests share no state, so a row can be added or
// moved freely.
struct TextCheckCase {
  const char* text;
  const char* key;  // null: accepted
};

TEST(ParameterTexts, TimeChecks) {
  const std::vector<TextCheckCase> cases = {
      {"12:30", nullptr},         {"12:30:59", nullptr},        {"00:00", nullptr},
      {"24:00", "invalid_hours"}, {"12:60", "invalid_minutes"}, {"12:30:60", "invalid_seconds"},
      {"1230", "invalid_time"},   {"12-30", "invalid_time"},    {"1a:30", "invalid_time"},
      {"12:30:5x", "invalid_time"}, {"", "invalid_time"},
  };
  for (const TextCheckCase& c : cases) {
    const char* key = qel::time_text_check(c.text);
    // A null key becomes a word on both sides, so a mismatch reads as a key against "(accepted)".
    EXPECT_STREQ(key ? key : "(accepted)", c.key ? c.key : "(accepted)") << c.text;
  }
}

TEST(ParameterTexts, DurationChecks) {
  // A smaller unit must stay below one of the larger unit beside it: 3599s passes after 2h, 3600s
  // fails after 1h, yet 90m alone passes. The day limit fits a signed 32-bit count of seconds:
  // 24855 days make 2147472000, 24856 days 2147558400, past 2147483647.
  const std::vector<TextCheckCase> cases = {
      {"1d 23h", nullptr},
      {"1 day 23 hours", nullptr},
      {"90m", nullptr},
      {"2h 3599s", nullptr},
      {"24855d", nullptr},
      {"1d 24h", "bad_days_and_hours"},
      {"1d 1440m", "bad_days_and_mins"},
      {"1d 86400s", "bad_days_and_secs"},
      {"2h 60m", "bad_hours_and_mins"},
      {"1h 3600s", "bad_hours_and_secs"},
      {"1m 60s", "bad_mins_and_secs"},
      {"24856d", "duration_too_big"},
      {"99999999999999999999d", "duration_too_big"},
      {"1.5h", "invalid_duration"},
      {"1d 2d", "invalid_duration"},
      {"5", "invalid_duration"},
      {"1 2 3 4 5 6 7 8 9 10", "invalid_duration"},
      {"", "invalid_duration"},
  };
  for (const TextCheckCase& c : cases) {
    const char* key = qel::duration_text_check(c.text);
    EXPECT_STREQ(key ? key : "(accepted)", c.key ? c.key : "(accepted)") << c.text;
  }
  EXPECT_EQ(qel::duration_stored_form("2 hours 1 day"), "1d2h");
  EXPECT_EQ(qel::duration_stored_form("30m1d 2h"), "1d2h30m");
  EXPECT_EQ(qel::duration_display_form("1 days 2 hour 30 minutes"), "1d 2h 30m");
  // 86400 + 7200 + 180 + 4 seconds; the refused text below counts as 0.
  EXPECT_EQ(qel::duration_text_seconds("1d 2h 3m 4s"), 93784);
  EXPECT_EQ(qel::duration_text_seconds("1.5h"), 0);
}

TEST(ParameterTexts, NormalisationAfterEntry) {
  // These strings must outlive the cases, which keep only their c_str pointers. With an empty
  // answer, thirty nines give 2147483646 for 'I' and the double nearest 1e36 for 'F'.
  const std::string nines(30, '9');
  const std::string tildes(30, '~');
  const std::string high80(80, GetHighCharVal());
  struct Case {
    char type;
    const char* fallback;
    const char* answer;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {'I', nines.c_str(), "", "2147483646"},
      {'I', "0", "99999999999", "2147483646"},
      {'I', "0", "-99999999999", "-2147483646"},
      {'I', "0", "", "0"},
      {'F', nines.c_str(), "", "1000000000000000042420637374017961984.000000"},
      {'M', "0", "", "0.000000"},
      {'D', "", "", "1/1/1800"},
      {'D', "", "15/3/2007", "15/03/2007"},
      {'S', "", "", std::string(80, ' ')},
      {'C', "", "", std::string(80, ' ')},
      {'S', tildes.c_str(), "", high80},
      {'E', "", "2 hours 1 day", "1d2h"},
      {'T', "", "", ""},
  };
  for (const Case& c : cases) {
    qel::formal_param record;
    record.type = c.type;
    record.default_text = c.fallback;
    std::snprintf(record.answer, sizeof record.answer, "%s", c.answer);
    qel::normalise_parameter(record);
    EXPECT_EQ(std::string(record.answer), c.stored) << c.type << " '" << c.answer << "'";
  }
  // The standard form shows no marker default.
  qel::formal_param marked;
  marked.type = 'I';
  marked.default_text = nines.c_str();
  // With this same default and an empty answer, normalise_parameter stores 2147483646; presetting
  // must leave the answer empty.
  qel::preset_parameter(marked);
  EXPECT_STREQ(marked.answer, "");
}

}  // namespace

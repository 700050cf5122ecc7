// Times of day and durations: texts, parsing, arithmetic and the typed-time
// check.
#include "src/common/times/time_texts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/times.h"
#include "platform/screen/popups.h"

namespace {

constexpr int minutes_a_day = 1440;

// The clock is read through eff_time and systimn, the same pair check_time_entry compares with,
// where the value counts as seconds after midnight.
void now_in_format(char* out, const char* format) { numtim(out, systimn(eff_time(nullptr)), format); }

// size - 1 copies of the character and the end byte.
void fill(char* out, int size, char character) {
  // A size of zero or less writes nothing at all, not even the end byte.
  const int count = size > 0 ? size - 1 : 0;
  std::memset(out, character, static_cast<std::size_t>(count));
  if (size > 0) out[count] = '\0';
}

// The two characters at position (from 0) as a number; -1 when either is not a digit.
int time_texts_two_digits(const char* text, std::size_t at) {
  // The length is tested first so that no byte past the end is read. "9:30" at 0 is long enough
  // but fails on its colon.
  if (std::strlen(text) < at + 2) return -1;
  if (!std::isdigit(static_cast<unsigned char>(text[at])) || !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

void current_time_text(char* out) { now_in_format(out, ":99"); }
void current_time_text_zero(char* out) { now_in_format(out, ":0Y     "); }
void time_text_now(char* out, int with_seconds) { now_in_format(out, with_seconds ? ":9y" : ":9n"); }

// Digits gather in number until a colon moves them to hours. An invalid text returns before
// *minutes is written, so the caller's value stays.
int parse_time_minutes(const char* text, int* minutes) {
  long number = 0, hours = 0;
  bool digits = false, colon = false;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c))) {
      digits = true;
      number = number * 10 + (*c - '0');
      // Tested after each digit, so a long run of digits stops before number can overflow.
      if (number > 100000) return 0;
    } else if (*c == ':') {
      // Hours without digits count as 0, so ":30" gives 30.
      if (colon || number > 23) return 0;
      colon = true;
      hours = number;
      number = 0;
    } else if (*c != ' ') {
      // Blanks pass without ending a number: "1 2:30" reads as 12:30.
      return 0;
    }
  }
  if (!digits && !colon) {
    *minutes = -1;
    return -1;
  }
  if (colon) {
    // Missing minutes count as 0 and one digit is enough: "12:" gives 720, "9:5" gives 545.
    if (number >= 60) return 0;
    *minutes = static_cast<int>(hours * 60 + number);
    return -1;
  }
  // Without a colon the last two digits are the minutes: "930" gives 9 * 60 + 30 = 570, "45" gives
  // 45, and "2400" is refused.
  if (number / 100 >= 24 || number % 100 >= 60) return 0;
  *minutes = static_cast<int>(number / 100 * 60 + number % 100);
  return -1;
}

int minutes_to_hhmm(char* out, int minutes, int size) {
  // "hh:mm" needs five characters and the end byte.
  if (size < 6) {
    fill(out, size, '*');
    return 0;
  }
  if (minutes == -1) {
    fill(out, size, ' ');
    return -1;
  }
  // Division truncates towards zero, so -90 splits into -1 and -30. Both parts become 0 and
  // "00:00" is shown with answer 0.
  int hours = minutes / 60, rest = minutes % 60, answer = -1;
  if (hours < 0) hours = 0, answer = 0;
  if (rest < 0) rest = 0, answer = 0;
  // 1440 itself passes and prints as "24:00". Past that the hours wrap and a star marks it, which
  // takes a seventh byte: 1470 gives "00:30*", 1500 gives "01:00*".
  if (hours > 24 || (hours == 24 && rest > 0)) {
    if (size < 7) {
      fill(out, size, '*');
      return 0;
    }
    std::snprintf(out, static_cast<std::size_t>(size), "%2.2d:%2.2d*", hours == 24 ? 0 : hours % 24, rest);
    return 0;
  }
  std::snprintf(out, static_cast<std::size_t>(size), "%2.2d:%2.2d", hours, rest);
  return answer;
}

// The number before "h" becomes the hours and what remains counts as minutes, with or without "m":
// "1h15" gives 75. An empty or null text is valid and gives 0, unlike parse_time_minutes with its
// -1.
int parse_duration(const char* text, int* minutes) {
  long number = 0, hours = 0;
  bool hours_seen = false, minutes_seen = false;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (std::isdigit(static_cast<unsigned char>(*c))) {
      number = number * 10 + (*c - '0');
      // Keeps the sum within an int: 10000000 hours are 600000000 minutes.
      if (number > 10000000) return 0;
    } else if (*c == 'h' || *c == 'H') {
      if (hours_seen || minutes_seen) return 0;
      hours_seen = true;
      hours = number;
      number = 0;
    } else if (*c == 'm' || *c == 'M') {
      if (minutes_seen) return 0;
      minutes_seen = true;
    } else if (*c != ' ') {
      return 0;
    }
  }
  *minutes = static_cast<int>(number + hours * 60);
  return -1;
}

int duration_text(char* out, int minutes, int size) {
  // The sign is printed apart, so that both parts divide as positive numbers: -150 gives "-2h30m",
  // 65 gives "1h 5m".
  const long whole = std::labs(static_cast<long>(minutes));
  char text[40];
  std::snprintf(text, sizeof text, minutes < 0 ? "-%ldh%2ldm" : "%ldh%2ldm", whole / 60, whole % 60);
  // Measured before writing, so a duration is shown whole or as stars, not cut to a wrong value.
  if (size < 1 || static_cast<int>(std::strlen(text)) > size - 1) {
    fill(out, size, '*');
    return 0;
  }
  std::snprintf(out, static_cast<std::size_t>(size), "%s", text);
  return -1;
}

int add_minutes(long day, int minutes, int add, long* day_out, int* minutes_out) {
  // Adding nothing hands the minutes back as they came, even when they are -1 or past a day.
  if (add == 0) {
    *day_out = day;
    *minutes_out = minutes;
    return 1;
  }
  // Day 10 at 1400 plus 100 makes 1500, which is day 11 at 60.
  const long total = static_cast<long>(minutes) + add;
  *day_out = day + total / minutes_a_day;
  *minutes_out = static_cast<int>(total % minutes_a_day);
  return 1;
}

int sub_minutes(long day, int minutes, int subtract, long* day_out, int* minutes_out) {
  if (subtract == 0) {
    *day_out = day;
    *minutes_out = minutes;
    return 1;
  }
  const long total = static_cast<long>(minutes) - subtract;
  long days = total / minutes_a_day, rest = total % minutes_a_day;
  // A negative remainder borrows a day: 30 less 100 is -70, which gives the day before at 1370.
  if (rest < 0) {
    days -= 1;
    rest += minutes_a_day;
  }
  *day_out = day + days;
  *minutes_out = static_cast<int>(rest);
  return 1;
}

// Negative when the second point is the earlier. From day 10 at 1400 to day 11 at 60 it is 1440 +
// 60 - 1400 = 100.
long minutes_between(long day1, int minutes1, long day2, int minutes2) {
  return (day2 - day1) * minutes_a_day + minutes2 - minutes1;
}

int check_time_entry(const char* text, int day_count) {
  const char* entry = text ? text : "";
  const int hours = time_texts_two_digits(entry, 0);
  if (hours < 0 || hours > 23) return fpopmsg("invalid_hours", 0), 0;
  // The hours check has proved two characters, so entry[2] is at worst the end byte.
  if (entry[2] != ':') return fpopmsg("invalid_sep", 0), 0;
  const int minutes = time_texts_two_digits(entry, 3);
  if (minutes < 0 || minutes > 59) return fpopmsg("invalid_minutes", 0), 0;
  // A blank after the minutes means no seconds, and the text behind it is not looked at.
  const bool seconds_given = std::strlen(entry) > 5 && entry[5] != ' ';
  if (seconds_given) {
    if (entry[5] != ':') return fpopmsg("invalid_sep", 0), 0;
    const int seconds = time_texts_two_digits(entry, 6);
    if (seconds < 0 || seconds > 59) return fpopmsg("invalid_seconds", 0), 0;
  }
  // Both sides are seconds after midnight: 14:30 is 870 * 60 = 52200.
  if (day_count > 0 && (hours * 60 + minutes) * 60 > systimn(eff_time(nullptr)))
    return fpopmsg("time_too_late", 0), 0;
  return -1;
}

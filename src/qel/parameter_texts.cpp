/*
 * Checks, converts and limits the texts of parameter values. Durations are split into number and
 * unit tokens, which the check, the shown form, the stored form and the count in seconds all build
 * on. Unit words come from the message file, so these functions first switch to the application of
 * parameter entry and restore the old one on return. preset_parameter and normalise_parameter are
 * a pair: the first shows a largest-value marker as an empty field, the second turns a field left
 * empty back into the largest value.
 */
#include "src/qel/parameter_texts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/strings.h"
#include "src/qel/date_texts.h"

namespace qel {
namespace {

constexpr std::size_t kValueRoom = 80;
// A default that begins with this many nines or highest characters stands for the largest value.
constexpr std::size_t kMarkerLength = 30;
constexpr int kMostTokens = 8;
constexpr long long kLongestDuration = 2147483646;
constexpr double kLargestAmount = 1e36;
constexpr long kLargestInteger = 2147483646;

// The values index the arrays of parts, seconds, message keys and letters below, so the order must
// match all of them. kNoUnit is no index and has to be tested for first.
enum duration_unit { kDays, kHours, kMinutes, kSeconds, kNoUnit };

// The messages of parameter entry, read under its own application.
class parameter_application {
 public:
  parameter_application() {
    saveapp(saved_);
    setapp("rw", "rw_parameters", 10);
  }
  ~parameter_application() { restapp(saved_); }
  parameter_application(const parameter_application&) = delete;
  parameter_application& operator=(const parameter_application&) = delete;

 private:
  char saved_[APPSTATE_SIZE] = {};
};

std::string parameter_message(const char* key) { return fmsg(key, 0); }

// A blank between a digit and a non-digit either way, unless a blank or
// the end follows: '1d2h' becomes '1 d 2 h'.
std::vector<std::string> duration_tokens(const char* text) {
  std::string spread;
  for (std::size_t i = 0; text[i]; ++i) {
    spread.push_back(text[i]);
    const char next = text[i + 1];
    if (next == '\0' || next == ' ') continue;
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    const bool next_digit = std::isdigit(static_cast<unsigned char>(next)) != 0;
    if (digit != next_digit && text[i] != ' ') spread.push_back(' ');
  }
  std::vector<std::string> tokens;
  std::size_t start = 0;
  while (start < spread.size()) {
    // Where blanks follow one another the end equals the start, so no empty token is stored.
    const std::size_t blank = spread.find(' ', start);
    const std::size_t end = blank == std::string::npos ? spread.size() : blank;
    if (end > start) tokens.push_back(spread.substr(start, end - start));
    start = end + 1;
  }
  return tokens;
}

// The comparison is exact, case included, and reads the messages of the current application, so
// the caller must hold a parameter_application.
duration_unit duration_unit_of(const std::string& token) {
  static const char* const keys[4][3] = {{"day_char", "day_word", "days_word"},
                                         {"hour_char", "hour_word", "hours_word"},
                                         {"minute_char", "minute_word", "minutes_word"},
                                         {"second_char", "second_word", "seconds_word"}};
  for (int unit = 0; unit < 4; ++unit) {
    for (const char* key : keys[unit]) {
      if (token == parameter_message(key)) return static_cast<duration_unit>(unit);
    }
  }
  return kNoUnit;
}

bool duration_number(const std::string& token) {
  if (token.empty()) return false;
  for (char c : token) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The parts present, -1 for absent; false when the text is no duration.
bool duration_parts(const char* text, long long parts[4]) {
  for (int i = 0; i < 4; ++i) parts[i] = -1;
  const std::vector<std::string> tokens = duration_tokens(text);
  // Tokens must pair up as number and unit, four pairs at most: "1d 2h" gives four tokens, while
  // "1d 2" gives three and is refused.
  if (tokens.empty() || tokens.size() > kMostTokens || tokens.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < tokens.size(); i += 2) {
    if (!duration_number(tokens[i])) return false;
    const duration_unit unit = duration_unit_of(tokens[i + 1]);
    // A unit may appear once only, but the order is free: "2h 1d" passes.
    if (unit == kNoUnit || parts[unit] >= 0) return false;
    // At most 10 digits are kept: more is too long a duration anyway.
    parts[unit] = tokens[i].size() > 10 ? kLongestDuration * 100 : std::atoll(tokens[i].c_str());
  }
  return true;
}

// Absent parts are -1 and add nothing. "1d 2h 30m" gives 86400 + 7200 + 1800 = 95400. Even the
// oversized value duration_parts substitutes for a long number fits in 64 bits after multiplying.
long long duration_total(const long long parts[4]) {
  static const long long seconds[4] = {86400, 3600, 60, 1};
  long long total = 0;
  for (int i = 0; i < 4; ++i) {
    if (parts[i] > 0) total += parts[i] * seconds[i];
  }
  return total;
}

bool parameter_is_nines(const char* text) {
  if (!text || std::strlen(text) < kMarkerLength) return false;
  // Only the first thirty characters are compared, so a longer run counts too.
  for (std::size_t i = 0; i < kMarkerLength; ++i) {
    if (text[i] != '9') return false;
  }
  return true;
}

// Thirty highest characters; after entry "~" counts as one too.
bool parameter_is_high(const char* text, bool tilde_too) {
  if (!text || std::strlen(text) < kMarkerLength) return false;
  const char high = GetHighCharVal();
  for (std::size_t i = 0; i < kMarkerLength; ++i) {
    if (text[i] != high && !(tilde_too && text[i] == '~')) return false;
  }
  return true;
}

bool parameter_is_number_type(char type) { return type == 'F' || type == 'M' || type == 'I'; }

// A text longer than the answer is cut to fit, always with its closing null.
void parameter_set(formal_param& record, const std::string& text) {
  std::snprintf(record.answer, sizeof record.answer, "%s", text.c_str());
}

std::string parameter_number_text(double number, char type) {
  // Large enough for the longest case: 1e36 written with "%f" takes 37 digits, a point, six
  // decimals and perhaps a sign.
  char buffer[64];
  if (type == 'I') std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(number));
  else std::snprintf(buffer, sizeof buffer, "%f", number);
  return buffer;
}

}  // namespace

const char* time_text_check(const char* text) {
  const std::size_t n = std::strlen(text);
  const auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  // The length is tested first, so the fixed positions read below lie inside the text, even for an
  // empty one. "09:30" and "09:30:15" pass this step, "9:30" does not.
  if ((n != 5 && n != 8) || text[2] != ':' || (n == 8 && text[5] != ':')) return "invalid_time";
  if (!digit(0) || !digit(1) || !digit(3) || !digit(4)) return "invalid_time";
  // The last hour is 23, so "24:00" fails with "invalid_hours".
  if ((text[0] - '0') * 10 + (text[1] - '0') > 23) return "invalid_hours";
  if ((text[3] - '0') * 10 + (text[4] - '0') > 59) return "invalid_minutes";
  if (n == 8) {
    if (!digit(6) || !digit(7)) return "invalid_time";
    if ((text[6] - '0') * 10 + (text[7] - '0') > 59) return "invalid_seconds";
  }
  return nullptr;
}

const char* duration_text_check(const char* text) {
  parameter_application application;
  long long parts[4];
  if (!duration_parts(text, parts)) return "invalid_duration";
  const long long days = parts[kDays], hours = parts[kHours], minutes = parts[kMinutes], seconds = parts[kSeconds];
  if (duration_total(parts) > kLongestDuration) return "duration_too_big";
  // A smaller unit must stay below the next larger one given: "1d 24h" is refused, yet "36h" alone
  // passes. When the unit between is absent the limit widens, so "1d 90m" is accepted, up to 1439
  // minutes. An absent part is -1 and never exceeds a limit.
  if (days >= 0 && hours > 23) return "bad_days_and_hours";
  if (days >= 0 && hours < 0 && minutes > 1439) return "bad_days_and_mins";
  if (days >= 0 && hours < 0 && minutes < 0 && seconds >= 86400) return "bad_days_and_secs";
  if (hours >= 0 && minutes > 59) return "bad_hours_and_mins";
  if (hours >= 0 && minutes < 0 && seconds > 3599) return "bad_hours_and_secs";
  if (minutes >= 0 && seconds > 59) return "bad_mins_and_secs";
  return nullptr;
}

std::string duration_display_form(const char* text) {
  parameter_application application;
  const std::vector<std::string> tokens = duration_tokens(text);
  // A text with too many tokens to be a duration is returned untouched.
  if (tokens.size() > kMostTokens) return text;
  static const char* const letters[4] = {"day_char", "hour_char", "minute_char", "second_char"};
  static const char* const words[4][3] = {
      {"d", "day", "days"}, {"h", "hour", "hours"}, {"m", "minute", "minutes"}, {"s", "second", "seconds"}};
  std::string shown;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string token = tokens[i];
    const bool unit_place = i % 2 == 1;
    if (unit_place) {
      for (int unit = 0; unit < 4; ++unit) {
        // Here the words compared are the fixed English ones, and the letter shown comes from the
        // messages.
        for (const char* word : words[unit]) {
          if (token == word) token = parameter_message(letters[unit]).substr(0, 1);
        }
      }
    }
    std::string next = shown;
    // A blank goes before each number except the first and none before a unit, so "1 day 2 hours"
    // becomes "1d 2h" where the letters are d and h.
    if (!unit_place && i > 0) next += ' ';
    next += token;
    // Stops before the token that would pass 80 characters, so no token is cut in two.
    if (next.size() > kValueRoom) break;
    shown = next;
  }
  return shown;
}

std::string duration_stored_form(const char* text) {
  parameter_application application;
  std::vector<std::string> tokens = duration_tokens(text);
  if (tokens.size() > kMostTokens) tokens.resize(kMostTokens);
  std::string numbers[4];
  // Units sit at the odd places, each with its number just before it; a pair with an unknown unit
  // is dropped.
  for (std::size_t i = 1; i < tokens.size(); i += 2) {
    const duration_unit unit = duration_unit_of(tokens[i]);
    if (unit != kNoUnit) numbers[unit] = tokens[i - 1];
  }
  // Stored letters are fixed and do not follow the messages, and the units always run from days to
  // seconds: "30m 1d" is stored as "1d30m".
  static const char unit_letters[4] = {'d', 'h', 'm', 's'};
  std::string stored;
  for (int unit = 0; unit < 4; ++unit) {
    if (!numbers[unit].empty()) stored += numbers[unit] + unit_letters[unit];
  }
  return stored;
}

long duration_text_seconds(const char* text) {
  parameter_application application;
  long long parts[4];
  if (!duration_parts(text, parts)) return 0;
  const long long total = duration_total(parts);
  // A duration over the limit gives 0, the same as a text that is none.
  return total > kLongestDuration ? 0 : static_cast<long>(total);
}

void preset_parameter(formal_param& record) {
  const char* fallback = record.default_text ? record.default_text : "";
  if (record.type == 'E') {
    parameter_set(record, duration_display_form(fallback));
  } else if ((parameter_is_number_type(record.type) && parameter_is_nines(fallback))
             || (record.type == 'S' && parameter_is_high(fallback, false))) {
    // A marker would mean nothing to the operator, so the field starts empty; normalise_parameter
    // recognises the marker in the default again.
    record.answer[0] = '\0';
  } else {
    parameter_set(record, fallback);
  }
}

void clamp_parameter(formal_param& record) {
  if (!parameter_is_number_type(record.type) || record.answer[0] == '\0') return;
  // A number within the limits keeps its text as typed; only one beyond them is rewritten, so
  // 3000000000 of type 'I' becomes 2147483646.
  const double number = std::strtod(record.answer, nullptr);
  const double largest = record.type == 'I' ? static_cast<double>(kLargestInteger) : kLargestAmount;
  if (number > largest) parameter_set(record, parameter_number_text(largest, record.type));
  else if (number < -largest) parameter_set(record, parameter_number_text(-largest, record.type));
}

void normalise_parameter(formal_param& record) {
  const char* fallback = record.default_text ? record.default_text : "";
  if (record.type == 'D') {
    date_text_normalise(record.answer);
  } else if (record.type == 'E') {
    parameter_set(record, duration_stored_form(record.answer));
  } else {
    // This must come before the empty defaults below, or an empty field whose default marks the
    // largest value would end as zero.
    if (record.answer[0] == '\0' && parameter_is_number_type(record.type) && parameter_is_nines(fallback)) {
      parameter_set(record, parameter_number_text(record.type == 'I' ? kLargestInteger : kLargestAmount, record.type));
    } else if (record.answer[0] == '\0' && record.type == 'S' && parameter_is_high(fallback, true)) {
      parameter_set(record, std::string(kValueRoom, GetHighCharVal()));
    }
    clamp_parameter(record);
  }
  if (record.answer[0] != '\0') return;
  // Answers still empty get a neutral value by type: blanks, a fixed early date or zero. Times and
  // durations stay empty.
  switch (record.type) {
    case 'C': case 'S': parameter_set(record, std::string(kValueRoom, ' ')); break;
    case 'D': parameter_set(record, "1/1/1800"); break;
    case 'F': case 'M': parameter_set(record, parameter_number_text(0, 'F')); break;
    case 'I': parameter_set(record, "0"); break;
    default: break;
  }
}

void normalise_parameters(int count, formal_param* records) {
  for (int i = 0; i < count; ++i) normalise_parameter(records[i]);
}

}  // namespace qel

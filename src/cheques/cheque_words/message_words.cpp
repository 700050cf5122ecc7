// Amounts in words from the message file.
#include "src/cheques/cheque_words/message_words.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"

namespace {

// Spells an amount on one line with words taken from the message file. The amount is printed as
// twelve characters with leading zeros, cut into groups of three digits for millions, thousands
// and units, and each group is turned into words by the same helpers; the cents stay in figures.
// An amount outside the range gives a line of stars and a log entry, but the same return value, so
// callers cannot tell the two cases apart by it.
constexpr int message_words_width = 118;
constexpr double message_words_limit = 1000000000.0;

// The first n characters of a message's text.
std::string message_words_text(const char* key, int n) {
  std::string text = fmsg(key, 0);
  if (static_cast<int>(text.size()) > n) text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string message_word(const char* format, int number) {
  char key[24];
  std::snprintf(key, sizeof key, format, number);
  return message_words_text(key, 18);
}

// Hundreds, tens and units of a group of three digits, each followed by one
// blank.
std::string message_words_group(const char* digits) {
  // Needs three digit characters; the caller has already replaced leading blanks by zeros.
  const int hundreds = digits[0] - '0', tens = digits[1] - '0', units = digits[2] - '0';
  std::string units_part = units ? message_word("word_%d", units) : "";
  std::string tens_part;
  // The numbers 10 to 29 have a message each, so 21 is "word_21" and the separate units word is
  // dropped. From 30 on the tens and units are joined: 345 takes "word_300", "word_40" and
  // "word_5".
  if (tens == 1 || tens == 2) {
    if (units == 0) {
      tens_part = message_word("word_%d", tens * 10);
    } else {
      tens_part = message_word("word_%d", tens * 10 + units);
      units_part.clear();
    }
  } else if (tens >= 3) {
    tens_part = message_word("word_%d", tens * 10);
  }
  const std::string hundreds_part = hundreds ? message_word("word_%d", hundreds * 100) : "";
  // An empty part still leaves its blank, so a group of 005 starts with two blanks.
  return hundreds_part + " " + tens_part + " " + units_part + " ";
}

std::string message_words_scaled(const char* digits, const char* one_key, const char* many_key) {
  // An empty group must not leave its scale word behind: 5,000,000 has no "word_thousand".
  if (std::strncmp(digits, "000", 3) == 0) return "";
  // A group of exactly 001 is the one-word alone: 1,000 gives just "word_thousand". The units
  // group passes no such key and so spells 1 as "word_1".
  if (std::strncmp(digits, "001", 3) == 0 && one_key) return message_words_text(one_key, 18) + " ";
  return message_words_group(digits) + (many_key ? message_words_text(many_key, 18) + " " : "");
}

}  // namespace

int amount_words_by_messages(double amount, char* output) {
  // Written as a negated comparison so that a value that is not a number is refused too.
  if (!(amount >= 0) || amount >= message_words_limit) {
    std::memset(output, '*', message_words_width);
    output[message_words_width] = '\0';
    char figure[48];
    std::snprintf(figure, sizeof figure, "%.2f", amount);
    printlog("Amount does not fit the words of the messages:  ", figure, nullptr);
    return -1;
  }
  char digits[24];
  // 1234.50 becomes "000001234.50": millions "000", thousands "001", units "234", the point at
  // position 9 and the cents from position 10.
  std::snprintf(digits, sizeof digits, "%12.2f", amount);
  for (char* at = digits; *at == ' '; ++at) *at = '0';
  const std::string cents = std::strncmp(digits + 10, "00", 2) == 0 ? "" : std::string(digits + 10, 2);
  const std::string words = message_words_scaled(digits, "word_1million", "word_million") +
                            message_words_scaled(digits + 3, "word_thousand", "word_thousand") +
                            message_words_scaled(digits + 6, nullptr, nullptr) + cents +
                            message_words_text("currency", 10);
  // Longer text is cut at 118 characters; the output needs 119 bytes.
  std::snprintf(output, message_words_width + 1, "%s", words.c_str());
  return -1;
}

// The seconds of the day of a time text.
#include "src/contracts/periods/time_text.h"

#include <cctype>
#include <cstring>

namespace {

// The two-digit number at pos, reading no further than the text's end.
int two_digits(const char* text, std::size_t length, std::size_t pos) {
  int value = 0;
  for (std::size_t i = pos; i < pos + 2; ++i) {
    const unsigned char c = i < length ? static_cast<unsigned char>(text[i]) : '0';
    value = value * 10 + (std::isdigit(c) ? c - '0' : 0);
  }
  return value;
}

}  // namespace

long TimeTextSeconds(const char* text) {
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  const bool separated = length > 2 && !std::isdigit(static_cast<unsigned char>(text[2]));
  const int hours = two_digits(text, length, 0);
  const int minutes = two_digits(text, length, separated ? 3 : 2);
  const bool separated_seconds = length > 5 && !std::isdigit(static_cast<unsigned char>(text[5]));
  const int seconds = !separated ? two_digits(text, length, 4) : separated_seconds ? two_digits(text, length, 6) : 0;
  return hours * 3600L + minutes * 60L + seconds;
}

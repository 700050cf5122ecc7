// Bin codes and their check letters.
#include "src/common/bin_code.h"

#include <cctype>
#include <cstring>
#include <string>

// Trims the code, completes it with the check placeholder when it is one character short, then
// walks it and the format side by side. The check letter is worked out from the characters before
// it. The caller's code is overwritten only after the whole walk succeeds, so a refused code stays
// as it was.
int bin_code_check(const char* format_text, const char* placeholders, char* code, int verify) {
  std::string work(code, strnlen(code, bin_code_length));
  work.erase(work.find_last_not_of(' ') + 1);
  const std::string format(format_text ? format_text : "");
  if (format.empty()) return 0;
  const char letter = placeholders[0], digit = placeholders[1], either = placeholders[2], check = placeholders[3];
  if (work.size() + 1 == format.size()) work += check;
  if (work.size() > static_cast<std::size_t>(bin_code_length)) return 2;

  std::size_t at = 0;
  for (; at < format.size() && at < work.size(); ++at) {
    const char f = format[at];
    const unsigned char c = static_cast<unsigned char>(work[at]);
    if (f == check) {
      const char wanted = bin_check_letter(work.data(), work.data() + at);
      if (verify ? c != wanted : c != wanted && c != check) return 1;
      work[at] = wanted;
      // Stepping past the check letter lets the length test below refuse anything that follows it.
      ++at;
      break;
    }
    if (f == letter ? !std::isalpha(c) : f == digit ? !std::isdigit(c) : f == either ? !std::isalnum(c) : c != f)
      return 2;
  }
  if (at < format.size() || at < work.size()) return 2;
  std::strcpy(code, work.c_str());
  return 0;
}

// For "A1" the sum is 1 * 65 + 2 * 49 = 163, and 163 % 26 = 7 gives "H".
char bin_check_letter(const char* start, const char* end) {
  long sum = 0;
  for (const char* c = start; c < end; ++c) sum += (c - start + 1) * static_cast<unsigned char>(*c);
  return static_cast<char>('A' + sum % 26);
}

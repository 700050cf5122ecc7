// Section codes of an order: checking a code against the mask and advancing it.
#include "src/orderlines/sections/order_sections_codes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/orderlines/sections/order_sections.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

// Checks a section code against its mask and counts a code up in place, position by position. Both
// functions read the marker pair alike: null or empty markers leave every mask position a literal,
// and a single character gives a letter marker without a digit marker. Static initialisation hands
// the counting function to the order-input library.
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Advances one character; true when it ran over and carries.
bool advance(char& c, char first, char last) {
  if (c == last) {
    c = first;
    return true;
  }
  ++c;
  return false;
}

}  // namespace

int section_code_matches(const char* mask, const char* markers, const char* code) {
  mask = mask ? mask : "";
  code = code ? code : "";
  if (!*mask && !*code) return 0;
  const char letter = markers && markers[0] ? markers[0] : '\0';
  const char digit = markers && markers[0] && markers[1] ? markers[1] : '\0';
  for (; *mask && *code; ++mask, ++code) {
    if (letter && *mask == letter) {
      if (!is_letter(*code) && *code != ' ') return 0;
    } else if (digit && *mask == digit) {
      if (!is_digit(*code) && *code != ' ') return 0;
    } else if (*code != *mask) {
      return 0;
    }
  }
  // The loop stops at the shorter text, so with markers "A9" the code "Z" fits the mask "AA99".
  return -1;
}

void next_section_code(const char* mask, const char* markers, char* code) {
  const char letter = markers && markers[0] ? markers[0] : '\0';
  const char digit = markers && markers[0] && markers[1] ? markers[1] : '\0';
  char text[section_code_length + 1];
  std::snprintf(text, sizeof text, "%-10.10s", code);
  // A null mask gives length 0, so the loop below never indexes it.
  const int length = static_cast<int>(std::min(std::strlen(mask ? mask : ""), section_code_length));
  for (int i = length - 1; i >= 0; --i) {
    char& c = text[i];
    bool carry;
    if (letter && mask[i] == letter) {
      if (c == ' ') {
        c = 'A';
        carry = false;
      } else if (c >= 'A' && c <= 'Z') {
        carry = advance(c, 'A', 'Z');
      } else {
        carry = advance(c, 'a', 'z');
      }
    } else if (digit && mask[i] == digit) {
      if (c == ' ') {
        c = '0';
        carry = false;
      } else {
        carry = advance(c, '0', '9');
      }
    } else {
      // The literal stays, but the carry must pass over it: with markers "A9" and mask "AA-99",
      // "AB-99" becomes "AC-00".
      carry = true;
    }
    if (!carry) break;
  }
  // Copies the terminator too, so the caller's buffer needs all 11 bytes.
  std::memcpy(code, text, sizeof text);
}

namespace {
// Provided to the order-input library: the next section code.
[[maybe_unused]] const bool next_section_code_provided_to_oi =
    oi_upper_calls().next_section_code.provide(next_section_code);
}  // namespace

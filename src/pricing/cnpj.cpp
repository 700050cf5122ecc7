// CNPJ check digits.
#include "src/pricing/cnpj.h"

#include <cctype>
#include <cstring>

namespace {

// Reduces a number, punctuated or not, to its digits and tests the last two against weighted sums
// of the digits before them. The second sum takes in the first check digit as well, so it has 13
// weights.
constexpr int text_limit = 18;
constexpr int digit_count = 14;

// 11 less the weighted sum modulo 11; 0 for 10 and 11.
int check_digit(const char* digits, const int* weights, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += (digits[i] - '0') * weights[i];
  // A sum of 24 leaves 2 and gives 9; a sum of 23 leaves 1, which gives 10 and so returns 0.
  const int digit = 11 - sum % 11;
  return digit >= 10 ? 0 : digit;
}

}  // namespace

void cnpj_digits(const char* text, char* digits) {
  int n = 0;
  for (int i = 0; i < text_limit && text[i]; ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) digits[n++] = text[i];
  digits[n] = '\0';
}

int cnpj_valid(const char* text) {
  char digits[text_limit + 1];
  cnpj_digits(text, digits);
  if (std::strlen(digits) != digit_count) return 0;
  static constexpr int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  static constexpr int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
  return check_digit(digits, first, 12) == digits[12] - '0' && check_digit(digits, second, 13) == digits[13] - '0'
             ? -1
             : 0;
}

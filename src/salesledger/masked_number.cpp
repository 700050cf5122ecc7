// The masked step of reference numbers.
#include "src/salesledger/masked_number.h"

#include <cstring>

// Steps a number in place from its right end: a 9, Z or z wraps and carries left, while another
// character under a marker takes the step and ends the walk. With mask "@##", "A99" becomes "B00".
int increment_masked_number(const char* mask, const char* markers, char* number) {
  const char letter_mark = markers && markers[0] ? markers[0] : '@';
  const char digit_mark = markers && markers[0] && markers[1] ? markers[1] : '#';
  int m = static_cast<int>(std::strlen(mask)) - 1;
  int n = static_cast<int>(std::strlen(number)) - 1;
  // Mask and number are aligned at their last characters; positions without a marker stay
  // unchanged and let the carry pass.
  for (; m >= 0 && n >= 0; --m, --n) {
    char& c = number[n];
    if (mask[m] == letter_mark) {
      if (c == ' ' || c == '\0') { c = 'A'; return -1; }
      if (c == 'Z') { c = 'A'; continue; }
      if (c == 'z') { c = 'a'; continue; }
      if ((c >= 'A' && c < 'Z') || (c >= 'a' && c < 'z')) { ++c; return -1; }
      c = 'A';
      return -1;
    }
    if (mask[m] == digit_mark) {
      if (c == ' ' || c == '\0') { c = '0'; return -1; }
      if (c == '9') { c = '0'; continue; }
      if (c >= '0' && c < '9') { ++c; return -1; }
      c = '0';
      return -1;
    }
  }
  return -1;
}

// The masked step of reference numbers.
#include "src/common/numbers/masked_number.h"

#include <cstring>

int increment_masked_number(const char* mask, const char* markers, char* number) {
  const char letter_mark = markers && markers[0] ? markers[0] : '@';
  const char digit_mark = markers && markers[0] && markers[1] ? markers[1] : '#';
  int m = static_cast<int>(std::strlen(mask)) - 1;
  int n = static_cast<int>(std::strlen(number)) - 1;
  bool carried = false;  // the step reaches this position as a carry
  for (; m >= 0 && n >= 0; --m, --n) {
    char& c = number[n];
    if (mask[m] == letter_mark) {
      if (c == ' ') c = '@';
      if (c >= 'A' && c <= 'Z') {
        if (c == 'Z') { c = 'A'; carried = true; continue; }
        ++c;
        return -1;
      }
      // Any other character runs on by its code, lower-case letters wrapping.
      if (c == 'z') { c = 'a'; carried = true; continue; }
      ++c;
      return -1;
    }
    if (mask[m] == digit_mark) {
      // A blank counts from below "0"; one reached by a carry stands for "0".
      if (c == ' ') c = carried ? '0' : '/';
      ++c;
      if (c > '9') { c = '0'; carried = true; continue; }
      return -1;
    }
    carried = true;  // a fixed position passes the step on
  }
  return -1;
}

// Range tests of selection input.
#include "src/datafile/ranges.h"

#include "platform/core/values/strings.h"

// Both bounds are inclusive, and a blank or zero upper bound leaves the range open: 5 to 0 takes 7
// but refuses 4.
int in_text_range(const char* from, const char* to, const char* text) {
  if (_scomp(text, from) < 0) return 0;
  return _scomp(to, "") == 0 || _scomp(text, to) <= 0 ? 1 : 0;
}

int in_int_range(long low, long high, long number) {
  return number >= low && (high == 0 || number <= high) ? 1 : 0;
}

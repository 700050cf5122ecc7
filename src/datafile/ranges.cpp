// Range tests of selection input.
#include "src/datafile/ranges.h"

#include "src/datafile/text_compare.h"

int in_text_range(const char* from, const char* to, const char* text) {
  if (text_compare(text, from) < 0) return 0;
  return text_compare(to, "") == 0 || text_compare(text, to) <= 0 ? 1 : 0;
}

int in_int_range(long low, long high, long number) {
  return number >= low && (high == 0 || number <= high) ? 1 : 0;
}

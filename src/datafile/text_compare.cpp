// The order of key texts.
#include "src/datafile/text_compare.h"

// Steps through both texts together; one that has ended supplies blanks, so "B" equals "B  ", and
// null reads as "".
int text_compare(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
  const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*x || *y) {
    unsigned char cx = *x ? *x : ' ';
    unsigned char cy = *y ? *y : ' ';
    if (cx != cy) return cx < cy ? -1 : 1;
    if (*x) ++x;
    if (*y) ++y;
  }
  return 0;
}

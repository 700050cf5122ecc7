// A typed amount that is zero but written with a minus sign.
#include "src/orderlines/negative_zero.h"

#include <cstdlib>

int negative_zero_text(const char* text) {
  if (!text || text[0] != '-') return 0;
  return std::strtod(text, nullptr) == 0 ? 1 : 0;
}

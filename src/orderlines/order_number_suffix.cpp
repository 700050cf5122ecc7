// The part suffix of an order number.
#include "src/orderlines/order_number_suffix.h"

#include <cstring>

// "123456/12" gives 2, "123456/" and "123456/123" give 0.
int order_suffix_length(const char* number) {
  std::size_t length = std::strlen(number);
  while (length > 0 && number[length - 1] == ' ') --length;
  // The length itself stands for "no slash found", as no position can equal it.
  std::size_t slash = length;
  for (std::size_t i = 0; i < length; ++i)
    if (number[i] == '/') slash = i;
  if (slash == length) return 0;
  const std::size_t after = length - slash - 1;
  return after >= 1 && after <= 2 ? static_cast<int>(after) : 0;
}

// Rounded products and their change.
#include "src/datafile/rounding.h"

#include "platform/core/values/numbers.h"

// With *value at 10, 2.5 times 5 at two decimals stores 12.5 and returns 2.5.
double round_product_delta(double a, double b, double* value, int decimals) {
  const double rounded = vemoround(a * b, decimals, 0);
  const double delta = rounded - *value;
  *value = rounded;
  return delta;
}

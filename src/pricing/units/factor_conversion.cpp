// Conversion by factor and operator, and the whole-multiple test.
#include "src/pricing/units/factor_conversion.h"

#include <cmath>

#include "platform/core/values/numbers.h"

namespace {

// Converts values by a factor and an operator letter, forwards or backwards, and tests for whole
// multiples. The public conversions all end in one_step, which picks the arithmetic and rounds;
// the two-step forms chain it and skip both steps when they cancel. A null operator reads as an
// empty one and converts to 0.
char op_of(const char* op) { return op ? op[0] : '\0'; }

// Backwards swaps multiplying and dividing, but "R" is the same both ways. The result stays 0
// where a division by zero would arise.
double one_step(double value, int decimals, double factor, const char* op, bool forward) {
  double result = 0;
  switch (op_of(op)) {
    case '*':
      if (factor != 0) result = forward ? value * factor : value / factor;
      break;
    case '/':
      if (factor != 0) result = forward ? value / factor : value * factor;
      break;
    case 'R':
      if (value != 0) result = 1 / value;
      break;
    default:
      break;
  }
  return vemoround(result, decimals, 0);
}

bool opposite(const char* op1, const char* op2) {
  return (op_of(op1) == '*' && op_of(op2) == '/') || (op_of(op1) == '/' && op_of(op2) == '*');
}

// "R" is left out, so two reciprocals are really worked out: 3 at two decimals gives 0.33 and then
// 3.03.
bool alike(const char* op1, const char* op2) {
  return (op_of(op1) == '*' || op_of(op1) == '/') && op_of(op1) == op_of(op2);
}

}  // namespace

double factor_convert(double value, int decimals, double factor, const char* op) {
  return one_step(value, decimals, factor, op, true);
}
double factor_unconvert(double value, int decimals, double factor, const char* op) {
  return one_step(value, decimals, factor, op, false);
}
double factor_convert_b(double value, int decimals, double factor, const char* op) {
  return factor_convert(value, decimals, factor, op);
}
double factor_convert_c(double value, int decimals, double factor, const char* op) {
  return factor_convert(value, decimals, factor, op);
}
double factor_unconvert_b(double value, int decimals, double factor, const char* op) {
  return factor_unconvert(value, decimals, factor, op);
}
double factor_unconvert_c(double value, int decimals, double factor, const char* op) {
  return factor_unconvert(value, decimals, factor, op);
}

double factor_convert_twice(double value, int decimals, double factor1, const char* op1,
                            double factor2, const char* op2) {
  // Rounding after the first step would lose the value: 2.4 at no decimals, times 3 and divided by
  // 3, goes to 7 and then 2. Equal zero factors also return the value here, not 0.
  if (factor1 == factor2 && opposite(op1, op2)) return value;
  return factor_convert(factor_convert(value, decimals, factor1, op1), decimals, factor2, op2);
}

double factor_unconvert_twice(double value, int decimals, double factor1, const char* op1,
                              double factor2, const char* op2) {
  if (factor1 == factor2 && opposite(op1, op2)) return value;
  return factor_unconvert(factor_unconvert(value, decimals, factor1, op1), decimals, factor2, op2);
}

double factor_unconvert_convert(double value, int decimals, double factor1, const char* op1,
                                double factor2, const char* op2) {
  // Undoing a step and applying the same one cancels, so equal operators count here, not opposite
  // ones.
  if (factor1 == factor2 && alike(op1, op2)) return value;
  return factor_convert(factor_unconvert(value, decimals, factor1, op1), decimals, factor2, op2);
}

char* invert_operator(char* op) {
  if (op && op[0] == '*')
    op[0] = '/';
  else if (op && op[0] == '/')
    op[0] = '*';
  return op;
}

// The fraction is taken of the quotient's magnitude in floating point, so a
// negative or very large quotient is judged like any other.
bool is_multiple(double quantity, double size) {
  if (size == 0) return true;
  // The small addition lifts a quotient such as 2.999999999 over the whole number, leaving a
  // fraction of about 4e-9. An exact 3 leaves 5e-9, which is rounded before the comparison so that
  // floating-point noise cannot push it over the limit. 7 by 2 leaves 0.5 and fails.
  const double q = std::fabs(quantity / size) + 5e-9;
  const double fraction = q - std::trunc(q);
  return vemoround(fraction, 9, 0) <= 5e-9;
}

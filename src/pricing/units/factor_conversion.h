// Conversion of a value by a factor and an operator: "*" multiplies, "/"
// divides, "R" takes the reciprocal of the value; any other operator, a zero
// factor (with "*" or "/") or a zero value (with "R") converts to 0. Every
// step rounds to the decimals given.
#pragma once

double factor_convert(double value, int decimals, double factor, const char* op);
double factor_unconvert(double value, int decimals, double factor, const char* op);
// Further names of the same two conversions, kept for their callers.
double factor_convert_b(double value, int decimals, double factor, const char* op);
double factor_convert_c(double value, int decimals, double factor, const char* op);
double factor_unconvert_b(double value, int decimals, double factor, const char* op);
double factor_unconvert_c(double value, int decimals, double factor, const char* op);

// Two steps with two pairs; when the steps cancel (equal factors) the value
// comes back unchanged and unrounded.
double factor_convert_twice(double value, int decimals, double factor1, const char* op1,
                            double factor2, const char* op2);
double factor_unconvert_twice(double value, int decimals, double factor1, const char* op1,
                              double factor2, const char* op2);
double factor_unconvert_convert(double value, int decimals, double factor1, const char* op1,
                                double factor2, const char* op2);

// "*" becomes "/" and "/" becomes "*" in place; returns the text.
char* invert_operator(char* op);

// True when the quantity is a whole multiple of the size (a size of 0 is).
bool is_multiple(double quantity, double size);

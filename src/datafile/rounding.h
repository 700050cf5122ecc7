// Rounding of products whose change a caller adds to a running total.
#pragma once

// The product a × b rounded to decimals replaces *value; returns the new
// value less the old one.
double round_product_delta(double a, double b, double* value, int decimals);

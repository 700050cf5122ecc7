// VAT computed step by step on a running total, so that the increments of a
// series of amounts add up to the VAT of their total.
#pragma once

// The gross running total grows by the amount; the VAT contained in it,
// rounded, replaces vat; the result is the change of vat.
double vat_inclusive_increment(double* vat, double* gross, double amount, double rate, int decimals);
// The same on a net running total with the VAT charged on it.
double vat_exclusive_increment(double* vat, double* net, double amount, double rate, int decimals);

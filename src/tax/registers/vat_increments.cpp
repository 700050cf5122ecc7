// VAT increments on running gross and net totals.
#include "src/tax/registers/vat_increments.h"

#include "platform/core/values/numbers.h"

// Recomputes the rounded VAT of the whole running total and returns its change: at 10 percent and
// two decimals, nets of 0.04 and 0.04 give 0, then 0.01.
double vat_inclusive_increment(double* vat, double* gross, double amount, double rate, int decimals) {
  const double before = *vat;
  *gross += amount;
  *vat = vemoround(*gross * rate / (rate + 100), decimals, 0);
  return *vat - before;
}

double vat_exclusive_increment(double* vat, double* net, double amount, double rate, int decimals) {
  const double before = *vat;
  *net += amount;
  *vat = vemoround(*net * rate / 100, decimals, 0);
  return *vat - before;
}

// The routines of higher subsystems provided to tax.
#include "src/tax/upper_calls.h"

TaxUpperCalls& tax_upper_calls() {
  static TaxUpperCalls calls;
  return calls;
}

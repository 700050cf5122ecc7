// The routines of higher subsystems provided to pricing.
#include "src/pricing/upper_calls.h"

PricingUpperCalls& pricing_upper_calls() {
  static PricingUpperCalls calls;
  return calls;
}

// The "INTPHASE" environment switch, read once per run.
#include "src/tax/intphase.h"
#include "src/pricing/upper_calls.h"

#include <cstdlib>

int intphase_check() {
  static const int answer = [] {
    const char* value = std::getenv("INTPHASE");
    return value && std::atoi(value) == 4 ? 0 : -1;
  }();
  return answer;
}

namespace {
// Provided to pricing: the INTPHASE switch.
[[maybe_unused]] const bool intphase_check_provided_to_pricing =
    pricing_upper_calls().intphase_check.provide(intphase_check);
}  // namespace

// The routines of higher subsystems provided to discounts.
#include "src/discounts/upper_calls.h"

DiscountsUpperCalls& discounts_upper_calls() {
  static DiscountsUpperCalls calls;
  return calls;
}

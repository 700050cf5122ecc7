// The discount recalculation switch: off at start.
#include "src/discounts/charges/disc_recalc.h"
#include "src/orderlines/upper_calls.h"

namespace {
bool disc_recalc_recalculate = false;
}  // namespace

int disc_recalc_switch(int action) {
  switch (action) {
    case 0:
      disc_recalc_recalculate = false;
      return 0;
    case 1:
      disc_recalc_recalculate = true;
      return 0;
    case -1:
      return disc_recalc_recalculate ? -1 : 0;
    default:
      return 0;
  }
}

namespace {
// Provided to the order lines: the switch of discount recalculation.
[[maybe_unused]] const bool disc_recalc_switch_provided_to_orderlines =
    orderlines_upper_calls().disc_recalc_switch.provide(disc_recalc_switch);
}  // namespace

// The discount recalculation switch: off at start.
#include "src/discounts/charges/disc_recalc.h"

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

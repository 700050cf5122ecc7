// The discount recalculation switch: off at start.
#include "src/discounts/disc_recalc.h"

namespace {
bool recalculate = false;
}  // namespace

int disc_recalc_switch(int action) {
  switch (action) {
    case 0:
      recalculate = false;
      return 0;
    case 1:
      recalculate = true;
      return 0;
    case -1:
      return recalculate ? -1 : 0;
    default:
      return 0;
  }
}

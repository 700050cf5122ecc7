// The run's branch filter switch of the look-up windows.
#include "src/common/browses/branch_filter.h"

int branch_filter_flag(int value) {
  static int on = 0;
  if (value == 0 || value == 1) on = value;
  return on;
}

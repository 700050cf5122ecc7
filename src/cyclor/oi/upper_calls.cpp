// The routines of higher subsystems provided to the order-input library.
#include "src/cyclor/oi/upper_calls.h"

OiUpperCalls& oi_upper_calls() {
  static OiUpperCalls calls;
  return calls;
}

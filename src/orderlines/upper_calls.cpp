// The routines of higher subsystems registered with the order lines.
#include "src/orderlines/upper_calls.h"

OrderlinesUpperCalls& orderlines_upper_calls() {
  static OrderlinesUpperCalls calls;
  return calls;
}

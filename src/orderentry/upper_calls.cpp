// The routines of higher subsystems registered with order entry.
#include "src/orderentry/upper_calls.h"

OrderentryUpperCalls& orderentry_upper_calls() {
  static OrderentryUpperCalls calls;
  return calls;
}

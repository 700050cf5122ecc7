// The routines of higher subsystems registered with the shared libraries.
#include "src/common/upper_calls.h"

CommonUpperCalls& common_upper_calls() {
  static CommonUpperCalls calls;
  return calls;
}

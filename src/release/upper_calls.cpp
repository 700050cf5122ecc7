// The routines of higher subsystems registered with release.
#include "src/release/upper_calls.h"

ReleaseUpperCalls& release_upper_calls() {
  static ReleaseUpperCalls calls;
  return calls;
}

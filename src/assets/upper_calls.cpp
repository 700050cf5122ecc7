// The routines of higher subsystems registered with fixed assets, payroll
// and projects.
#include "src/assets/upper_calls.h"

AssetsUpperCalls& assets_upper_calls() {
  static AssetsUpperCalls calls;
  return calls;
}

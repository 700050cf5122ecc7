// The routines of higher subsystems provided to the nominal ledger.
#include "src/nominal/upper_calls.h"

NominalUpperCalls& nominal_upper_calls() {
  static NominalUpperCalls calls;
  return calls;
}

// The routines of higher subsystems provided to service contracts.
#include "src/contracts/upper_calls.h"

ContractsUpperCalls& contracts_upper_calls() {
  static ContractsUpperCalls calls;
  return calls;
}

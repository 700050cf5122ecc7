// The routines of higher subsystems provided to the sales ledger.
#include "src/salesledger/upper_calls.h"

SalesledgerUpperCalls& salesledger_upper_calls() {
  static SalesledgerUpperCalls calls;
  return calls;
}

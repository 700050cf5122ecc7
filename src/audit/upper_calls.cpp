// The routines of higher subsystems provided to audit.
#include "src/audit/upper_calls.h"

AuditUpperCalls& audit_upper_calls() {
  static AuditUpperCalls calls;
  return calls;
}

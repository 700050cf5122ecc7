// Routines of higher subsystems that audit calls: the owner of each provides
// it when the program starts, so this folder names no folder above it. A call
// no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct AuditUpperCalls {
  // The next number of a masked number series
  // (src/purchasing/masked_series.h). Provided by purchasing.
  RegisteredCall<int(const char* counter_key, const char* mask_key, const char* chars_key, char* number, int check_handle)>
      next_masked_number{"the next number of a masked series"};
};

// The calls; owners provide their own entry.
AuditUpperCalls& audit_upper_calls();

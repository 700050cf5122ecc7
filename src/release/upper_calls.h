// Routines of higher subsystems that release calls: the owner of each provides
// it when the program starts, so this folder names no folder above it. A call
// no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct ReleaseUpperCalls {
  // Despatch confirmation of one order in a run mode ("N": the order whole,
  // no screen); its result. Provided by despatch (despatch_confirm).
  RegisteredCall<int(const char* run_mode, const char* order_no, const char* file_name)> despatch_confirm{
      "the despatch confirmation of an order"};
};

// The calls; owners provide their own entry.
ReleaseUpperCalls& release_upper_calls();

// Routines of higher subsystems that fixed assets, payroll and projects call:
// the owner of each provides it when the program starts, so this folder names
// no folder above it. A call no owner provided ends the run, naming it
// (platform/core/run/registered_call.h).
#pragma once

#include "platform/core/run/registered_call.h"

struct AssetsUpperCalls {
  // Posts a closed nominal posting file (nl_post_batch with no journal
  // number): 0 when posted, -1 when not. Provided by the nominal ledger.
  RegisteredCall<int(const char* file_name)> post_nominal_file{"the nominal posting of a posting file"};
  // Two two-digit numbers added modulo 100 (src/pricing/periods/periods.h).
  // Provided by pricing.
  RegisteredCall<int(int a, int b)> add_mod_100{"the two-digit year arithmetic"};
  // Runs the routines registered to be told and closes every open table
  // (src/charges/close_all_tables.h). Provided by the charge engine.
  RegisteredCall<void()> close_all_tables{"the closing of every table"};
};

// The calls; owners provide their own entry.
AssetsUpperCalls& assets_upper_calls();

// Routines of higher subsystems that fixed assets, payroll and projects
// call: the owner of each registers it when the program starts, so this
// folder names no folder above it. An entry no subsystem registered stays
// empty, and the caller says what it does without it.
#pragma once

struct AssetsUpperCalls {
  // Posts a closed nominal posting file (nl_post_batch with no journal
  // number): 0 when posted, -1 when not. Registered by the nominal ledger.
  int (*post_nominal_file)(const char* file_name) = nullptr;
};

// The calls registered so far; owners set their own entry.
AssetsUpperCalls& assets_upper_calls();

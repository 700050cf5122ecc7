// Routines of higher subsystems that release calls: the owner of each
// registers it when the program starts, so this folder names no folder above
// it. An entry no subsystem registered stays empty, and the caller says what
// it does without it.
#pragma once

struct ReleaseUpperCalls {
  // Despatch confirmation of one order in a run mode ("N": the order whole,
  // no screen); its result. Registered by despatch (despatch_confirm).
  int (*despatch_confirm)(const char* run_mode, const char* order_no, const char* file_name) = nullptr;
};

// The calls registered so far; owners set their own entry.
ReleaseUpperCalls& release_upper_calls();

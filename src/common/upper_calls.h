// Routines of higher subsystems that the shared libraries call: the owner of
// each registers it when the program starts, so this folder names no folder
// above it. An entry no subsystem registered stays empty, and the caller says
// what it does without it.
#pragma once

struct CommonUpperCalls {
  // The EC details of a customer (supplier 0) or supplier account in a mode
  // (2: shown until a key) for the company ("" the current one); -1 after a
  // display, else 0. Registered by tax (ec_cust_supp_details).
  int (*ec_party_details)(const char* account, int supplier, int mode, const char* company) = nullptr;
};

// The calls registered so far; owners set their own entry.
CommonUpperCalls& common_upper_calls();

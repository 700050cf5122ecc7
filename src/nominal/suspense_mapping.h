// The check, before a nominal posting, that a suspended account's
// vote-ledger mapping leads to an account that exists.
#pragma once

// 3 when system key "NLSUSPACT" is neither "STOP" nor "WARN", or when the
// account's mapping (plan "VLMAPPLAN", code "VLMAPCODE", company
// "VLMAPCOMP") exists and its mapped account is in the nominal master of
// company "VLCOMPANY" (else of this company). Otherwise 2 with the message
// key "no_map_susp" or "no_code_susp" (20 bytes); the caller shows it and
// decides by "STOP" or "WARN". A mapping or master table that cannot be
// read gives 2 with "map_not_read", and the open transaction is marked
// failed (without one the run's log says so).
int suspense_mapping_check(const char* account, char* message_key);

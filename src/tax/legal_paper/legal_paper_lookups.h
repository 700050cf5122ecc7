// Look-up windows and checks of the legal-paper code tables: operation codes
// (transit digit and use code), states, tax operations and standard
// comments. A window gives -1 (comments 1) when a row was chosen with F9 and
// copies its code into the caller's buffer, else 0; a check gives -1 when the
// code is on file, else 0 with its pop-up when show is set.
#pragma once

// Operation codes, "%-1.1s%-2.2s" (4 bytes).
int lp_op_code_browse(char* code, int handle);
int lp_op_code_check(int handle, const char* code, int show);
// One row per transit digit (the digit copied, 2 bytes).
int lp_transit_browse(char* digit, int handle);
// The use codes by key 2, each once (3 bytes).
int lp_use_code_browse(char* use_code, int handle);
int lp_use_code_check(int handle, const char* use_code, int show);
// The use codes of one transit digit; the function key is cleared after a
// choice.
int lp_use_code_pick(char* use_code, const char* digit, int handle);

// States (3 bytes).
int lp_state_browse(char* state, int handle);
int lp_state_check(int handle, const char* state, int show);

// Tax operations (4 bytes).
int lp_tax_op_browse(char* code, int handle);
int lp_tax_op_check(int handle, const char* code, int show);

// Standard comments of opcomm.m (7 bytes): 1 when one was chosen.
int lp_comment_browse(char* code, int handle);
